// The older sample model (classic30) end to end through the simulated
// panel on an in-memory line on virtual time: login, whole-memory upload,
// block download, the event log, the clock, faults and the give-ups.

#include <algorithm>

#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"
#include "registry/link_types.h"
#include "session_fixture.h"

namespace {

// 0xAB8 bytes, which is 343 blocks of eight. The follow-up test below divides this by eight to
// count frames, so it has to stay a multiple of the block size.
constexpr std::uint32_t kUploadBytes = 2744;

class OlderPanel : public SessionFixture {
protected:
    // Only the panel is started here. Each test logs in itself, so it can first prepare the
    // panel's memory.
    void SetUp() override { StartPanel("classic30"); }

    // A recognisable memory in the panel: every byte of the upload range.
    void FillPanelMemory() {
        std::vector<std::uint8_t> bytes(kUploadBytes);
        // Because 7 is odd, the pattern runs through all 256 byte values before it repeats.
        // Address 0 gets 3, address 1 gets 10, and address 0x100 gets 3 again.
        for (std::uint32_t i = 0; i < kUploadBytes; ++i) bytes[i] = static_cast<std::uint8_t>((i * 7 + 3) & 0xFF);
        // Keep the codes, the clock and the event ring as the panel has them.
        for (std::uint32_t i = 240; i < 256; ++i) bytes[i] = PanelRange(i, 1)[0];
        for (std::uint32_t i = 522; i < 530; ++i) bytes[i] = PanelRange(i, 1)[0];
        // This range is zeroed rather than copied from the panel, so anything stored there earlier
        // is lost. Tests that need events therefore fill the memory first and log afterwards.
        for (std::uint32_t i = 0x4DF; i < 0x800; ++i) bytes[i] = 0;
        panel->memory().poke(0, bytes);
    }

    // On this model CustomizedFullUpload only starts the transfer, and the blocks arrive while the
    // loop runs in the wait. True means that the whole-upload flag has dropped, which also happens
    // on a cancel, so callers check the message or the image for success.
    bool Upload() {
        if (!session.CustomizedFullUpload(2)) return false;
        return WaitWhileFlags(CPanel::kWholeUpload);
    }
};

TEST_F(OlderPanel, LogsInWithTheCodeAndNeverLogsItInTheClear) {
    ASSERT_TRUE(LogIn("5555"));
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_EQ(session.BlockSize(), 8);
    EXPECT_EQ(com.connectionState, kSerialOpen);
    EXPECT_TRUE(panel->loggedIn());
    EXPECT_EQ(site.Document().GetModel()->name, "Tarvos Classic 30");
    // Guards against an empty check: if no login line were listed, the loop would compare nothing
    // and still pass.
    bool login_listed = false;
    for (const std::string& line : com.MessagesLog().GetLines()) {
        if (line.find("login (enter programming mode)") == std::string::npos) continue;
        login_listed = true;
        EXPECT_NE(line.find("COM 1<-0D 24 00 00 ** ** "), std::string::npos) << line;
        EXPECT_EQ(line.find("55 55"), std::string::npos) << line;
    }
    EXPECT_TRUE(login_listed);
}

TEST_F(OlderPanel, AWrongDownloadCodeIsRefused) {
    EXPECT_FALSE(LogIn("1234"));
    // A refusal has to leave no half-open session: the flags are clear, the line is closed and the
    // panel agrees.
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_TRUE(session.WasDenied());
    EXPECT_TRUE(Shown(32839));
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(panel->loggedIn());
}

TEST_F(OlderPanel, WholeUploadFillsTheSiteAndTheEventLogDecodes) {
    FillPanelMemory();
    for (int i = 0; i < 12; ++i)
        panel->logEvent(static_cast<std::uint8_t>(i + 1), static_cast<std::uint8_t>('A' + i % 5));
    // The loop above uses the codes 'A' to 'E' only. This thirteenth record carries a code outside
    // them, to reach the fallback text.
    panel->logEvent(3, 'k');
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Upload());
    EXPECT_EQ(session.GetSessionFlags(), CPanel::kLoggedIn);
    EXPECT_TRUE(session.IsUploaded());
    EXPECT_TRUE(Shown(32841));
    // Every byte the panel streamed is in the image, address 0 included;
    // the clock block moves with the panel's time.
    for (std::uint32_t a = 0; a < kUploadBytes; ++a) {
        if (a >= 240 && a < 256) continue;  // the upload's time stamp and the clock
        ASSERT_EQ(session.Image().Byte(a), PanelRange(a, 1)[0]) << "address " << a;
    }
    // The pattern puts (256 * 7 + 3) & 0xFF = 3 at address 0x100, so the cell reads "003". This
    // shows that the upload reached the tables as well as the image.
    const CTableDef& timers = site.Table(1);
    EXPECT_EQ(timers.GetValue(0, 0), platform::format("%03d", PanelRange(0x100, 1)[0]));
    EXPECT_TRUE(site.Document().IsModified());

