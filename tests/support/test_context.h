#pragma once
// A complete application context for one test: virtual time, a recording
// presenter, and its own configuration, data and home folders.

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
    TempFolder folder;  // config/, data/ and home/ below it

    std::filesystem::path configRoot() const { return folder / "config"; }
    std::filesystem::path dataRoot() const { return folder / "data"; }
    std::filesystem::path home() const { return folder / "home"; }
    // The program's data folder below dataRoot() (the operator store, the
    // default sites folder); made on first use.
    std::filesystem::path dataFolder() const;
    AppContext& context() { return *context_; }

private:
    std::unique_ptr<AppContext> context_;
};
