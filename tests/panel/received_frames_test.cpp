// What received frames do to the session: identification and the binding
// of the panel's model to the site, refusals, login results, the ready and
// end-of-session frames; and garbage on the line.

#include "model/communication_settings.h"
#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "registry/link_types.h"
#include "session_line.h"
#include "support/mutation_fuzz.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

// Adds a login that stops before the panel's answer, so each test chooses the frame that decides
// its outcome.
class ReceivedFrames : public SessionLine {
protected:
    void StartLogin() {
        panel.SetDownloadCode("5555");
        panel.Login();
        // Lets the loop run so that the login goes out before a test injects the reply.
        loop.runFor(1);
    }
};

TEST_F(ReceivedFrames, IdentificationLogsInOnceAndSetsTheBlockSize) {
    StartLogin();
    Answer(Identification(0, 21, 5, 0x3C));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(panel.BlockSize(), 176);
    EXPECT_EQ(site.test.context().app().GetStatusIcon(), 3);
    // The tiny model's flag word is 1: no state from the panel.
    EXPECT_EQ(panel.GetPanelState(), -1);
    // Again while logged in: acknowledged, nothing else.
    panel.SetBlockSize(8);
    // The block size was set back to 8 as a marker: were this frame handled in full again, it
    // would return to 176. Both identifications are acknowledged all the same.
    Answer(Identification(0, 21, 5, 0x3C));
    EXPECT_EQ(panel.BlockSize(), 8);
    EXPECT_EQ(Sent(0x02).size(), 2u);
}

TEST_F(ReceivedFrames, OverTheGatewayLargeBlocksAreNotUsed) {
    // Written before the login, because the block size is settled when the identification arrives.
    // The same 0x3C that allowed 176 before leaves it at 8 in this mode.
    site.test.context().service().WriteSetting(comm_settings::WorkingModeSection(0), "Mode", "9");
    StartLogin();
    Answer(Identification(0, 21, 0, 0x3C));
    EXPECT_EQ(panel.BlockSize(), 8);
}

TEST_F(ReceivedFrames, AnUnknownModelEndsTheSession) {
    StartLogin();
    // No model of type 3, subtype 77 exists here, so the session cannot go on; the message has to
    // name the pair so that the user can tell which panel it was.
    Answer(Identification(3, 77));
    EXPECT_TRUE(panel.IsModelUnknown());
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
    bool named = false;
    for (const auto& request : site.test.presenter.shown)
        named = named || request.text.find("[3,77]") != std::string::npos;
    EXPECT_TRUE(named);
}

TEST_F(ReceivedFrames, TheSiteFollowsThePanelsModel) {
    // Two more models made from the tiny one, with the type, subtype and the name Tiny.tvx changed
    // so that they can be told apart.
    site.WriteModel("other", TinyModel(0, 22).replace(TinyModel(0, 22).find("Tiny.tvx"), 8, "Oth.tvx"));
    site.WriteModel("newer", TinyModel(7, 3).replace(TinyModel(7, 3).find("Tiny.tvx"), 8, "New.tvx"));
    site.Open("other");
    // A 0/21 panel suits a 0/22 site: the model changes without a warning.
    StartLogin();
    Answer(Identification(0, 21));
    EXPECT_EQ(site.Document().GetModel()->subtype, 21);
    EXPECT_FALSE(Shown(43172));
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    // Another family: the warning, a new site, and the session goes on.
    panel.SetSessionFlags(CPanel::kLoginPending);
    // The flags were put back to login pending first, since a session already logged in would only
    // acknowledge this frame.
    Answer(Identification(7, 3));
    EXPECT_TRUE(Shown(43172));
    EXPECT_EQ(site.Document().GetModel()->type, 7);
    EXPECT_EQ(panel.GetSessionFlags(), CPanel::kLoggedIn);
    // Binding 0 makes a new site from the panel's model.
    panel.SetSessionFlags(CPanel::kLoginPending);
    panel.SetSiteBinding(0);
    // The panel is 0/22 while the open site is of type 7, so subtype 22 shows that the site now
    // follows the panel.
    Answer(Identification(0, 22));
    EXPECT_EQ(site.Document().GetModel()->subtype, 22);
}