    ShowTable(7);
    std::vector<std::string> texts;
    // The texts are one flat list of six per record, oldest first: column c of record r is at r *
    // 6 + c. The last record's event text is therefore at 12 * 6 + 3 = 75.
    ASSERT_EQ(session.DecodeEventLog(texts), 13);
    ASSERT_EQ(texts.size(), 13u * 6);
    EXPECT_EQ(texts[0], "1");
    EXPECT_EQ(texts[1], "001");  // the source
    EXPECT_EQ(texts[3], "Alarm");
    EXPECT_EQ(texts[12 * 6 + 3], "hot alert");  // a code the table has no text for
    EXPECT_FALSE(texts[4].empty());
    EXPECT_FALSE(texts[5].empty());
}

TEST_F(OlderPanel, BlockDownloadWritesTheChangedSiteBack) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    ASSERT_TRUE(Upload());
    CTableDef& timers = site.Table(1);
    timers.SetValue(0, 0, "042");
    ASSERT_TRUE(session.SetCellValue(&timers, 0, 0, false));
    // Forgets earlier writes, so that the address range measured below is the download's alone.
    panel->memory().clearWrites();
    ASSERT_TRUE(session.FullDownload());
    ASSERT_TRUE(WaitWhileFlags(CPanel::kBlockDownload));
    EXPECT_TRUE(session.BlockDownloadFinished());
    EXPECT_TRUE(Shown(32842));
    EXPECT_EQ(PanelRange(0x100, 1)[0], 42);
    // The lowest address starts at the maximum, so a download that wrote nothing fails the check
    // for 256. The highest is an exclusive end: 3072 means that the last byte written is at 0xBFF.
    std::uint32_t lowest = 0xFFFFFFFF, highest = 0;
    for (const auto& write : panel->memory().writes()) {
        lowest = std::min(lowest, write.address);
        highest = std::max<std::uint32_t>(highest, write.address + static_cast<std::uint32_t>(write.bytes.size()));
        // Nothing goes into the panel's identity block.
        EXPECT_FALSE(write.address < 0xB30 && write.address + write.bytes.size() > 0xB20) << write.address;
    }
    EXPECT_EQ(lowest, 256u);
    EXPECT_EQ(highest, 3072u);
    // The download code went back unchanged: the next login still works.
    EXPECT_TRUE(session.Logout(true));
    EXPECT_FALSE(panel->loggedIn());
    EXPECT_TRUE(LogIn());
}

TEST_F(OlderPanel, LostFramesAreSentAgain) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    // The program's first read request and some acknowledges get lost;
    // the panel's own repeats are acknowledged but stored once.
    panel->faults().dropEvery(panelsim::Direction::FromPc, 40);
    ASSERT_TRUE(Upload());
    EXPECT_GT(panel->counters().resends, 0u);
    EXPECT_EQ(ImageRange(0x300, 16), PanelRange(0x300, 16));
    // Ends the loss of every fortieth frame, so that exactly the next two frames are lost. That is
    // well within the ten resends, and the clock read must still succeed.
    panel->faults().reset();
    std::vector<std::uint8_t> date, time, flags;
    panel->faults().dropNext(panelsim::Direction::FromPc, 2);
    ASSERT_TRUE(session.ReadPanelClock(date, time, flags));
    EXPECT_GE(session.GetRetryCount(), 0);
    EXPECT_FALSE(Shown(32837));
}

TEST_F(OlderPanel, ADeadLineEndsTheUploadAndLeavesTheSiteAsItWas) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    CTarvDoc& document = site.Document();
    // Cleared first, so that the check at the end tells whether the failed upload marked the site
    // as changed.
    document.SetModifiedFlag(false);
    const std::vector<std::uint8_t> image_before = session.Image().Read(0, SitePanel::kImageSize);
    const std::string timer_before = site.Table(1).GetValue(0, 0);
    const std::string log_before = site.Table(7).GetValue(0, 5);
    panel->faults().goSilentAfter(100);
    // True although the line will die: the transfer has only been started. The silence falls after
    // 100 frames, well before the 343 blocks are through, so part of the image has already been
    // overwritten and must be put back.
    EXPECT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(WaitWhileFlags(CPanel::kWholeUpload | CPanel::kLoggedIn));
    EXPECT_TRUE(Shown(32838));
    EXPECT_FALSE(Shown(32841));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(session.IsUploaded());
    EXPECT_TRUE(session.Image().Read(0, SitePanel::kImageSize) == image_before);
    EXPECT_EQ(site.Table(1).GetValue(0, 0), timer_before);
    EXPECT_EQ(site.Table(7).GetValue(0, 5), log_before);
    EXPECT_FALSE(document.IsModified());
}

