/*
 * Checks the list of messages that the link shows: how lines are stamped and bounded, how frames
 * become text, and what goes to the log file. The log is given a fixed clock, so whole lines can
 * be compared. FormatFrame is static and is tested without a log, while the saving test switches
 * the file on and off around a line.
 */
#include <gtest/gtest.h>

#include "link/messages_log.h"
#include "platform/files.h"
#include "registry/link_types.h"
#include "support/temp_folder.h"

using Bytes = std::vector<std::uint8_t>;

namespace {
// 12:34:56.789 UTC on some day.
std::chrono::system_clock::time_point FixedTime() {
    // Only the seconds and milliseconds show in a stamp: 1,700,000,096 s leaves 56 when divided by
    // 60, hence 56.789.
    return std::chrono::system_clock::time_point(std::chrono::milliseconds(1'700'000'096'789LL));
}
}  // namespace

TEST(MessagesLog, LinesAreStampedNewestFirstAndBounded) {
    CMessagesLog log(FixedTime);
    int changes = 0;
    auto subscription = log.changed.connect([&] { ++changes; });
    log.AddLogLine("first");
    log.AddLogLine("second");
    ASSERT_EQ(log.GetLines().size(), 2u);
    EXPECT_EQ(log.GetLines()[0], "(56.789):second");
    EXPECT_EQ(log.GetLines()[1], "(56.789):first");
    for (int i = 0; i < 10'000; ++i) log.AddLogLine("line " + std::to_string(i));
    EXPECT_EQ(log.GetLines().size(), CMessagesLog::kMaxLines);
    EXPECT_EQ(log.GetLines().front(), "(56.789):line 9999");
    EXPECT_EQ(log.GetLines().back(), "(56.789):line 1");
    log.Clear();
    EXPECT_TRUE(log.GetLines().empty());
    // Two lines, then 10,000, then one Clear: dropping old lines raises no signal of its own.
    EXPECT_EQ(changes, 10'003);
}

TEST(MessagesLog, FramesAreFormattedByStateAndDirection) {
    Bytes login = {0x0D, 0x24, 0x12, 0x34, 0xA5, 0x0A};
    EXPECT_EQ(CMessagesLog::FormatFrame(login, kSent, kSerialOpen, 3),
              "COM 3<-0D 24 12 34 A5 0A  login (enter programming mode) (PC->Panel)");
    EXPECT_EQ(CMessagesLog::FormatFrame({0x0D, 0x77, 0x0A}, kReceived, kTcpIpConnected, 0),
              "IP->0D 77 0A  (Panel->PC)");
    // The backslashes keep the question marks and the dash from being read as a trigraph.
    EXPECT_EQ(CMessagesLog::FormatFrame({0x0D}, kReceived, kClosed, 0), "?\?\?->0D  (Panel->PC)");
    // Modem commands are shown as text without the carriage return, not as hex bytes.
    EXPECT_EQ(CMessagesLog::FormatFrame({'A', 'T', '\r'}, kSent, kModemCommandLine, 1), "MODEM<-AT");
    EXPECT_EQ(CMessagesLog::FormatFrame({0x0D, 0x02, 0x0A}, kReceived, kAutoDetectPort, 2),
              "TEST COM 2->0D 02 0A  acknowledge (Panel->PC)");
    EXPECT_EQ(CMessagesLog::FormatFrame({}, kSent, kSerialOpen, 1), "");
    // One flag for each byte from the start; bytes beyond the end of the flags, here A5 and 0A,
    // are shown.
    std::vector<bool> hidden = {false, false, true, true};
    EXPECT_EQ(CMessagesLog::FormatFrame(login, kSent, kGatewayConnected, 0, &hidden),
              "GW<-0D 24 ** ** A5 0A  login (enter programming mode) (PC->Panel)");
}

TEST(MessagesLog, SavedLinesGoToTheFileWithTheLocalTime) {
    TempFolder folder;
    CMessagesLog log(FixedTime);
    log.AddLogLine("before");
    const std::string file = (folder / "Messages_0.log").string();
    ASSERT_TRUE(log.SetSaveToLog(true, file));
    log.AddLogLine("during");
    ASSERT_TRUE(log.SetSaveToLog(false, file));
    log.AddLogLine("after");
    auto content = platform::readFile(file);
    ASSERT_TRUE(content);
    EXPECT_EQ(content->find("before"), std::string::npos);
    EXPECT_EQ(content->find("after"), std::string::npos);
    ASSERT_GE(content->size(), 2u);
    // The local time in front depends on the machine, so only the last 19 characters, line end
    // included, are compared.
    EXPECT_EQ(content->substr(content->size() - 19), ": (56.789):during\r\n");
    EXPECT_FALSE(log.SetSaveToLog(true, (folder / "no" / "such" / "folder.log").string()));
    EXPECT_FALSE(log.IsSavingToLog());
}
