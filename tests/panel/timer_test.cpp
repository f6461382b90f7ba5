// The session timer: resends, give-ups, idle ends, and logout.

#include "model/communication_settings.h"
#include "model/service.h"
#include "registry/link_types.h"
#include "session_line.h"

namespace {

class SessionTimer : public SessionLine {};

// Three silent ticks pass without a resend, and the fourth writes the frame again and raises the
// retry count. The acknowledgement, 0x02, sets the count back to zero and leaves the session
// logged in.
TEST_F(SessionTimer, AnUnansweredRequestIsSentAgainOnTheFourthTick) {
    LogIn();
    ASSERT_TRUE(panel.SendMemoryMessage(0x41, 0x300, {1}));
    Tick(3);
    EXPECT_EQ(Sent(0x41).size(), 1u);
    Tick(1);
    EXPECT_EQ(Sent(0x41).size(), 2u);
    EXPECT_EQ(panel.GetRetryCount(), 1);
    Answer(0x02);
    EXPECT_EQ(panel.GetRetryCount(), 0);
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
}

// An acknowledgement alone does not end the wait for a login, so the login frame, 0x24, goes out
// again. Only the identification completes it.
TEST_F(SessionTimer, AnAcknowledgedLoginIsSentAgainUntilTheIdentificationComes) {
    panel.SetDownloadCode("5555");
    panel.Login();
    loop.runFor(1);
    Answer(0x02);
    EXPECT_TRUE(panel.GetSessionFlags() & CPanel::kWaitingReply);
    Tick(4);
    EXPECT_EQ(Sent(0x24).size(), 2u);
    Answer(Identification(0, 21));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(SessionTimer, OnAModemLineTheSilenceIsNineTicksAndTheLimitFourteen) {
    site.test.context().service().WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "1");
    LogIn();
    ASSERT_TRUE(panel.SendMemoryMessage(0x41, 0x300, {1}));
    Tick(9);
    EXPECT_EQ(Sent(0x41).size(), 1u);
    Tick(1);
    EXPECT_EQ(Sent(0x41).size(), 2u);
    // Each resend clears the counter, which the same tick raises again.
    Tick(13 * 9);
    // The first resend came on tick 10 and later ones come every 9 ticks, so 13 * 9 ticks add 13
    // frames to the two already sent. These 15 are the request and its 14 resends. The next
    // silence ends the session with a message.
    EXPECT_EQ(Sent(0x41).size(), 15u);
    EXPECT_FALSE(Shown(32837));
    Tick(9);
    EXPECT_TRUE(Shown(32837));
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
}

// Nothing answers here, so all three tries are used. The logout still succeeds, closes the link
// and shows no message.
TEST_F(SessionTimer, TheEndOfSessionFrameIsSentAtMostThreeTimes) {
    LogIn();
    const std::size_t messages = site.test.presenter.shown.size();
    EXPECT_TRUE(panel.Logout(true));
    EXPECT_EQ(Sent(0x0F).size(), 3u);
    EXPECT_EQ(site.test.presenter.shown.size(), messages);
    EXPECT_EQ(com.connectionState, kClosed);
}

TEST_F(SessionTimer, IdleAndPendingSessionsEnd) {
    LogIn();
    Tick(59);
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    Tick(2);
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
    EXPECT_TRUE(Shown(32837));
    // A login frame that nothing answers: resent ten times, then given up.
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    panel.Login();
    Tick(45);
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
    // The list was cleared at the end of LogIn, so these are the second login's frames only: one
    // original and ten resends.
    EXPECT_EQ(Sent(0x24).size(), 11u);
}

TEST_F(SessionTimer, LogoutOnAClosedLinkChangesNothing) {
    LogIn();
    com.HangUp();
    // The flag is set by hand to get a logged-in session on a closed link.
    panel.SetSessionFlags(CPanel::kLoggedIn);
    EXPECT_FALSE(panel.Logout(true));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
}

TEST_F(SessionTimer, LogoutCanSendTheTimeFirst) {
    site.test.context().service().WriteSetting("Communications", "UpdateTimeDateOnLogout", "1");
    LogIn();
    // Logout runs the loop itself while it waits for the time to be acknowledged, so the answer
    // has to be queued before the call.
    loop.post([this] { Answer(0x02); });
    EXPECT_TRUE(panel.Logout(true));
    ASSERT_EQ(Sent(0x46).size(), 1u);
    EXPECT_EQ(Sent(0x46)[0][2], 248);
    EXPECT_EQ(Sent(0x0F).size(), 3u);

    // When the time is not acknowledged the end-of-session frame is not sent.
    sent.clear();
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    LogIn();
    EXPECT_FALSE(panel.Logout(true));
    EXPECT_GE(Sent(0x46).size(), 1u);
    EXPECT_TRUE(Sent(0x0F).empty());
}

}  // namespace