TEST_F(OlderPanel, ASilentPanelIsAskedTenTimesThenGivenUp) {
    ASSERT_TRUE(LogIn());
    loop.runFor(100);  // the identification's acknowledge arrives
    // Silence starts at once. An acknowledge still on its way would be counted as lost too and
    // spoil the exact count of 11 below.
    panel->faults().goSilentAfter(0);
    const std::int64_t start = loop.now();
    std::vector<std::uint8_t> date, time, flags;
    EXPECT_FALSE(session.ReadPanelClock(date, time, flags));
    EXPECT_TRUE(Shown(32837));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    // The request and ten resends, each after three silent ticks.
    EXPECT_EQ(panel->counters().framesLost, 11u);
    // Eleven sends with three ticks each make 33 ticks, so these bounds fit a tick of about one
    // second.
    EXPECT_LE(loop.now() - start, 45000);
    EXPECT_GE(loop.now() - start, 30000);
}

TEST_F(OlderPanel, TheClockIsSetAndReadBack) {
    ASSERT_TRUE(LogIn());
    site.test.context().service().SetWallClock(1767323045);  // 2026-01-02 03:04:05 UTC
    ASSERT_TRUE(session.SetPanelDateTime(0));
    ASSERT_TRUE(session.WaitForReply(0));
    // The expected fields are taken in local time, as the test may run in any time zone: at 03:04
    // UTC on the 2nd it is still the 1st in zones far enough west.
    const DateTimeFields now = CService::LocalFields(site.test.context().service().Now());
    std::vector<std::uint8_t> date, time, flags;
    ASSERT_TRUE(session.ReadPanelClock(date, time, flags));
    EXPECT_EQ(date, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(now.day), static_cast<std::uint8_t>(now.month),
                                               static_cast<std::uint8_t>(now.year - 2000)}));
    EXPECT_EQ(time[2], now.hour);
    EXPECT_EQ(panel->memory().clock().now().minute, now.minute);
}

TEST_F(OlderPanel, LogoutSendsTheEndOfSessionAndHangsUp) {
    ASSERT_TRUE(LogIn());
    EXPECT_TRUE(session.Logout(true));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_EQ(com.connectionState, kClosed);
    EXPECT_FALSE(panel->loggedIn());
    EXPECT_EQ(panel->counters().seenByOpcode[0x0F], 1u);
    // With the session gone there is nothing left to end, so a second logout reports false.
    EXPECT_FALSE(session.Logout(true));
}

TEST_F(OlderPanel, AnEventLogFollowUpThatFailsIsNotReportedAsDone) {
    FillPanelMemory();
    site.test.context().service().WriteSetting("Settings", "CustomizeFullTransfer", "2");
    ASSERT_TRUE(LogIn());
    // Lets the login's last acknowledge through first, because the silence below is set by an
    // exact number of frames.
    loop.runFor(100);
    // The whole memory and its end come; the event log's read does not.
    panel->faults().goSilentAfter(static_cast<int>(kUploadBytes / 8) + 1);
    // 2744 / 8 + 1 = 344 frames pass: one for each block and one for the end of the upload.
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(WaitWhileFlags(CPanel::kWholeUpload | CPanel::kLoggedIn));
    EXPECT_TRUE(Shown(32838) || Shown(32837));
    EXPECT_FALSE(session.Transfers().IsEventLogUploaded());
    EXPECT_FALSE(Shown(32841));
    // The memory had arrived completely, so it stays in the image. Only an upload cut off midway
    // is rolled back.
    EXPECT_EQ(ImageRange(0x300, 16), PanelRange(0x300, 16));
}

TEST_F(OlderPanel, ABlockNeverAcknowledgedIsSentTenTimesMoreThenTheDownloadGivesUp) {
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    std::vector<panelsim::Bytes> blocks;
    // The trace also sees the frames that the silence swallows, so it collects 5 delivered and 11
    // lost blocks, 16 in all.
    panel->setTrace([&](panelsim::Direction direction, const panelsim::Bytes& frame) {
        if (direction == panelsim::Direction::FromPc && frame.size() >= 2 &&
            (frame[1] == 0x33 || (frame[1] > 0x40 && frame[1] <= 0x48)))
            blocks.push_back(frame);
    });
    // Stands in for a real upload. Without one, FullDownload asks the user before it sends.
    session.SetUploaded(true);
    panel->faults().goSilentAfter(5);
    ASSERT_TRUE(session.FullDownload());
    EXPECT_TRUE(WaitWhileFlags(CPanel::kBlockDownload | CPanel::kLoggedIn));
    EXPECT_TRUE(Shown(32824));
    EXPECT_FALSE(Shown(32842));
    EXPECT_FALSE(session.BlockDownloadFinished());
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_EQ(com.connectionState, kClosed);
    // Five blocks went through; the sixth was sent, then ten times again.
    ASSERT_EQ(blocks.size(), 16u);
    // Each resend must repeat the sixth block byte for byte and not move on to the next one.
    for (std::size_t i = 6; i < blocks.size(); ++i) EXPECT_EQ(blocks[i], blocks[5]) << i;
    EXPECT_EQ(panel->counters().framesLost, 11u);
}

