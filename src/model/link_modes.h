#pragma once
// The communication modes of a channel, one row each: everything the
// settings, the pages, the dial dialog and the communications window know of
// a mode. A new mode is a new row here (and its text in strings.txt); a new
// kind of link also needs its transport in src/link. The ids the code names
// are in registry/link_types.h (CommunicationMode).

#include <span>
#include <string>

class Texts;

// The kind of link a mode opens; src/link has one transport class for each.
enum class LinkTransportKind { None, SerialCable, ModemLine, TcpIp, Gateway };

// How a mode has the panel call back.
enum class CallBack {
    None,
    DataCall,  // the logged-in panel is handed the number (a memory message) and calls the modem
    Dtmf,      // the download code and the number go as tones in a voice call
};

struct LinkMode {
    int id = -1;
    // The mode's settings section below "Communications\<channel>\"; null: none.
    const char* section = nullptr;
    // The display name: its text id (0: the mode has none) and English text.
    int textId = 0;
    const char* english = "";
    LinkTransportKind transport = LinkTransportKind::None;
    bool modem = false;     // a modem on a serial port: its list, its settings, a modem link's ticks
    bool dialsOut = false;  // the program dials the panel (the automatic download, a new site's phone)
    bool pstn = false;      // a telephone line
    bool gsm = false;       // a GSM modem
    CallBack callBack = CallBack::None;
    const char* defaultBaudRate = "9600";  // where the mode's section has none
    bool choosesBaudRate = false;          // the options page lets the operator pick the rate
    bool onOptionsPage = false;            // the options page lists it
    bool olderPanels = false;              // ... also while only older panels' models are loaded
    bool inDialList = false;               // the dial dialog's mode list holds it
};

// Every row, by id ascending.
std::span<const LinkMode> LinkModes();
// The row of an id; null for an id without one.
const LinkMode* FindLinkMode(int id);
// The row of an id, or for an id without one a row of nothing: no section,
// no name, no transport, every property false.
const LinkMode& LinkModeOf(int id);

// The display name of a mode in the run's language (its English text when
// the catalogue has none); false (and an empty name) for a mode without one.
bool LinkModeDisplayName(int id, const Texts& texts, std::string& name);
// The first mode, by id, whose display name is the text exactly; -1 when none.
int LinkModeByDisplayName(const std::string& name, const Texts& texts);
