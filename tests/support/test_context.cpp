/*
 * Builds an application context on the loop, presenter and folders that the object itself owns.
 * The context receives pointers to the first two, which are declared before it and so are
 * destroyed after it.
 */
#include "support/test_context.h"

#include "model/tarv_app.h"
#include "shell/context_builder.h"

TestContext::TestContext(bool open_profile) {
    std::filesystem::create_directories(home());
    ContextOptions options;
    options.loop = &loop;
    options.presenter = &presenter;
    options.configRoot = configRoot();
    options.dataRoot = dataRoot();
    options.workingDirectory = home();
    options.openProfile = open_profile;
    context_ = BuildAppContext(std::move(options));
    // The path comes from the built application, so this folder cannot be made earlier.
    std::filesystem::create_directories(dataFolder());
}

TestContext::~TestContext() = default;

std::filesystem::path TestContext::dataFolder() const { return context_->app().GetDataFolder(); }
