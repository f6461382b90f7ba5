#pragma once
// The program's core and a simulated panel on one in-memory line, on
// virtual time: the sample models built into the test's home folder, the
// communications window on an in-memory serial port, and the panel on the
// line's far end.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "panelsim/simulated_panel.h"
#include "platform/test/memory_pipe.h"
#include "site_fixture.h"

class SessionFixture : public ::testing::Test {
protected:
    SessionFixture();
    ~SessionFixture() override;

    // Builds the panel of a preset and opens the site from the same model's
    // template. baud 0: an unpaced line.
    void StartPanel(const std::string& preset, int baud = 0, std::size_t chunk = 0);
    // The same with a panel of that configuration (a preset changed).
    void StartPanel(const panelsim::PanelConfig& config, int baud = 0, std::size_t chunk = 0);
    // Only the line and a panel of that configuration on its far end.
    void AttachPanel(const panelsim::PanelConfig& config, int baud = 0, std::size_t chunk = 0);
    // Connects and waits for the session (at most the Login command's 60 s).
    bool LogIn(const std::string& code = "5555");
    // Runs the loop until the session flags lose the bits (or the time passes).
    bool WaitWhileFlags(std::uint32_t bits, int timeout_ms = 600000);
    // The messages shown, by text id ("[id]" in the caption).
    bool Shown(int text_id) const;
    int CountShown(int text_id) const;
    // The image bytes of a range, and the panel's.
    std::vector<std::uint8_t> ImageRange(std::uint32_t address, std::size_t count) const;
    std::vector<std::uint8_t> PanelRange(std::uint32_t address, std::size_t count);
    // Shows a table in the grid (the event log decodes the table shown).
    void ShowTable(int table_id);
    // The column index of a title.
    int Column(int table_id, const std::string& title);

    SiteFixture site;
    platform::VirtualLoop& loop;
    std::unique_ptr<platform::MemoryPipe> pipe;
    std::unique_ptr<platform::MemorySerialPort> port;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    CComDlg& com;
    CPanel& session;
};
