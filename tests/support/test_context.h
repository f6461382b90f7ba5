#pragma once
// A complete application context for one test: virtual time, a recording
// presenter, and its own configuration and home folders.

#include <memory>

#include "platform/test/recording_presenter.h"
#include "platform/test/virtual_loop.h"
#include "registry/app_context.h"
#include "support/temp_folder.h"

class TestContext {
public:
    explicit TestContext(bool open_profile = true);
    ~TestContext();

    platform::VirtualLoop loop;
    platform::RecordingPresenter presenter;
    TempFolder folder;  // config/ and home/ below it

    std::filesystem::path configRoot() const { return folder / "config"; }
    std::filesystem::path home() const { return folder / "home"; }
    AppContext& context() { return *context_; }

private:
    std::unique_ptr<AppContext> context_;
};
