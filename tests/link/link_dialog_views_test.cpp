// The windows of the dial dialog and of the port auto-detection, offscreen,
// while their controllers run modally on virtual time: they show the
// controller's state and hand the operator's buttons to it.

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include <cstdlib>
#include <memory>

#include "link/auto_det_dlg.h"
#include "link/com_dlg.h"
#include "link/dial_dlg.h"
#include "link/link_dialog_windows.h"
#include "link/ui/auto_det_dlg_view.h"
#include "link/ui/dial_dlg_view.h"
#include "model/communication_settings.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "modem_fixture.h"
#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "registry/link_types.h"
#include "support/qt_application.h"
#include "support/routed_serial_port.h"
#include "support/screenshot.h"
#include "support/temp_folder.h"
#include "support/test_context.h"

namespace {

// Looks a child up by its Qt object name and type. The expectation does not stop the test, so a
// wrong name is reported and null is returned.
template <typename Widget>
Widget* Find(QWidget& window, const char* name) {
    auto* widget = window.findChild<Widget*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
}

// The Qt views of the dialogs, kept for the test to look at.
class ViewWindows : public LinkDialogWindows {
public:
    // Owns the view for as long as the controller keeps the returned window: the dialog is shown
    // on construction and destroyed with the holder.
    class Holder : public ShownWindow {
    public:
        explicit Holder(std::unique_ptr<QDialog> dialog) : m_dialog(std::move(dialog)) { m_dialog->show(); }

    private:
        std::unique_ptr<QDialog> m_dialog;
    };
    // The bare pointer is taken before ownership moves to the holder, so it may be used only while
    // the controller keeps its window, that is, from timers that run during DoModal.
    std::unique_ptr<ShownWindow> ShowDialDlg(DialDlg& dialog) override {
        auto view = std::make_unique<DialDlgView>(dialog, theMultiLang());
        dial = view.get();
        return std::make_unique<Holder>(std::move(view));
    }
    std::unique_ptr<ShownWindow> ShowAutoDetDlg(CAutoDetDlg& dialog) override {
        auto view = std::make_unique<CAutoDetDlgView>(dialog, theMultiLang());
        autoDet = view.get();
        return std::make_unique<Holder>(std::move(view));
    }
    // Answers for the operator at once with the first item, or with no choice when the list is
    // empty.
    std::optional<std::string> PickFromList(const std::string&, const std::vector<std::string>& items) override {
        return items.empty() ? std::nullopt : std::optional<std::string>(items.front());
    }
    DialDlgView* dial = nullptr;
    CAutoDetDlgView* autoDet = nullptr;
};

TEST(DialDlgView, ShowsTheDiallingAndForwardsConnect) {
    // DoModal does not return until the dialog ends, so the checks are queued as timers beforehand
    // and run inside it on virtual time. The two flags prove afterwards that both timers got to
    // their end.
    testApplication();
    ModemFixture f;
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    ViewWindows windows;
    f.com.SetDialogWindows(&windows);
    f.session.SetDownloadCode("5555");

    DialDlg dialog(f.com, f.loop, f.site.test.context().services(), f.site.test.context().panel(),
                   f.site.test.context().app());
    bool ready_seen = false;
    bool calling_seen = false;
    // Ready: the operator has to press Connect.
    f.loop.singleShot(3500, [&] {
        // A failed ASSERT leaves only this lambda; ready_seen then stays false and the test also
        // fails after DoModal.
        ASSERT_NE(windows.dial, nullptr);
        DialDlgView& view = *windows.dial;
        EXPECT_EQ(Find<QLabel>(view, "statusText")->text(), "Status: Ready");
        EXPECT_EQ(Find<QLineEdit>(view, "phoneEdit")->text(), ModemFixture::kPanelNumber);
        EXPECT_TRUE(Find<QPushButton>(view, "connectButton")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(view, "hangUpButton")->isEnabled());
        EXPECT_FALSE(Find<QProgressBar>(view, "progressBar")->isVisible());
        // Nothing may be dialled before the operator presses Connect, which the click at the end
        // of this step does.
        EXPECT_TRUE(f.modem->dialled().empty());
        SaveScreenshot(view, "dial_ready.png");
        ready_seen = true;
        Find<QPushButton>(view, "connectButton")->click();
    });
    // The first call of the pair rings.
    f.loop.singleShot(8500, [&] {
        DialDlgView& view = *windows.dial;
        EXPECT_EQ(Find<QLabel>(view, "statusText")->text(), "Status: Waiting for 3 rings...");
        EXPECT_TRUE(Find<QPushButton>(view, "hangUpButton")->isEnabled());
        EXPECT_FALSE(Find<QPushButton>(view, "connectButton")->isEnabled());
        QProgressBar* bar = Find<QProgressBar>(view, "progressBar");
        EXPECT_TRUE(bar->isVisible());
        EXPECT_EQ(bar->maximum(), 15);
        EXPECT_GT(bar->value(), 0);
        // Only one call has been made by now, the one started by the click at 3.5 s.
        EXPECT_EQ(f.modem->dialled().size(), 1u);
        SaveScreenshot(view, "dial_calling.png");
        calling_seen = true;
    });
    EXPECT_EQ(dialog.DoModal(), DialDlg::IdOk);
    EXPECT_TRUE(ready_seen);
    EXPECT_TRUE(calling_seen);
    EXPECT_EQ(f.session.GetSessionFlags(), CPanel::kLoggedIn);
    // The windows object is destroyed before the fixture that holds the dialog, so the pointer to
    // it is withdrawn first.
    f.com.SetDialogWindows(nullptr);
}

TEST(DialDlgView, CancelEndsTheDialog) {
    testApplication();
    ModemFixture f;
    f.Start("classic30");
    f.UseMode(PSTN_Direct);
    ViewWindows windows;
    f.com.SetDialogWindows(&windows);
    DialDlg dialog(f.com, f.loop, f.site.test.context().services(), f.site.test.context().panel(),
                   f.site.test.context().app());
    // Cancels at the moment when the other test finds the dialog ready, before Connect was
    // pressed, so the modem must not have dialled at all.
    f.loop.singleShot(3500, [&] { Find<QPushButton>(*windows.dial, "cancelButton")->click(); });
    EXPECT_EQ(dialog.DoModal(), DialDlg::IdCancel);
    EXPECT_EQ(f.session.ConnectFailure(1), 1);
    EXPECT_TRUE(f.modem->dialled().empty());
    f.com.SetDialogWindows(nullptr);
}

// Runs the port scan over three made-up serial ports, ttyS0 to ttyS2, which count as COM 1 to COM
// 3. The simulated panel sits on the last line only, so a full scan has to pass two silent ports
// before it gets an answer.
class AutoDetView : public ::testing::Test {
protected:
    AutoDetView() {
        testApplication();
        test = std::make_unique<TestContext>();
        CComDlg& com = test->context().comDlg();
        for (int i = 0; i < 3; ++i) {
            devices.write("dev/ttyS" + std::to_string(i), "");
            // The type file is what makes the port count as present; a type of 0 would mark a node
            // without a UART.
            devices.write("sys/class/tty/ttyS" + std::to_string(i) + "/type", "4\n");
            lines.push_back(std::make_unique<platform::MemoryPipe>(test->loop, 9600));
            ports.AddLine("/dev/ttyS" + std::to_string(i), lines.back()->a());
        }
        panel = std::make_unique<panelsim::SimulatedPanel>(test->loop);
        panel->attach(lines[2]->b());
        // The device root, the port and the windows are all set before a test starts the scan,
        // which uses each of them.
        com.SetDeviceRoot(devices.path());
        com.SetSerialPort(&ports);
        com.Create();
        com.SetDialogWindows(&windows);
    }
    // The dialog lives in the test context, which is destroyed after the windows and the ports, so
    // it has to drop both while they still exist.
    ~AutoDetView() override {
        CComDlg& com = test->context().comDlg();
        com.SetDialogWindows(nullptr);
        com.Destroy();
        com.SetSerialPort(nullptr);
        panel->detach();
    }
    // Reads the port setting of the Serial mode, where a successful scan stores its result; an
    // empty text means that nothing is stored.
    std::string StoredPort() {
        return test->context().service().GetSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "");
    }

