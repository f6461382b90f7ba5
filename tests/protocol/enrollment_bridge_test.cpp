// The enrollment bridge's own rules: which commands it passes on, the busy
// word, the progress window it drives from the library's reports, the
// update objects it hands out, and the frames it will not pass.

#include <gtest/gtest.h>

#include <memory>

#include "link/progress_dlg.h"
#include "model/tarv_app.h"
#include "panel/base_command.h"
#include "protocol/enrollment/serial_packet.h"
#include "protocol/enrollment/update_gui_base.h"
#include "protocol/enrollment_bridge.h"
#include "protocol/protocol2.h"
#include "protocol_fixture.h"

namespace {

class Bridge : public ::testing::Test {
protected:
    Bridge() : site(3), app(site.test.context().app()), progress(site.test.context().progressDlg()) {
        progress.Create();
    }
    EnrollmentBridge& State() { return theProtocol().Bridge(); }

    ProtocolSite site;
    CTarvApp& app;
    CProgressDlg& progress;
};

TEST_F(Bridge, AStopIsPassedOnOnlyAfterAnotherCommand) {
    app.commandBusyMask = 0x0001;
    base_command stop(cmd_none, 60);
    submit_command(stop);  // the first command since start-up
    EXPECT_EQ(app.commandBusyMask, 0x0001u);
    EXPECT_EQ(State().lastSubmittedType, cmd_none);

    // Another command replaces the whole word; without a session its frame
    // cannot go out, and the library says so.
    base_command state(cmd_get_cp_state, 120);
    submit_command(state);
    EXPECT_EQ(State().lastSubmittedType, cmd_get_cp_state);
    EXPECT_EQ(State().lastCommandStatus, cmd_status_link_failed);
    EXPECT_TRUE(is_command_failed());
    EXPECT_FALSE(is_command_in_progress());
    EXPECT_EQ(app.commandBusyMask, 0u);

    submit_command(stop);
    EXPECT_EQ(State().lastSubmittedType, cmd_none);
    submit_command(stop);  // a stop after a stop is not passed on
    EXPECT_EQ(State().lastSubmittedType, cmd_none);
}

TEST_F(Bridge, ProgressReportsStepTheWindow) {
    base_command walk(cmd_start_walk_test, 60);
    submit_command(walk);
    on_command_status(cmd_start_walk_test, cmd_status_in_progress, 0);
    EXPECT_TRUE(progress.IsVisible());
    EXPECT_EQ(progress.GetHeadText(), "start walk-test");
    EXPECT_EQ(progress.GetPosition(), 1);  // only the bar's restart
    on_command_status(cmd_start_walk_test, cmd_status_in_progress, 5);
    EXPECT_EQ(progress.GetPosition(), 7);
    EXPECT_EQ(State().progressSteps, 6);
    on_command_status(cmd_start_walk_test, cmd_status_in_progress, 6);
    EXPECT_EQ(progress.GetPosition(), 7);  // a value equal to the count gives no step
    on_command_status(cmd_start_walk_test, cmd_status_in_progress, 255);
    EXPECT_EQ(State().progressSteps, 101);

    // A stop report leaves the window and ends the running command; a
    // failure closes it (whose Cancel ends what runs).
    on_command_status(cmd_none, cmd_status_ended, 0);
    EXPECT_TRUE(progress.IsVisible());
    EXPECT_FALSE(is_command_in_progress());
    EXPECT_FALSE(is_command_failed());
    on_command_status(cmd_start_walk_test, cmd_status_failed, 40);
    EXPECT_FALSE(progress.IsVisible());
    EXPECT_TRUE(is_command_failed());
    EXPECT_FALSE(is_command_in_progress());
    EXPECT_EQ(State().progressShown, 0);
}

TEST_F(Bridge, AStopReportKeepsHowAnEndedCommandEnded) {
    for (e_command_status_t ended :
         {cmd_status_finished, cmd_status_failed, cmd_status_timed_out, cmd_status_link_failed, cmd_status_rejected}) {
        on_command_status(cmd_get_cp_state, cmd_status_in_progress, 0);
        on_command_status(cmd_get_cp_state, ended, 0);
        on_command_status(cmd_none, cmd_status_ended, 0);
        EXPECT_EQ(State().lastCommandStatus, ended);
    }
}

TEST_F(Bridge, AFailureLeavesTheBusyWordToTheNextReport) {
    app.commandBusyMask = CPanel::kLibraryBusy;
    on_command_status(cmd_get_cp_state, cmd_status_failed, 0);
    EXPECT_EQ(app.commandBusyMask, CPanel::kLibraryBusy);
    EXPECT_TRUE(is_command_failed());
    on_command_status(cmd_get_cp_state, cmd_status_timed_out, 0);
    EXPECT_EQ(app.commandBusyMask, 0u);
}

TEST_F(Bridge, TheEndOfAShownCommandSubmitsAStop) {
    State().lastSubmittedType = cmd_start_device_config;
    app.commandBusyMask = CPanel::kLibraryBusy;
    on_command_status(cmd_add_delete_device, cmd_status_in_progress, 3);
    EXPECT_FALSE(progress.IsCancelEnabled());  // adding a device cannot be cancelled
    on_command_status(cmd_add_delete_device, cmd_status_finished, 100);
    EXPECT_FALSE(progress.IsVisible());
    EXPECT_EQ(State().lastSubmittedType, cmd_none);
    EXPECT_EQ(app.commandBusyMask, 0u);
    EXPECT_FALSE(is_command_in_progress());
}

TEST_F(Bridge, UpdateObjectsByDataCode) {
    std::unique_ptr<CUpdateGui_base> open(create_update_object(dcode_open_zones));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->dataCode, 24u);
    for (tqx_dcode_t code : {dcode_clean_me_trouble, dcode_max_supported_devs, dcode_none_found})
        EXPECT_EQ(create_update_object(code), nullptr) << code;
    EXPECT_STREQ(CommandTypeText(16), "get protocol version");
    EXPECT_STREQ(CommandTypeText(40), "???");
}

TEST_F(Bridge, FramesTheLibraryCannotTakeWholeAreNotPassed) {
    // 260 bytes would reach the library as 4 with a one-byte length.
    std::vector<std::uint8_t> frame(260, 0);
    frame[0] = 0x0D;
    frame[1] = 0xB0;
    frame[2] = 0x81;
    EXPECT_FALSE(deliver_uart_packet(frame));

    // A packet of more than the session's 172 bytes is not sent.
    std::vector<std::uint8_t> big(209, 0);
    big[0] = 0x0D;
    big[1] = 0xB0;
    big[4] = 200;
    SerialPacket packet(big.data(), static_cast<unsigned char>(big.size()));
    EXPECT_EQ(send_uart_packet(packet), msg_not_sent);
}

}  // namespace
