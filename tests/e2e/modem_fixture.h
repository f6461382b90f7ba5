#pragma once
// The program's core and a simulated panel behind a modem, on virtual time:
// the modem on an in-memory line paced at a baud rate, or on a real
// pseudo-terminal pair (the termios port of the communications window on
// one side, the modem on the other), and the site opened from the panel
// model's template with the panel's number.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "link/com_dlg.h"
#include "panel/panel.h"
#include "panelsim/modem_emulator.h"
#include "panelsim/simulated_panel.h"
#include "platform/fd_channel.h"
#include "platform/termios_serial_port.h"
#include "platform/test/memory_pipe.h"
#include "site_fixture.h"

enum class ModemLine { Memory, PseudoTerminal };

class ModemFixture {
public:
    static constexpr const char* kPanelNumber = "5550100";
    static constexpr const char* kCallbackNumber = "5550199";

    explicit ModemFixture(ModemLine line = ModemLine::Memory, int baud = 9600);
    ~ModemFixture();

    // Starts the panel of a preset behind the modem and opens a site of
    // its model with the panel's number.
    void Start(const std::string& preset, panelsim::ModemConfig config = {});
    // The channel's mode (and the call-back number of the call-back modes);
    // the dial dialog then takes the channel's mode, as for a site taken
    // online.
    void UseMode(int mode);
    // Connects (the dial dialog runs headless) and reports whether the
    // session is logged in on a modem data line.
    bool Connect(const std::string& code = "5555");
    // A whole-memory upload; true when it ended and the image is the panel's.
    bool UploadMatches();
    // The site's phone number cells.
    void SetSiteNumbers(const std::string& primary, const std::string& secondary = "", int secondary_mode = 0);
    void Write(const std::string& section, const std::string& entry, const std::string& value);
    std::string ModeSection(int mode) const;
    bool Shown(int text_id) const;
    std::string ShownText(int style_icon) const;
    bool LoggedLine(const std::string& text) const;

    SiteFixture site;
    platform::VirtualLoop& loop;
    CComDlg& com;
    CPanel& session;
    ModemLine line;
    int baud;
    std::unique_ptr<platform::MemoryPipe> pipe;
    std::unique_ptr<platform::MemorySerialPort> port;
    std::unique_ptr<platform::PseudoTerminal> pty;
    std::unique_ptr<platform::FdChannel> ptyChannel;
    std::unique_ptr<panelsim::SimulatedPanel> panel;
    std::unique_ptr<panelsim::ModemEmulator> modem;
};