TEST_F(OlderPanel, AWaitThatEndsTheSessionMidUploadLeavesTheSiteAsItWas) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    site.Document().SetModifiedFlag(false);
    const std::vector<std::uint8_t> image_before = session.Image().Read(0, SitePanel::kImageSize);
    loop.runFor(100);
    panel->faults().goSilentAfter(100);
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    loop.runFor(500);
    // These two checks prove that the upload is under way and has already changed the image.
    // Otherwise the comparison after the wait would show nothing.
    ASSERT_TRUE(session.GetSessionFlags() & CPanel::kWholeUpload);
    ASSERT_FALSE(session.Image().Read(0, SitePanel::kImageSize) == image_before);
    session.SetSessionWaitFlag(true);
    // Here the failed wait ends the session, not the upload's own retries, and the old image must
    // come back on this path too.
    EXPECT_FALSE(session.WaitForReply(10));
    EXPECT_EQ(session.GetSessionFlags(), 0u);
    EXPECT_TRUE(session.Image().Read(0, SitePanel::kImageSize) == image_before);
    EXPECT_FALSE(session.IsUploaded());
}

// Uses the base fixture because the panel's subtype has to be changed before the panel is
// attached. The setting asks for a clock update at logout, but a panel of an unknown model must
// not be written to.
TEST_F(SessionFixture, APanelOfAnUnknownModelGetsNoClockAtLogout) {
    auto config = panelsim::PanelConfig::preset("classic30");
    ASSERT_TRUE(config);
    config->identity.subtype = 99;
    AttachPanel(*config);
    site.Open("classic30");
    site.test.context().service().WriteSetting("Communications", "UpdateTimeDateOnLogout", "1");
    const std::vector<std::uint8_t> clock_before = ImageRange(248, 8);
    EXPECT_FALSE(LogIn());
    EXPECT_TRUE(session.IsModelUnknown());
    EXPECT_TRUE(panel->memory().writes().empty());
    // The session is still ended properly: the end-of-session request goes out once, without a
    // clock write before it.
    EXPECT_EQ(panel->counters().seenByOpcode[0x0F], 1u);
    EXPECT_EQ(ImageRange(248, 8), clock_before);
}

TEST_F(OlderPanel, AnUploadAfterOneCancelledAtItsSecondBlockStoresItsFirst) {
    FillPanelMemory();
    ASSERT_TRUE(LogIn());
    loop.runFor(100);
    int blocks = 0;
    panel->setTrace([&](panelsim::Direction direction, const panelsim::Bytes& frame) {
        // The counter is last in the condition, so it counts only the panel's block frames, and
        // the abort is requested once, at the second.
        if (direction == panelsim::Direction::ToPc && frame[1] == 0x33 && ++blocks == 2) session.Transfers().RequestAbortUpload();
    });
    ASSERT_TRUE(session.CustomizedFullUpload(2));
    EXPECT_TRUE(WaitWhileFlags(CPanel::kWholeUpload));
    EXPECT_FALSE(Shown(32841));
    panel->setTrace(nullptr);
    // The cancel ended only the transfer, so no new login is needed. State left over from the
    // cancelled upload could make this one skip its first block, which the first 16 bytes would
    // show.
    ASSERT_TRUE(Upload());
    EXPECT_EQ(ImageRange(0, 16), PanelRange(0, 16));
}

TEST_F(OlderPanel, ALongDelayAfterEachAcknowledgeIsKeptShort) {
    ASSERT_TRUE(LogIn());
    site.test.context().service().WriteSetting("Settings", "Delay After Ack", "600000");
    session.SetUploaded(true);
    const std::int64_t start = loop.now();
    ASSERT_TRUE(session.FullDownload());
    // Waits up to an hour of virtual time. If the stored 600 s were used as it stands, the 352
    // blocks would need over 58 hours.
    EXPECT_TRUE(WaitWhileFlags(CPanel::kBlockDownload, 3600000));
    EXPECT_TRUE(Shown(32842));
    // At most a second before each of the blocks from 256 to 3072.
    EXPECT_LE(loop.now() - start, (3072 - 256) / 8 * 1000 + 10000);
}

}  // namespace
