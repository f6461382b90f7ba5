/*
 * Holds the table of communication modes and finds rows in it by id or by display name.
 * FindLinkMode does the search by id; LinkModeOf and LinkModeDisplayName build on it, turning an
 * id without a row into an empty row or a false answer. LinkModeByDisplayName goes the other way,
 * from a shown text to an id. The table is constant, so pointers and references to its rows stay
 * valid for the whole run.
 */
#include "model/link_modes.h"

#include <algorithm>

#include "model/texts.h"
#include "registry/link_types.h"

namespace {

using Transport = LinkTransportKind;

// The ids 3 and 5 belonged to modes no longer made: the lists still hold
// their places (the options page's list is indexed by mode), but they have
// no section, no link and no call-back.
constexpr LinkMode kObsolete3{
    .id = 3, .textId = 43582, .english = "Obsolete Not used", .onOptionsPage = true, .inDialList = true};
// Shares its text with kObsolete3, so LinkModeByDisplayName never answers 5: the row with id 3
// matches first.
constexpr LinkMode kObsolete5{
    .id = 5, .textId = 43582, .english = "Obsolete Not used", .onOptionsPage = true, .inDialList = true};

// A field left out of a row takes its default from LinkMode: Serial gets the rate "9600", while
// the two PSTN rows set "300".
constexpr LinkMode kModes[] = {
    {.id = Serial,
     .section = "Serial",
     .textId = 32932,
     .english = "Serial Port",
     .transport = Transport::SerialCable,
     .onOptionsPage = true,
     .olderPanels = true},
    {.id = PSTN_Direct,
     .section = "PSTN_Direct",
     .textId = 43268,
     .english = "PSTN Direct",
     .transport = Transport::ModemLine,
     .modem = true,
     .dialsOut = true,
     .pstn = true,
     .defaultBaudRate = "300",
     .onOptionsPage = true,
     .olderPanels = true,
     .inDialList = true},
    {.id = PSTN_Callback,
     .section = "PSTN_Callback",
     .textId = 43186,
     .english = "PSTN Callback",
     .transport = Transport::ModemLine,
     .modem = true,
     .dialsOut = true,
     .pstn = true,
     .callBack = CallBack::DataCall,
     .defaultBaudRate = "300",
     .onOptionsPage = true,
     .inDialList = true},
    kObsolete3,
    {.id = GSM_DigitalDirect,
     .section = "GSM_DigitalDirect",
     .textId = 43269,
     .english = "GSM Digital Direct",
     .transport = Transport::ModemLine,
     .modem = true,
     .dialsOut = true,
     .gsm = true,
     .choosesBaudRate = true,
     .onOptionsPage = true,
     .inDialList = true},
    kObsolete5,
    {.id = GSM_DTMF_Callback,
     .section = "GSM_DTMF_Callback",
     .textId = 43270,
     .english = "GSM DTMF Callback",
     .transport = Transport::ModemLine,
     .modem = true,
     .dialsOut = true,
     .gsm = true,
     .callBack = CallBack::Dtmf,
     .choosesBaudRate = true,
     .onOptionsPage = true,
     .inDialList = true},
    {.id = GSM_DigitalCallback,
     .section = "GSM_DigitalCallback",
     .textId = 43391,
     .english = "GSM Digital Callback",
     .transport = Transport::ModemLine,
     .modem = true,
     .dialsOut = true,
     .gsm = true,
     .callBack = CallBack::DataCall,
     .choosesBaudRate = true,
     .onOptionsPage = true,
     .inDialList = true},
    // Answers the panels' calls; it never dials.
    {.id = Server,
     .section = "Server",
     .textId = 43189,
     .english = "Server",
     .transport = Transport::ModemLine,
     .modem = true,
     .choosesBaudRate = true,
     .onOptionsPage = true},
    {.id = Gateway, .section = "Gateway", .textId = 43054, .english = "Gateway", .transport = Transport::Gateway},
    // No display name: no list offers it.
    {.id = TcpIp, .section = "Tcp-IP", .transport = Transport::TcpIp},
};

// FindLinkMode uses a binary search, which could miss rows in a table out of order. The >= also
// rejects a repeated id, and the check below stops the build.
constexpr bool RowsAscendById() {
    for (std::size_t i = 1; i < std::size(kModes); ++i)
        if (kModes[i - 1].id >= kModes[i].id) return false;
    return true;
}
static_assert(RowsAscendById(), "link mode rows are kept by id, ascending");

// Static, as LinkModeOf hands out a reference to it. Its default rate is still "9600".
constexpr LinkMode kNoMode{};

}  // namespace

std::span<const LinkMode> LinkModes() { return kModes; }

const LinkMode* FindLinkMode(int id) {
    const auto it = std::lower_bound(std::begin(kModes), std::end(kModes), id,
                                     [](const LinkMode& row, int wanted) { return row.id < wanted; });
    // lower_bound stops at the first row whose id is not below the wanted one, which may be a
    // later row or the end, so the end is tested before the id is read.
    return it != std::end(kModes) && it->id == id ? &*it : nullptr;
}

const LinkMode& LinkModeOf(int id) {
    const LinkMode* row = FindLinkMode(id);
    return row ? *row : kNoMode;
}

bool LinkModeDisplayName(int id, const Texts& texts, std::string& name) {
    name.clear();
    const LinkMode* row = FindLinkMode(id);
    if (!row || row->textId == 0) return false;
    name = texts.GetText(row->textId, row->english);
    return true;
}

int LinkModeByDisplayName(const std::string& name, const Texts& texts) {
    std::string candidate;
    // The true answer is needed as well as the match: a mode without a name, such as TcpIp, leaves
    // candidate empty, which would otherwise equal an empty name.
    for (const LinkMode& row : kModes)
        if (LinkModeDisplayName(row.id, texts, candidate) && candidate == name) return row.id;
    return -1;
}
