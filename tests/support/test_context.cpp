#include "support/test_context.h"

#include "shell/context_builder.h"

TestContext::TestContext(bool open_profile) {
    std::filesystem::create_directories(home());
    ContextOptions options;
    options.loop = &loop;
    options.presenter = &presenter;
    options.configRoot = configRoot();
    options.workingDirectory = home();
    options.openProfile = open_profile;
    context_ = BuildAppContext(std::move(options));
}

TestContext::~TestContext() = default;
