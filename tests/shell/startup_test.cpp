/*
 * Runs the program's start-up against recording windows and temporary folders, and checks how it
 * ends: running, ended with a reason, or handed over to a copy that already runs. StartupSequence
 * takes a context, the windows and an environment; InitInstance returns the outcome, exit status
 * and message, and ExitInstance gives back what was taken. Two locks in the runtime folder are
 * probed from outside, one for automatic downloads and one for the instance's name. Further tests
 * use the semaphore, the instance registration and the profile's write check directly.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "panel/panel.h"
#include "platform/instance_lock.h"
#include "platform/presenter.h"
#include "shell/adm_semaphore.h"
#include "shell/context_builder.h"
#include "shell/doc_manager.h"
#include "shell/instances.h"
#include "shell/startup_steps.h"
#include "support/temp_folder.h"
#include "support/test_context.h"
#include "template_site.h"

using platform::InstanceLock;

namespace {

// Records what start-up asks of the windows; the main window is the site
// document alone.
class RecordingWindows : public StartupWindows {
public:
    // Start-up goes on to use the application's document, so this has to supply one. The
    // application takes ownership of it, and the new document is initialised before its model is
    // set up. Returning true lets the sequence continue.
    bool CreateMainWindow() override {
        calls.push_back("create main window");
        CTarvApp& app = theApp();
        app.SetDocument(std::make_unique<CTarvDoc>());
        app.GetDocument()->OnNewDocument();
        app.GetDocument()->SetupModel(true);
        return true;
    }
    void ShowMainWindow() override { calls.push_back("show main window"); }
    void TrimMenus(const MenuTrim& trim) override {
        calls.push_back("trim menus");
        menuTrim = trim;
    }
    bool CreateModelessWindows() override {
        calls.push_back("create modeless windows");
        return true;
    }
    void ShowCommunicationsWindow() override { calls.push_back("show communications window"); }
    // Counted apart from the list of calls, so a request to come to the front does not disturb the
    // comparison of the start-up order.
    void RaiseMainWindow() override { ++raised; }
    std::unique_ptr<FileDialogPrompt> MakeFileDialog() override { return nullptr; }

    std::vector<std::string> calls;
    MenuTrim menuTrim;
    int raised = 0;
};

// Puts a table definition into the test's home folder, without which a start ends early. A failed
// ASSERT leaves just this helper, and the calling test runs on with the failure recorded.
void AddSampleModel(const TestContext& test) {
    std::string error;
    ASSERT_TRUE(BuildModelIntoHome(std::string(TARV_MODELS_DIR) + "/classic30.model", test.home(), 0, error)) << error;
}

// Settings for a start without a login. The runtime folder belongs to the test, so its locks do
// not meet those of a program running on the same machine, and the wait for the download lock is
// cut to 100 ms.
StartupEnvironment Interactive(const TempFolder& runtime) {
    StartupEnvironment environment;
    environment.runtimeFolder = runtime.path();
    environment.logIn = false;
    environment.admWait_ms = 100;
    return environment;
}

// Looks for the part in all messages shown so far, since one start can show several.
bool Shown(const TestContext& test, const std::string& part) {
    for (const auto& request : test.presenter.shown)
        if (request.text.find(part) != std::string::npos) return true;
    return false;
}

}  // namespace

TEST(Startup, RunsItsStepsInOrderAndLetsTheNextStartGoOn) {
    TestContext test;
    AddSampleModel(test);
    // Written before InitInstance, which copies the settings into the login options. The values
    // differ from the defaults where possible, so that a setting that was not read would show.
    theService().WriteSetting("Settings", "UploadOnLogin", "0");
    theService().WriteSetting("Settings", "TrbRefreshTimeValue", "7");
    theService().WriteSetting("Settings", "QuickLogin", "1");
    TempFolder runtime;
    RecordingWindows windows;
    StartupSequence startup(test.context(), windows, Interactive(runtime));
    const StartupResult result = startup.InitInstance();
    ASSERT_EQ(result.outcome, StartupResult::Outcome::Running) << result.message;
    EXPECT_EQ(result.exitStatus, 0);
    // Without an operator (login class -1) the communications window stays hidden.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"create main window", "show main window", "trim menus",
                                                       "create modeless windows"}));
    CTarvApp& app = theApp();
    EXPECT_EQ(app.m_bStarted, 1);
    EXPECT_FALSE(app.m_loginOptions.uploadOnLogin);
    EXPECT_TRUE(app.m_loginOptions.troubleRefresh);  // not stored: on
    EXPECT_EQ(app.m_loginOptions.troubleRefreshSeconds, 7);
    EXPECT_TRUE(app.m_loginOptions.quickLogin);
    // This one is not stored either, and is on by default like the trouble refresh.
    EXPECT_TRUE(app.m_loginOptions.initEnrollDevsOnLogin);
    EXPECT_TRUE(windows.menuTrim.removeAdvancedEntries);  // numbered instances are off
    EXPECT_FALSE(windows.menuTrim.newSiteAsksModel);      // one model
    EXPECT_EQ(app.m_nInstance, 0);
    EXPECT_EQ(app.m_strWndClass, CTarvApp::kWindowClass);
    // No working mode is stored yet: the start says so.
    EXPECT_TRUE(Shown(test, "Communication settings are set to default"));
    // An interactive start let go of the automatic-download lock once its
    // main window was up.
    EXPECT_FALSE(startup.Semaphore().IsHeld());
    // Tries to take the lock anew, which tests the lock itself and not just the sequence's own
    // record of it.
    EXPECT_TRUE(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).held());
    // The shutdown frees the instance's name.
    EXPECT_EQ(InstanceLock::tryHold(runtime.path(), CTarvApp::kWindowClass).outcome(), InstanceLock::Outcome::Busy);
    startup.ExitInstance();
    EXPECT_TRUE(InstanceLock::tryHold(runtime.path(), CTarvApp::kWindowClass).held());
}

// Each case stops the start at a different step, before any window is made, and must leave a
// status, a one-line reason and no lock behind.
TEST(Startup, StepsThatEndTheStartGiveAStatusAndTheirReason) {
    struct Case {
        const char* name;
        bool models;
        const char* commandLine;
        bool noRuntimeFolder;
        int status;
        const char* message;  // part of the one-line reason
        const char* box;      // part of the box shown, if any
    };
    // A missing model or runtime folder gives status 1, and a command line that the settings do
    // not allow gives 2. The second case has a model, so that it gets as far as the command line.
    const Case cases[] = {
        {"no models", false, "", false, 1, "table definition files", "table definition files"},
        {"command line without the switch", true, "/tmp/task.txt", false, 2, "command-line automatic download", ""},
        {"no runtime folder", true, "", true, 1, "no runtime folder", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestContext test;
        if (c.models) AddSampleModel(test);
        TempFolder runtime;
        StartupEnvironment environment = Interactive(runtime);
        environment.commandLine = c.commandLine;
        if (c.noRuntimeFolder) {
            // The temporary folder itself still exists. Only the environment lacks it, together
            // with the reason that a caller would supply.
            environment.runtimeFolder.clear();
            environment.runtimeFolderError = "XDG_RUNTIME_DIR is not private";
        }
        RecordingWindows windows;
        StartupSequence startup(test.context(), windows, environment);
        const StartupResult result = startup.InitInstance();
        EXPECT_EQ(result.outcome, StartupResult::Outcome::Ended);
        EXPECT_EQ(result.exitStatus, c.status);
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_EQ(result.message.find('\n'), std::string::npos);
        // An empty text means that the case makes no claim about a box, not that none is shown.
        if (*c.box) {
            EXPECT_TRUE(Shown(test, c.box));
        }
        EXPECT_TRUE(windows.calls.empty());
        // The shutdown is called after an early end as well, so it has to cope with steps that did
        // not run.
        startup.ExitInstance();
        // Nothing stays held after an early end.
        EXPECT_TRUE(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).held());
    }
}

// A shared operator store's folder that is missing (a share not mounted)
// ends the start naming it, rather than saying the store's key is lost.
TEST(Startup, AMissingOperatorStoreFolderEndsTheStartNamingIt) {
    TestContext test;
    AddSampleModel(test);
    const std::filesystem::path missing = test.folder / "not-mounted";
    theService().WriteSetting("Settings", "OperatorStoreFolder", missing.string());
    // Builds a second context after the setting is written, over the same configuration and data
    // folders, so that it starts out with the missing folder configured.
    const auto context = BuildAppContext(ContextOptions{.loop = &test.loop,
                                                        .presenter = &test.presenter,
                                                        .configRoot = test.configRoot(),
                                                        .dataRoot = test.dataRoot(),
                                                        .workingDirectory = test.home()});
    TempFolder runtime;
    StartupEnvironment environment = Interactive(runtime);
    // The operator store matters to the login, so unlike the other starts here this one asks for
    // it.
    environment.logIn = true;
    RecordingWindows windows;
    StartupSequence startup(*context, windows, environment);
    const StartupResult result = startup.InitInstance();
    EXPECT_EQ(result.outcome, StartupResult::Outcome::Ended);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.message.find("cannot be made in " + missing.string() + " (the folder does not exist)"),
              std::string::npos)
        << result.message;
    EXPECT_TRUE(Shown(test, "OperatorStoreFolder"));
    EXPECT_FALSE(Shown(test, "key of the user database"));
    // The start must not make the folder itself.
    EXPECT_FALSE(std::filesystem::exists(missing));
    startup.ExitInstance();
}

// An interactive start lets go of the download lock once its main window is up. A command-line run
// has to keep it until ExitInstance, so that no other copy downloads in the meantime.
TEST(Startup, CommandLineRunKeepsTheDownloadLockUntilTheProgramEnds) {
    TestContext test;
    AddSampleModel(test);
    theService().WriteSetting("Advance", StartupSequence::kCommandLineSwitch, "1");
    TempFolder runtime;
    StartupEnvironment environment = Interactive(runtime);
    environment.commandLine = "/tmp/task.txt 5551234";
    RecordingWindows windows;
    StartupSequence startup(test.context(), windows, environment);
    const StartupResult result = startup.InitInstance();
    ASSERT_EQ(result.outcome, StartupResult::Outcome::Running);
    // No modem mode is set: the run says so, closes when idle and ends badly.
    EXPECT_TRUE(Shown(test, "Telephone modem"));
    // The outcome is Running and yet the status is already 1: the program still has to go through
    // its loop to close when idle, and the status records that the download failed.
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.message.find("telephone modem mode"), std::string::npos);
    EXPECT_TRUE(test.context().panel().IsCloseWhenIdleRequested());
    EXPECT_TRUE(startup.Semaphore().IsHeld());
    EXPECT_EQ(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).outcome(), InstanceLock::Outcome::Busy);
    startup.ExitInstance();
    EXPECT_TRUE(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).held());
}

// A command-line run that finds another copy running brings it to the
// front but did not download: it ends badly and says why.
TEST(Startup, ACommandLineRunHandedToARunningCopyEndsBadly) {
    TestContext test;
    AddSampleModel(test);
    theService().WriteSetting("Advance", StartupSequence::kCommandLineSwitch, "1");
    TempFolder runtime;
    int raised = 0;
    Instances running(test.loop, [&] { ++raised; });
    // Plays the copy that is already running by taking the instance's name in the same runtime
    // folder that the start below uses.
    ASSERT_EQ(running.Register(theApp(), runtime.path()), Instances::Result::Registered);
    StartupEnvironment environment = Interactive(runtime);
    environment.commandLine = "/tmp/task.txt";
    RecordingWindows windows;
    StartupSequence startup(test.context(), windows, environment);
    const StartupResult result = startup.InitInstance();
    EXPECT_EQ(result.outcome, StartupResult::Outcome::HandedOver);
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.message.find("did not run"), std::string::npos);
    // The request to come to the front arrives through the event loop, so the loop runs until it
    // is there, for at most 5000 ms.
    EXPECT_TRUE(test.loop.runUntil([&] { return raised == 1; }, 5000));
    running.Unregister(theApp());
}

// A start that cannot get the download lock in time carries on without it, and must not free a
// lock that belongs to another copy.
TEST(Startup, AStartThatWaitedInVainGoesOnAndLetsGoOfNothing) {
    TempFolder runtime;
    AdmSemaphore other;  // a command-line run of another copy
    ASSERT_EQ(other.Acquire(runtime.path(), 0), InstanceLock::Outcome::Held);

    AdmSemaphore late;
    EXPECT_EQ(late.Acquire(runtime.path(), 100), InstanceLock::Outcome::TimedOut);
    EXPECT_FALSE(late.IsHeld());
    // Releasing without holding does nothing, also when repeated. The probe after it shows that
    // the other copy still has the lock.
    late.Release();
    late.Release();
    EXPECT_EQ(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).outcome(), InstanceLock::Outcome::Busy);

    // The whole start goes on the same way.
    TestContext test;
    AddSampleModel(test);
    RecordingWindows windows;
    StartupSequence startup(test.context(), windows, Interactive(runtime));
    EXPECT_EQ(startup.InitInstance().outcome, StartupResult::Outcome::Running);
    startup.ExitInstance();
    // The start came up and shut down without the lock, and neither step touched the other copy's
    // hold.
    EXPECT_TRUE(other.IsHeld());
    EXPECT_EQ(InstanceLock::tryHold(runtime.path(), AdmSemaphore::kName).outcome(), InstanceLock::Outcome::Busy);

    other.Release();
    AdmSemaphore next;
    EXPECT_EQ(next.Acquire(runtime.path(), 100), InstanceLock::Outcome::Held);
    AdmSemaphore nowhere;
    // Without a folder there is nothing to wait for, so the result is Failed and not TimedOut.
    EXPECT_EQ(nowhere.Acquire({}, 100), InstanceLock::Outcome::Failed);
}

// With numbering off there can be one copy. A second one asks the first to come to the front and
// ends without asking the operator anything.
TEST(Instances, WithNumberingOffASecondStartRaisesTheFirstAndEnds) {
    TestContext test;
    TempFolder runtime;
    CTarvApp& app = theApp();
    int first_raised = 0;
    Instances first(test.loop, [&] { ++first_raised; });
    ASSERT_EQ(first.Register(app, runtime.path()), Instances::Result::Registered);
    EXPECT_EQ(app.m_nInstance, 0);

    // The callback fails the test if the request goes to the copy that sent it.
    Instances second(test.loop, [] { FAIL() << "the second copy has no window to raise"; });
    EXPECT_EQ(second.Register(app, runtime.path()), Instances::Result::HandedOver);
    EXPECT_TRUE(test.loop.runUntil([&] { return first_raised == 1; }, 5000));
    EXPECT_TRUE(test.presenter.shown.empty());

    // Once the first has ended, the next start runs.
    first.Unregister(app);
    Instances third(test.loop, [] {});
    EXPECT_EQ(third.Register(app, runtime.path()), Instances::Result::Registered);
}

// With numbering on, copies get the numbers 1, 2 and so on. The first starts without a question,
// and from the second on the operator is asked.
TEST(Instances, NumberedCopiesTakeTheLowestFreeNumberAndAskFromTheSecond) {
    TestContext test;
    theService().WriteSetting("Advance", Instances::kNumberedSwitch, "1");
    TempFolder runtime;
    CTarvApp& app = theApp();
    const std::string title = app.GetAppTitle();

    Instances first(test.loop, [] {});
    ASSERT_EQ(first.Register(app, runtime.path()), Instances::Result::Registered);
    EXPECT_EQ(app.m_nInstance, 1);
    // The number becomes part of the window class, which keeps the copies apart, while the title
    // of copy 1 stays plain.
    EXPECT_EQ(app.m_strWndClass, std::string(CTarvApp::kWindowClass) + ":1");
    EXPECT_EQ(app.GetAppTitle(), title);
    EXPECT_TRUE(test.presenter.shown.empty());

    test.presenter.answers = {platform::mb::IdNo};
    Instances declined(test.loop, [] {});
    // The number is offered in the question, so it is chosen before the answer is known and has to
    // be given back on No.
    EXPECT_EQ(declined.Register(app, runtime.path()), Instances::Result::Declined);
    ASSERT_EQ(test.presenter.shown.size(), 1u);
    EXPECT_NE(test.presenter.shown[0].text.find("(No.2)"), std::string::npos) << test.presenter.shown[0].text;

    // The declined copy left number 2 free.
    test.presenter.answers = {platform::mb::IdYes};
    Instances second(test.loop, [] {});
    ASSERT_EQ(second.Register(app, runtime.path()), Instances::Result::Registered);
    // All copies here share one application object, so it now shows the number of the last one
    // registered.
    EXPECT_EQ(app.m_nInstance, 2);
    EXPECT_EQ(app.GetAppTitle(), title + " (2)");
}

// Three failed attempts, the check and two writes, must give one message and not three. The
// message names the folder, so that the operator knows where to look.
TEST(Profile, OneThatCannotBeWrittenIsToldOnce) {
    const char* cases[] = {"folder in place of the file", "read-only folder"};
    for (const char* name : cases) {
        SCOPED_TRACE(name);
        TestContext test;
        const std::filesystem::path folder = theApp().GetProfileFolder();
        std::filesystem::create_directories(folder);
        // A folder that has the file's name cannot be opened for writing by any user, so this case
        // also works when the tests run as root.
        if (std::string(name) == cases[0]) {
            std::filesystem::create_directories(folder / "profile.ini");
        } else {
            std::filesystem::permissions(folder,
                                         std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
        }
        // Permission bits do not hold root back, so the read-only case would prove nothing there.
        // The rights are given back before the case is skipped.
        if (std::string(name) == cases[1] && ::geteuid() == 0) {
            std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
            continue;  // root writes anyway
        }
        EXPECT_FALSE(theService().CheckProfileWritable(true));
        EXPECT_FALSE(theService().WriteSetting("Settings", "Language", "English"));
        EXPECT_FALSE(theService().WriteSetting("Settings", "Language", "Hebrew"));
        ASSERT_EQ(test.presenter.shown.size(), 1u);
        EXPECT_NE(test.presenter.shown[0].text.find(folder.string()), std::string::npos)
            << test.presenter.shown[0].text;
        // The folder needs its write permission again, or its contents could not be removed during
        // clean-up.
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    }
}