// Each of these frames ends the login in the same way: flags cleared, line closed and exactly one
// message shown. Only the message differs, chosen by the opcode and, for 0x25, by the first
// payload bytes.
TEST_F(ReceivedFrames, RefusalsAndLoginResults) {
    struct Case {
        Bytes frame;
        int text_id;        // 0: a plain text
        const char* plain;  // expected in the plain text
    };
    const std::vector<Case> cases = {
        {BuildFrame(0x08), 32839, ""},
        {BuildFrame(0x25, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0}), 43135, ""},
        {BuildFrame(0x25, {2, 2, 0, 0, 0, 0, 0, 0, 0, 0}), 35371, ""},
        {BuildFrame(0x25, {2, 3, 0, 0, 0, 0, 0, 0, 0, 0}), 43136, ""},
        {BuildFrame(0x25, {2, 9, 0, 5, 0, 0, 0, 0, 0, 0}), 0, "Installer menu is active"},
        {BuildFrame(0x25, {3, 0, 1, 0, 0, 0, 0, 0, 0, 0}), 0, "blocked for 30 seconds"},
        {BuildFrame(0x25, {3, 0, 2, 0, 0, 0, 0, 0, 0, 0}), 0, "sixth failed attempt"},
        {BuildFrame(0x25, {3, 0, 4, 0, 0, 0, 0, 0, 0, 0}), 0, "Installer menu is active"},
        {BuildFrame(0x25, {3, 5, 0, 0, 0, 0, 0, 0, 0, 0}), 43175, "Away mode"},
        {BuildFrame(0x0F), 35370, ""},
    };
    for (const Case& c : cases) {
        site.test.presenter.shown.clear();
        // The previous case closed the line, so each one connects anew before it logs in.
        ASSERT_EQ(com.Connect(0), kSerialOpen);
        StartLogin();
        Answer(c.frame);
        EXPECT_EQ(panel.GetSessionFlags(), 0u) << int(c.frame[1]);
        EXPECT_EQ(com.connectionState, kClosed);
        ASSERT_EQ(site.test.presenter.shown.size(), 1u) << int(c.frame[1]);
        if (c.text_id) {
            EXPECT_TRUE(Shown(c.text_id)) << c.text_id;
        }
        EXPECT_NE(site.test.presenter.shown[0].text.find(c.plain), std::string::npos) << c.plain;
    }
    // A kind 2 result with an unlisted detail and no fifth byte: no message.
    site.test.presenter.shown.clear();
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    StartLogin();
    // Detail 9 with a 5 in the fourth payload byte brought the installer menu text above; with 0
    // there the session ends silently.
    Answer(0x25, {2, 9, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
    EXPECT_TRUE(site.test.presenter.shown.empty());
}

TEST_F(ReceivedFrames, TheEndOfSessionFrameWhileLoggedIn) {
    LogIn();
    Answer(0x0F);
    // The same frame during a pending login shows 35370; once logged in it is 35371.
    EXPECT_TRUE(Shown(35371));
    EXPECT_EQ(panel.GetSessionFlags(), 0u);
}

TEST_F(ReceivedFrames, ReadyDuringAnUploadWaitsAgain) {
    LogIn();
    // Sets the flags without the wait bit, so finding it afterwards proves that the ready frame
    // switched it on.
    panel.SetSessionFlags(CPanel::kLoggedIn | CPanel::kListUpload);
    Answer(0x06);
    EXPECT_TRUE(panel.GetSessionFlags() & CPanel::kWaitingReply);
    EXPECT_EQ(Sent(0x02).size(), 1u);
}

TEST_F(ReceivedFrames, AMaskedWriteFromThePanelSetsTheCell) {
    LogIn();
    Answer(0x31, {0x0A, 0x02, 0x12, 0x34, 0, 0, 0, 0, 0, 0});
    // The payload bytes 0x12 and 0x34 become the cell's text digit by digit, and the write is
    // acknowledged like a reply.
    EXPECT_EQ(site.Table(2).GetValue(0, 1), "1234");
    EXPECT_EQ(Sent(0x02).size(), 1u);
}

// Whatever arrives on the line, every read stays inside what arrived.
TEST_F(ReceivedFrames, GarbageOnTheLineIsDroppedWithoutHarm) {
    LogIn();
    // Mutated frames can turn into refusals, whose message boxes would otherwise come up again and
    // again.
    site.test.context().service().EnableMessageBoxes(false);
    std::vector<std::string> samples;
    // One well-formed frame of several kinds as a start, so that mutations stay close enough to
    // real frames to get past the first checks.
    for (const Bytes& frame : {Identification(0, 21), BuildFrame(0x33, {0, 3, 1, 2, 3, 4, 5, 6, 7, 8}),
                               BuildFrame(0x3F, {0xFF, 0xFF, 6, 0, 0, 1, 0, 9, 9}), BuildFrame(0x25, Bytes(10, 3)),
                               BuildFrame(0x02, {0}), BuildFrame(0x31, Bytes(10, 1))})
        samples.emplace_back(frame.begin(), frame.end());
    // The newer protocol, as the extended 0x3F reply among the samples carries a longer address.
    site.test.context().app().panelProtocolVersion = 3;
    RunMutationFuzz(samples, [&](const std::string& input) {
        const Bytes bytes(input.begin(), input.end());
        // An earlier input may have ended the session and closed the line. Without this restart
        // the later ones would meet a logged-out panel and reach little of the code.
        if (panel.GetSessionFlags() == 0) {
            ASSERT_EQ(com.Connect(0), kSerialOpen);
            panel.SetSessionFlags(CPanel::kLoggedIn);
        }
        // Each input goes in twice: first as a finished frame, past the assembler's length and
        // checksum tests, then as raw bytes through the assembler. No result is compared; the run
        // only has to get through.
        panel.OnFrameReceived(bytes.data(), bytes.size());
        panel.OnBytesReceived(bytes);
        // Lets work queued by this input finish before the next one starts.
        loop.runFor(1);
    });
}

}  // namespace
