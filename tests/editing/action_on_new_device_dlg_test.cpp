// The device action dialog against a simulated newer panel on virtual time:
// what an add and a delete send, what the result line shows for each answer
// (a refusal and a silent panel included), and the adds that are never sent.

#include <gtest/gtest.h>

#include <functional>

#include "editing/action_on_new_device_dlg.h"
#include "enrollment_responder.h"
#include "model/app_services.h"
#include "model/tarv_app.h"
#include "protocol/enrollment_bridge.h"
#include "session_fixture.h"

namespace {

class DeviceActionDialog_ : public SessionFixture {
protected:
    void SetUp() override { StartPanel("harbour64"); }

    bool LogInNewer() {
        // The enrollment commands carry the code of the login.
        Enrollment().data().code1 = 0x55;
        Enrollment().data().code2 = 0x55;
        if (!LogIn()) return false;
        CTarvApp& app = site.test.context().app();
        app.panelProtocolVersion = 3;
        session.RequestProtocolVersion();
        return Idle();
    }
    bool Idle(int timeout_ms = 600000) {
        CTarvApp& app = site.test.context().app();
        return loop.runUntil([&] { return !is_command_in_progress() && app.commandBusyMask == 0; }, timeout_ms);
    }
    panelsim::EnrollmentResponder& Enrollment() { return *panel->enrollment(); }

    // A dialog for a slot whose view runs the steps given, then closes it
    // as the operator's Close does.
    std::unique_ptr<ActionOnNewDeviceDlg> Dialog(int slot, int id, const std::string& key,
                                                 std::function<void(ActionOnNewDeviceDlg&)> steps) {
        AppServices& services = site.test.context().services();
        auto dialog = std::make_unique<ActionOnNewDeviceDlg>(
            session, services.texts, services.messages, site.test.presenter,
            [steps, this](ActionOnNewDeviceDlg& d) {
                steps(d);
                return d.Close();
            },
            [this](int, int) { ++beeps; });
        dialog->row = slot;
        dialog->deviceId = id;
        dialog->deviceNumberText = key;
        dialog->deviceType = 3;
        return dialog;
    }
    // Runs the dialog with the panel session holding it, as the grid does.
    void Run(ActionOnNewDeviceDlg& dialog) {
        session.SetActionDialog(&dialog);
        EXPECT_TRUE(dialog.RunModal());
        session.SetActionDialog(nullptr);
    }
    std::string Trimmed(const std::string& line) { return line.substr(0, line.find_last_not_of(' ') + 1); }

