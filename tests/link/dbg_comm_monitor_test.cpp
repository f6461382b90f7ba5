// The traffic monitor: sixteen bytes a row, newest row on top, at most 100
// rows; showing and hiding start the dumps afresh; and the communications
// window feeds it every chunk it reads and every frame it is given.

#include <gtest/gtest.h>

#include <numeric>

#include "link/com_dlg.h"
#include "link/dbg_comm_monitor.h"
#include "model/tarv_app.h"
#include "panel/panel.h"
#include "platform/test/memory_pipe.h"
#include "registry/link_types.h"
#include "support/test_context.h"

namespace {

using Dump = CDbgCommMonitor::Dump;

std::vector<std::uint8_t> Counting(int count) {
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(count));
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
    return bytes;
}

std::string RowText(const CDbgCommMonitor& monitor, Dump dump, std::size_t row) {
    std::string text;
    const auto& rows = monitor.GetRows(dump);
    if (row >= rows.size()) return "<no row>";
    for (int cell : rows[row]) text += CDbgCommMonitor::CellText(cell);
    return text;
}

}  // namespace

TEST(DbgCommMonitor, SixteenBytesARowNewestOnTop) {
    CDbgCommMonitor monitor;
    const auto bytes = Counting(18);
    monitor.AddSentBytes(bytes.data(), 18);
    EXPECT_TRUE(monitor.GetRows(Dump::Sent).empty());  // nothing before the window exists
    monitor.Create();
    ASSERT_EQ(monitor.GetRows(Dump::Sent).size(), 1u);
    EXPECT_EQ(RowText(monitor, Dump::Sent, 0), "");

    monitor.AddSentBytes(bytes.data(), 16);
    EXPECT_EQ(monitor.GetRows(Dump::Sent).size(), 1u);
    EXPECT_EQ(monitor.GetColumn(Dump::Sent), 16);
    monitor.AddSentBytes(bytes.data() + 16, 2);
    ASSERT_EQ(monitor.GetRows(Dump::Sent).size(), 2u);
    EXPECT_EQ(RowText(monitor, Dump::Sent, 0), "10 11 ");
    EXPECT_EQ(RowText(monitor, Dump::Sent, 1), "00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F ");
    EXPECT_TRUE(monitor.GetRows(Dump::Received).size() == 1 && RowText(monitor, Dump::Received, 0).empty());
    EXPECT_EQ(monitor.AddReceivedBytes(bytes.data(), 0), 1);
    EXPECT_EQ(monitor.AddReceivedBytes(nullptr, 3), 1);
}

TEST(DbgCommMonitor, AHundredRowsAtMost) {
    CDbgCommMonitor monitor;
    monitor.Create();
    const auto bytes = Counting(256);
    for (int i = 0; i < 6; ++i) monitor.AddReceivedBytes(bytes.data(), 256);
    monitor.AddReceivedBytes(bytes.data(), 64);  // 1600 bytes: the first row and 99 more
    EXPECT_EQ(monitor.GetRows(Dump::Received).size(), 100u);
    const std::string oldest = RowText(monitor, Dump::Received, 99);
    monitor.AddReceivedBytes(bytes.data(), 1);  // the 1601st opens row 101: the oldest goes
    EXPECT_EQ(monitor.GetRows(Dump::Received).size(), 100u);
    EXPECT_EQ(RowText(monitor, Dump::Received, 0), "00 ");
    EXPECT_NE(RowText(monitor, Dump::Received, 99), oldest);
}

TEST(DbgCommMonitor, ShowingOrHidingStartsAfreshWhereTheRowStopped) {
    CDbgCommMonitor monitor;
    monitor.Create();
    const auto bytes = Counting(20);
    monitor.AddReceivedBytes(bytes.data(), 5);
    monitor.ToggleVisible();
    EXPECT_TRUE(monitor.IsVisible());
    ASSERT_EQ(monitor.GetRows(Dump::Received).size(), 1u);
    EXPECT_EQ(RowText(monitor, Dump::Received, 0), "");
    monitor.AddReceivedBytes(bytes.data() + 5, 1);
    EXPECT_EQ(monitor.GetRows(Dump::Received)[0][5], 5);  // the sixth column
    EXPECT_EQ(monitor.GetRows(Dump::Received)[0][0], CDbgCommMonitor::kEmptyCell);
    monitor.ToggleVisible();
    EXPECT_FALSE(monitor.IsVisible());
    EXPECT_EQ(monitor.GetColumn(Dump::Received), 6);
}

TEST(DbgCommMonitor, TheCommunicationsWindowFeedsIt) {
    TestContext test;
    CComDlg& com = test.context().comDlg();
    platform::MemoryPipe pipe{test.loop};
    platform::MemorySerialPort port{pipe.a()};
    com.SetSerialPort(&port);
    // The window lets go of the port before the port goes, also after a failure.
    struct Unplug {
        CComDlg& com;
        ~Unplug() {
            com.Destroy();
            com.SetSerialPort(nullptr);
        }
    } unplug{com};
    CDbgCommMonitor& monitor = *theApp().theCommMonitor;
    com.SendBytes({0x0D, 0x02, 0xFD, 0x0A});
    EXPECT_TRUE(monitor.GetRows(Dump::Sent).empty());  // no window yet
    monitor.Create();

    // Shown even when no link is open, and whether the monitor is shown or not.
    com.SendBytes({0x0D, 0x02, 0xFD, 0x0A});
    EXPECT_EQ(RowText(monitor, Dump::Sent, 0), "0D 02 FD 0A ");
    ASSERT_EQ(com.Connect(0), kSerialOpen);
    const std::vector<std::uint8_t> chunk = {'O', 'K', '\r'};
    pipe.b().write(chunk);
    test.loop.runFor(1);
    EXPECT_EQ(RowText(monitor, Dump::Received, 0), "4F 4B 0D ");

    // A login frame's code bytes stay hidden.
    com.Create();
    thePanel().SetDownloadCode("1234");
    thePanel().Login();
    const std::string sent = RowText(monitor, Dump::Sent, 0) + RowText(monitor, Dump::Sent, 1);
    EXPECT_NE(sent.find("** "), std::string::npos) << sent;
    EXPECT_EQ(sent.find("12 34"), std::string::npos) << sent;
    com.HangUp();
}