    // Held by pointer because members are built before the constructor body, while the context
    // must come after testApplication(). The panel is a pointer for a like reason: it needs the
    // loop of the context.
    std::unique_ptr<TestContext> test;
    TempFolder devices;
    std::vector<std::unique_ptr<platform::MemoryPipe>> lines;
    RoutedSerialPort ports;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    ViewWindows windows;
};

TEST_F(AutoDetView, ShowsThePortBeingTriedAndStoresThePanelsPort) {
    bool seen = false;
    // At 1.5 s the scan is still on its first port, so the label, the bar and the controller can
    // be compared while it runs.
    test->loop.singleShot(1500, [&] {
        ASSERT_NE(windows.autoDet, nullptr);
        CAutoDetDlgView& view = *windows.autoDet;
        CAutoDetDlg* controller = test->context().comDlg().AutoDetection();
        ASSERT_NE(controller, nullptr);
        EXPECT_EQ(controller->GetPort(), 1);
        EXPECT_EQ(Find<QLabel>(view, "statusText")->text(), "Scanning port 1...");
        QProgressBar* bar = Find<QProgressBar>(view, "progressBar");
        // Compared with the controller rather than a fixed number, so the test holds the view to
        // the controller's position and not to a certain pace.
        EXPECT_EQ(bar->value(), controller->GetProgressPosition());
        EXPECT_GT(bar->value(), 0);
        EXPECT_TRUE(Find<QPushButton>(view, "cancelButton")->isEnabled());
        SaveScreenshot(view, "autodet_scanning.png");
        seen = true;
    });
    EXPECT_EQ(test->context().comDlg().RunAutoDetection(), CAutoDetDlg::IdOk);
    EXPECT_TRUE(seen);
    // The panel hangs on lines[2], the line of ttyS2, and numbering starts at 1, hence COM 3.
    EXPECT_EQ(StoredPort(), "COM 3");
}

TEST_F(AutoDetView, CancelStopsTheScan) {
    // COM 9 is none of the three ports, so finding it again at the end shows that a cancelled scan
    // leaves the stored port alone.
    test->context().service().WriteSetting(comm_settings::ModeSection(Serial, 0), "CommPort", "COM 9");
    test->loop.singleShot(1500, [&] { Find<QPushButton>(*windows.autoDet, "cancelButton")->click(); });
    const std::int64_t start = test->loop.now();
    EXPECT_EQ(test->context().comDlg().RunAutoDetection(), CAutoDetDlg::IdCancel);
    EXPECT_LT(test->loop.now() - start, 5000);
    EXPECT_EQ(StoredPort(), "COM 9");
    // One opening means that the cancel took effect during the first port and the scan did not go
    // on to the second.
    EXPECT_EQ(ports.opened.size(), 1u);
}

}  // namespace