    int beeps = 0;
};

TEST_F(DeviceActionDialog_, OpensOnTheDevicesKeyAndId) {
    auto dialog = Dialog(3, 45, "230", [](ActionOnNewDeviceDlg& d) {
        EXPECT_EQ(d.Caption(), "Device # 03");
        EXPECT_EQ(d.KeyText(), "230");
        EXPECT_EQ(d.KeyName(), "230 Smoke and heat");
        EXPECT_EQ(d.IdText(), "0045");
        EXPECT_EQ(d.choice, DeviceActionDialog::Choice::AddDevice);
        EXPECT_EQ(d.Keys().size(), 24u);
    });
    Run(*dialog);
    // A key the list lacks opens on the first.
    auto other = Dialog(1, 0, "999", [](ActionOnNewDeviceDlg& d) { EXPECT_EQ(d.KeyText(), "000"); });
    Run(*other);
}

TEST_F(DeviceActionDialog_, AddsADeviceAndShowsThePanelsResult) {
    ASSERT_TRUE(LogInNewer());
    auto dialog = Dialog(3, 45, "100", [this](ActionOnNewDeviceDlg& d) {
        d.SendToPanel();
        ASSERT_TRUE(Idle());
    });
    Run(*dialog);
    ASSERT_FALSE(Enrollment().commands_started().empty());
    const auto request = Enrollment().commands_started().back();
    EXPECT_EQ(request.type, cmd_add_delete_device);
    EXPECT_EQ(request.items, (std::vector<std::uint8_t>{0x31, 0x30, 0x30, 0x30, 0x30, 0x34, 0x35, 0x02, 0x00}));
    EXPECT_EQ(Enrollment().data().devices.count({panelsim::kZone, 2}), 1u);
    EXPECT_EQ(dialog->resultCode, 1);
    EXPECT_EQ(dialog->ResultLine().size(), 100u);
    EXPECT_EQ(Trimmed(dialog->ResultLine()), "Enrollment Completed,result #1");
}

TEST_F(DeviceActionDialog_, DeletesOnlyWhenConfirmed) {
    ASSERT_TRUE(LogInNewer());
    Enrollment().data().devices[{panelsim::kZone, 2}] = {};
    const std::size_t before = Enrollment().commands_started().size();
    site.test.presenter.answers = {platform::mb::IdNo};
    auto refused = Dialog(3, 0, "100", [](ActionOnNewDeviceDlg& d) {
        d.ChooseDelete();
        d.SendToPanel();
    });
    Run(*refused);
    loop.runFor(2000);
    EXPECT_EQ(Enrollment().commands_started().size(), before);
    EXPECT_EQ(site.test.presenter.shown.back().caption, "Delete RF-ID Confirmation");

    site.test.presenter.answers = {platform::mb::IdYes};
    auto dialog = Dialog(3, 0, "100", [this](ActionOnNewDeviceDlg& d) {
        d.ChooseDelete();
        EXPECT_FALSE(d.KeyAndIdEnabled());
        d.SendToPanel();
        ASSERT_TRUE(Idle());
    });
    Run(*dialog);
    EXPECT_EQ(Enrollment().commands_started().back().items, (std::vector<std::uint8_t>{0x02, 0x00}));
    EXPECT_EQ(Enrollment().data().devices.count({panelsim::kZone, 2}), 0u);
    EXPECT_EQ(dialog->resultCode, 0);
    EXPECT_EQ(Trimmed(dialog->ResultLine()), "Ok Device deleted");
    EXPECT_EQ(dialog->choice, DeviceActionDialog::Choice::DeleteDevice);
}

TEST_F(DeviceActionDialog_, ShowsARefusedEnrollment) {
    ASSERT_TRUE(LogInNewer());
    Enrollment().data().devices[{panelsim::kZone, 2}] = {};  // the slot is taken
    auto dialog = Dialog(3, 45, "100", [this](ActionOnNewDeviceDlg& d) {
        d.SendToPanel();
        ASSERT_TRUE(Idle());
    });
    Run(*dialog);
    EXPECT_EQ(dialog->resultCode, 12);
    EXPECT_EQ(Trimmed(dialog->ResultLine()), "Required device number is already occupied by another device,result #12");
}

TEST_F(DeviceActionDialog_, ShowsTheLibrarysErrorWhenThePanelRefusesTheCommand) {
    ASSERT_TRUE(LogInNewer());
    Enrollment().faults().refuse_next_request = tqx_err_device_not_activated;
    auto dialog = Dialog(3, 45, "100", [this](ActionOnNewDeviceDlg& d) {
        d.SendToPanel();
        Idle();
    });
    Run(*dialog);
    EXPECT_NE(dialog->resultCode, 1);
    EXPECT_FALSE(Trimmed(dialog->ResultLine()).empty());
    EXPECT_EQ(Enrollment().data().devices.count({panelsim::kZone, 2}), 0u);
}

TEST_F(DeviceActionDialog_, ASilentPanelLeavesNoSuccess) {
    ASSERT_TRUE(LogInNewer());
    Enrollment().faults().drop_replies = 1000;
    auto dialog = Dialog(3, 45, "100", [this](ActionOnNewDeviceDlg& d) {
        d.SendToPanel();
        loop.runFor(180000);
    });
    Run(*dialog);
    EXPECT_EQ(dialog->resultCode, 0);  // sent, never answered: no enrollment result
    EXPECT_FALSE(is_command_in_progress());
}

TEST_F(DeviceActionDialog_, ResultLinesOfEachCode) {
    auto dialog = Dialog(3, 45, "100", [](ActionOnNewDeviceDlg& d) {
        d.ShowEnrollmentResult("", 20);
        EXPECT_EQ(d.ResultLine().substr(0, 29), "Enrollment result #20 not fou");
        d.ShowEnrollmentResult("a library error", -1);
        EXPECT_EQ(d.ResultLine().substr(0, 15), "a library error");
        d.ShowEnrollmentResult("", 1);
        EXPECT_EQ(d.resultCode, 1);
        d.ShowEnrollmentResult("", 0);
        EXPECT_EQ(d.resultCode, 1);  // a delete's answer keeps the code
    });
    Run(*dialog);
    // A result arriving after the dialog closed is shown nowhere.
    dialog->ShowEnrollmentResult("", 5);
    EXPECT_EQ(dialog->resultCode, 1);
}

// Closing without sending leaves the result at -1: the grid then records
// no device the panel never took.
TEST_F(DeviceActionDialog_, ClosingWithoutSendingIsNoSuccess) {
    auto dialog = Dialog(3, 45, "100", [](ActionOnNewDeviceDlg&) {});
    Run(*dialog);
    EXPECT_EQ(dialog->resultCode, -1);
}

// A key or ID shorter than its width would shift the slot byte; such an add
// is never sent.
TEST_F(DeviceActionDialog_, AMalformedAddIsNeverSent) {
    ASSERT_TRUE(LogInNewer());
    const std::size_t before = Enrollment().commands_started().size();
    struct Case {
        std::string key;
        std::string id;
    };
    for (const Case& c : {Case{"10", "0045"}, Case{"", "0045"}, Case{"999", "0045"}, Case{"100", "45"}}) {
        auto dialog = Dialog(3, 45, "100", [&](ActionOnNewDeviceDlg& d) {
            d.TypeKey(c.key);
            if (c.id.size() < 4) {
                // The ID edit as typed, without the dialog's taking over.
                d.SetIdText(c.id);
                EXPECT_TRUE(d.AddPayload().empty()) << c.key << " " << c.id;
                return;
            }
            d.SetIdText(c.id);
            d.SendToPanel();
            loop.runFor(2000);
        });
        Run(*dialog);
        EXPECT_EQ(dialog->resultCode, c.id.size() < 4 ? -1 : 0) << c.key;  // 0: sending began, nothing went
    }
    EXPECT_EQ(Enrollment().commands_started().size(), before);
    EXPECT_GT(beeps, 0);
}

TEST_F(DeviceActionDialog_, AWiredDeviceTakesIdOneOrTwo) {
    auto dialog = Dialog(1, 1, "050", [](ActionOnNewDeviceDlg& d) {
        d.SetIdText("0003");
        d.SetIdText("0002");
    });
    Run(*dialog);
    ASSERT_EQ(site.test.presenter.shown.size(), 1u);
    EXPECT_EQ(site.test.presenter.shown[0].text, "Please choose range of 1-2");
    EXPECT_EQ(dialog->deviceId, 2);
}

TEST_F(DeviceActionDialog_, AnIdOutsideTheRangeKeepsTheDialogOpen) {
    auto dialog = Dialog(1, 1, "100", [](ActionOnNewDeviceDlg& d) {
        d.SetIdText("9000");
        EXPECT_FALSE(d.Close());
        d.SetIdText("8191");
    });
    Run(*dialog);
    EXPECT_EQ(dialog->deviceId, 8191);
}

}  // namespace
