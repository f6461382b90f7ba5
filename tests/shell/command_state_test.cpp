// The main window's enabling rules over commands, rights, session flags,
// the mode word, the open model and table, and the instance number.

#include <gtest/gtest.h>

#include <functional>

#include "model/current_operator.h"
#include "registry/link_types.h"
#include "shell/command_ids.h"
#include "shell/command_state.h"

namespace {

// An operator with every right, logged in to a newer panel on TCP/IP, the
// first instance, nothing busy; the zones table of kind 29 shown.
CommandContext InSession() {
    CommandContext s;
    // Thirteen bits, rights 0 to 12, all set. The rows take single ones away.
    s.rights = 0x1FFF;
    // Bit 0x01 means logged in. The rows that add a running state keep it, so 0x03 is logged in
    // and waiting for a reply.
    s.sessionFlags = 0x01;
    s.instance = 1;
    s.connectionState = kTcpIpConnected;
    s.mode = TcpIp;
    // Well past the four ticks that a serial login waits after a hang-up, so the wait plays no
    // part unless a row sets the count.
    s.tickCount = 10;
    s.hasDocument = true;
    s.hasModel = true;
    s.modelType = 7;
    s.modelSubtype = 3;
    // 0x45 is 0x40 + 0x04 + 0x01. The keypad bit 0x08 is missing, which is why the Keypilot
    // command is refused in this state until a row supplies it.
    s.modelFlags = 0x45;
    s.tableId = 13;
    // The kind is kept apart from the table id, and the rules can look at either; some rows show
    // table 13 with kind 40 instead.
    s.tableKind = 29;
    // Download Table needs something to write; one row clears this flag and expects the command to
    // be refused.
    s.tableHasTransferAddresses = true;
    s.protocolVersion = 3;
    return s;
}

// No session, the link closed, on the serial cable, an older panel's site.
CommandContext Offline() {
    // Starts from the session state, so rights, instance, tick count, open document and shown
    // table stay as they are there; only the link, the mode and the model change.
    CommandContext s = InSession();
    s.sessionFlags = 0;
    s.connectionState = kClosed;
    // The serial mode matters for login, as the wait after a hang-up applies to it and not to
    // TCP/IP.
    s.mode = Serial;
    s.modelType = 0;
    s.modelSubtype = 21;
    s.modelFlags = 0x81;
    s.protocolVersion = 0;
    return s;
}

using Change = std::function<void(CommandContext&)>;
Change Without(int right) {
    // The number is captured by value because the change runs later, after this function has
    // returned. Without(5) clears 0x20, which turns 0x1FFF into 0x1FDF and leaves the other rights
    // alone.
    return [right](CommandContext& s) { s.rights &= ~(1U << right); };
}
Change Busy(std::uint32_t bits) {
    // Replaces the whole mask. Which bits block depends on the command: 0x10 stops a login, while
    // 0x02 alone leaves the batch manager enabled.
    return [bits](CommandContext& s) { s.busyMask = bits; };
}
Change Flags(std::uint32_t flags) {
    // Replaces all session flags, so a row that should stay logged in has to include 0x01 itself.
    return [flags](CommandContext& s) { s.sessionFlags = flags; };
}
Change Instance(int number) {
    // Several site, login and port commands are kept for the first instance, so 2 is enough to
    // show the refusal.
    return [number](CommandContext& s) { s.instance = number; };
}
Change Table(int id, int kind) {
    // Id and kind are set together because the rules read both, and a row that changed only one
    // would leave the other from the zones table.
    return [id, kind](CommandContext& s) {
        s.tableId = id;
        s.tableKind = kind;
    };
}
Change Model(int type, int subtype, std::uint32_t flags) {
    // The three model fields are set as one, so that a row does not describe a mixture of two
    // panels.
    return [type, subtype, flags](CommandContext& s) {
        s.modelType = type;
        s.modelSubtype = subtype;
        s.modelFlags = flags;
    };
}
Change Both(Change a, Change b) {
    // Runs a first and b second on the same state, so b wins where both write one field. The two
    // changes are copied into the result and may be temporaries.
    return [a, b](CommandContext& s) {
        a(s);
        b(s);
    };
}
// Gives rows without a change something to call; an empty std::function would throw when the loop
// runs it.
const Change kNothing = [](CommandContext&) {};
Change FactoryTools() {
    // Only class 1 opens the tools of the Debug menu. Busy bits and unsuitable model flags still
    // close them, which is why rows combine this change with others.
    return [](CommandContext& s) { s.loginClass = 1; };
}

// One row: the start state is a function, not a value, so each row begins with a fresh context and
// no change leaks into the next.
struct Case {
    const char* name;
    int command;
    CommandContext (*base)();
    Change change;
    bool enabled;
};

TEST(CommandState, EnablingRules) {
    // Right 5 is needed for login and save only while the site has no name yet. The same rows
    // without the untitled flag expect both commands to be enabled.
    const Change untitled_without_sites =
        Both(Without(kRightSitesAndLogin), [](CommandContext& s) { s.untitled = true; });
    // Quick login counts here together with subtype 4: Download Table and Upload Table are then
    // refused for the zones table, although both are enabled in the plain session state.
    const Change quick_newest = Both([](CommandContext& s) { s.quickLogin = true; }, Model(7, 4, 0x45));
    // Rows mostly come in pairs that differ in one respect, so the limit of a rule can be read
    // off. Download is refused with table 13 of the newer model but allowed for the older one,
    // while Upload is allowed whatever table is shown. Download Table needs right 7 and Upload
    // Table right 8. Rows that combine changes use a table such as settings (1, 1) first, so that
    // the shown table cannot be the cause of a refusal.
    const Case cases[] = {
        // Login/Logout.
        {"login offline", cmd::kLoginLogout, Offline, kNothing, true},
        {"login from a second instance", cmd::kLoginLogout, Offline, Instance(2), false},
        {"login while busy", cmd::kLoginLogout, Offline, Busy(0x10), false},
        {"login right after a serial hang-up", cmd::kLoginLogout, Offline, [](CommandContext& s) { s.tickCount = 3; }, false},
        {"login four ticks after it", cmd::kLoginLogout, Offline, [](CommandContext& s) { s.tickCount = 4; }, true},
        {"login soon after on TCP/IP", cmd::kLoginLogout, Offline,
         [](CommandContext& s) {
             // On the serial cable three ticks are too few and four are enough; over TCP/IP login
             // is allowed even at 0.
             s.mode = TcpIp;
             s.tickCount = 0;
         },
         true},
        {"login in server mode", cmd::kLoginLogout, Offline, [](CommandContext& s) { s.mode = Server; }, false},
        {"login to an untitled site without right 5", cmd::kLoginLogout, Offline, untitled_without_sites, false},
        {"login to a named site without right 5", cmd::kLoginLogout, Offline, Without(kRightSitesAndLogin), true},
        {"logout in session", cmd::kLoginLogout, InSession, kNothing, true},
        {"logout while a transfer runs", cmd::kLoginLogout, InSession, Flags(0x21), false},
        {"login without the communications window", cmd::kLoginLogout, Offline,
         Both(Instance(2), [](CommandContext& s) { s.hasComDlg = false; }), true},
        // Download and Upload.
        {"download in session", cmd::kDownload, InSession, Table(1, 1), true},
        {"download without right 7", cmd::kDownload, InSession, Both(Table(1, 1), Without(kRightDownload)), false},
        {"download of a newer panel's device table shown", cmd::kDownload, InSession, kNothing, false},
        {"download of an older panel's device table shown", cmd::kDownload, InSession, Model(0, 21, 0x81), true},
        {"download while waiting for a reply", cmd::kDownload, InSession, Both(Table(1, 1), Flags(0x03)), false},
        {"download not logged in", cmd::kDownload, Offline, Table(1, 1), false},
        {"upload in session", cmd::kUpload, InSession, Table(1, 1), true},
        // Reading the whole panel does not depend on the table shown.
        {"upload with the zones shown after login", cmd::kUpload, InSession, Model(0, 21, 0x81), true},
        {"upload with a device table shown", cmd::kUpload, InSession, Table(6, 40), true},
        {"upload with trouble and status shown", cmd::kUpload, InSession, Table(49, 47), true},
        {"upload while waiting for a reply", cmd::kUpload, InSession, Flags(0x03), false},
        {"upload while busy", cmd::kUpload, InSession, Busy(0x40), false},
        {"upload without right 8", cmd::kUpload, InSession, Both(Table(1, 1), Without(kRightUpload)), false},
        {"customised upload with an empty map", cmd::kUpload, InSession,
         Both(Table(1, 1), [](CommandContext& s) {
             // A customised full transfer needs at least one table marked in the map. "0000" marks
             // none, so Upload is refused although the session would allow it.
             s.customizeFullTransfer = 1;
             s.transferMap = "0000";
         }),
         false},
        {"customised upload with a table in the map", cmd::kUpload, InSession,
         Both(Table(1, 1), [](CommandContext& s) {
             // The second character marks one table, and that is enough to enable the command
             // again.
             s.customizeFullTransfer = 1;
             s.transferMap = "01";
         }),
         true},
        // Download Table.
        {"download table of settings", cmd::kDownloadTable, InSession, Table(1, 1), true},
        {"download table without right 7", cmd::kDownloadTable, InSession, Without(kRightDownload), false},
        {"download table of trouble and status", cmd::kDownloadTable, InSession, Table(49, 47), false},
        {"download table of kind 27", cmd::kDownloadTable, InSession, Table(7, 27), false},
        {"download table of zones, protocol 3", cmd::kDownloadTable, InSession, kNothing, true},
        {"download table of zones with QuickLogin, newest", cmd::kDownloadTable, InSession, quick_newest, false},
        {"download table of zones below protocol 3", cmd::kDownloadTable, InSession,
         [](CommandContext& s) { s.protocolVersion = 0; }, false},
        {"download table with nothing to write", cmd::kDownloadTable, InSession,
         [](CommandContext& s) { s.tableHasTransferAddresses = false; }, false},
        {"download table busy", cmd::kDownloadTable, InSession, Busy(0x20), false},
        // Upload Table.
        {"upload table", cmd::kUploadTable, InSession, kNothing, true},
        {"upload table of an older model's flags", cmd::kUploadTable, InSession, Model(7, 3, 1), false},
        {"upload table with QuickLogin, newest, device table", cmd::kUploadTable, InSession, quick_newest, false},
        {"upload table without right 8", cmd::kUploadTable, InSession, Without(kRightUpload), false},
        {"upload table while uploading", cmd::kUploadTable, InSession, Flags(0x81), false},
        // Clock and device tools.
        {"change time", cmd::kChangeSystemTime, InSession, kNothing, true},
        {"change time without right 9", cmd::kChangeSystemTime, InSession, Without(kRightPanelTime), false},
        {"zone names on a newer panel", cmd::kCustomizeZoneNames, InSession, kNothing, true},
        {"zone names on an older panel", cmd::kCustomizeZoneNames, InSession, Model(0, 21, 0x81), false},
        {"zone names on type 1 subtype 4", cmd::kUploadCustomZoneNames, InSession, Model(1, 4, 2), false},
        {"device configuration on a device table", cmd::kDeviceConfiguration, InSession, Table(13, 40), true},
        {"device configuration on keyfobs", cmd::kDeviceConfiguration, InSession, Table(6, 40), false},
        {"device configuration on an older panel", cmd::kDeviceConfiguration, InSession,
         Both(Table(13, 40), Model(0, 21, 0x81)), false},
        {"walk test", cmd::kWalkTest, InSession, Table(13, 40), true},
        {"walk test of sirens", cmd::kWalkTest, InSession, Table(17, 40), false},
        {"walk test busy", cmd::kWalkTest, InSession, Both(Table(13, 40), Busy(0x40)), false},
        {"stop on trouble and status", cmd::kStopDeviceCommand, Offline, Table(49, 47), true},
        {"stop on settings", cmd::kStopDeviceCommand, InSession, Table(1, 1), false},
        {"catalog logged in and idle", cmd::kCatalogAndSerial, InSession, kNothing, true},
        {"catalog while waiting", cmd::kCatalogAndSerial, InSession, Flags(0x03), false},
        {"catalog of a model with flags 1", cmd::kCatalogAndSerial, InSession, Model(7, 3, 1), false},
        {"keypilot without the model's keypad bit", cmd::kKeypilot, InSession, kNothing, false},
        {"keypilot with it", cmd::kKeypilot, InSession, Model(7, 3, 0x08), true},
        {"update login data on a modem, older model", cmd::kUpdateLoginData, Offline,
         Both(Model(0, 21, 1), [](CommandContext& s) { s.mode = PSTN_Direct; }), true},
        {"update login data on the cable", cmd::kUpdateLoginData, Offline, Model(0, 21, 1), false},
        // Site, print and program commands.
        {"new site offline", cmd::kNewSite, Offline, kNothing, true},
        {"new site logged in", cmd::kNewSite, InSession, kNothing, false},
        {"new site from a second instance", cmd::kNewSite, Offline, Instance(2), false},
        {"list of sites from a second instance", cmd::kListOfSites, Offline, Instance(2), false},
        {"search in session", cmd::kSearch, InSession, kNothing, false},
        {"save in session", cmd::kSave, InSession, kNothing, true},
        {"save while transferring", cmd::kSave, InSession, Flags(0x11), false},
        {"save an untitled site without right 5", cmd::kSave, Offline, untitled_without_sites, false},
        {"save a named site without right 5", cmd::kSave, Offline, Without(kRightSitesAndLogin), true},
        {"save as from a second instance", cmd::kSaveAs, Offline, Instance(2), false},
        {"save as without right 5", cmd::kSaveAs, Offline, Without(kRightSitesAndLogin), false},
        {"close an untitled site", cmd::kCloseSite, Offline, [](CommandContext& s) { s.untitled = true; }, false},
        {"close a named site logged in", cmd::kCloseSite, InSession, kNothing, false},
        {"print", cmd::kPrint, Offline, kNothing, true},
        {"print without right 11", cmd::kPrintPreview, Offline, Without(kRightPrint), false},
        {"print setup busy", cmd::kPrintSetup, Offline, Busy(0x8000), false},
        {"exit busy", cmd::kExit, Offline, Busy(0x01), false},
        {"exit idle", cmd::kExit, InSession, kNothing, true},
        {"options", cmd::kOptions, Offline, kNothing, true},
        {"options without right 12", cmd::kOptions, Offline, Without(kRightOptions), false},
        {"communication settings in session", cmd::kCommunicationSettings, InSession, kNothing, false},
        {"port detection on the cable", cmd::kPortAutoDetection, Offline, kNothing, true},
        {"port detection from a second instance", cmd::kPortAutoDetection, Offline, Instance(2), false},
        {"add user without right 0", cmd::kAddUser, Offline, Without(kRightManageUsers), false},
        {"server mode without a database", cmd::kServerMode, Offline, [](CommandContext& s) { s.mode = Server; }, false},
        {"server mode", cmd::kServerMode, Offline,
         [](CommandContext& s) {
             // Server mode alone is refused in the row before; with the database open as well, the
             // command is enabled.
             s.mode = Server;
             s.databaseOpen = true;
         },
         true},
        {"account data with pending data", cmd::kAccountDataForDownload, InSession,
         [](CommandContext& s) {
             // The session is kept here on purpose: this command works while logged in, whereas
             // the batch manager is refused in a session even with the database open.
             s.databaseOpen = true;
             s.pendingDownloadData = true;
         },
         true},
        {"batch manager", cmd::kBatchManager, Offline, [](CommandContext& s) { s.databaseOpen = true; }, true},
        {"batch manager while recording shows it again", cmd::kBatchManager, Offline,
         Both([](CommandContext& s) { s.databaseOpen = true; }, Busy(0x2)), true},
        {"batch manager while recording and busy", cmd::kBatchManager, Offline,
         Both([](CommandContext& s) { s.databaseOpen = true; }, Busy(0x12)), false},
        {"batch manager without a database", cmd::kBatchManager, Offline, kNothing, false},
        {"batch manager in session", cmd::kBatchManager, InSession, [](CommandContext& s) { s.databaseOpen = true; },
         false},
        {"the unused ids", cmd::kUnusedFirst, Offline, kNothing, false},
        {"recent files in session", cmd::kRecentFirst + 2, InSession, [](CommandContext& s) { s.hasRecentFiles = true; },
         false},
        {"recent files offline", cmd::kRecentFirst, Offline, [](CommandContext& s) { s.hasRecentFiles = true; }, true},
        {"paste without text", cmd::kPaste, Offline, kNothing, false},
        // The Debug menu's tools serve login class 1 only.
        {"factory parameters", cmd::kFactoryParameters, Offline, FactoryTools(), true},
        {"factory parameters, another login class", cmd::kFactoryParameters, Offline, kNothing, false},
        {"factory parameters while busy", cmd::kFactoryParameters, Offline, Both(FactoryTools(), Busy(0x10)), false},
        {"factory parameters, model flags 1", cmd::kFactoryParameters, Offline, Both(FactoryTools(), Model(0, 21, 1)),
         false},
        {"memory map", cmd::kMemoryMap, InSession, FactoryTools(), true},
        {"memory map, another login class", cmd::kMemoryMap, InSession, kNothing, false},
        {"communications monitor, another login class", cmd::kCommunicationsMonitor, Offline, kNothing, false},
        {"message walker, another login class", cmd::kMessageWalker, Offline, kNothing, false},
        {"message list", cmd::kMessageList, Offline, FactoryTools(), true},
        {"message list, another login class", cmd::kMessageList, Offline, kNothing, false},
    };
    // A failed row is reported by its name and the loop goes on, so one run shows all rows that
    // disagree.
    for (const Case& c : cases) {
        // The base state is built first and then changed, because the changes only overwrite the
        // fields they name.
        CommandContext state = c.base();
        c.change(state);
        EXPECT_EQ(EvaluateCommand(c.command, state).enabled, c.enabled) << c.name;
    }
}

TEST(CommandState, LoginTextsChecksAndUnruledCommands) {
    // Login and logout are one command, so its result also tells which text and icon the menu
    // should show.
    CommandContext offline = Offline();
    EXPECT_FALSE(EvaluateCommand(cmd::kLoginLogout, offline).showsLogout);
    EXPECT_TRUE(EvaluateCommand(cmd::kLoginLogout, offline).showIdleIcon);
    // A modem line in command state counts as offline; a pending login not.
    offline.connectionState = kModemCommandLine;
    EXPECT_FALSE(EvaluateCommand(cmd::kLoginLogout, offline).showsLogout);
    // An open line alone does not decide it: flag 0x04, a login under way, already turns the text
    // to Logout, so the user can break it off before 0x01 is set.
    offline.connectionState = kSerialOpen;
    offline.sessionFlags = 0x04;
    EXPECT_TRUE(EvaluateCommand(cmd::kLoginLogout, offline).showsLogout);
    EXPECT_TRUE(EvaluateCommand(cmd::kLoginLogout, InSession()).showsLogout);

    // A fresh state, since the one above was changed to a pending login.
    CommandContext state = Offline();
    EXPECT_FALSE(EvaluateCommand(cmd::kUpdateTimeOnLogout, state).checked);
    // The check marks follow their own fields, one for the time update and one for the
    // communications window, and do not depend on whether the commands are enabled.
    state.updateTimeOnLogout = true;
    state.comDlgVisible = true;
    EXPECT_TRUE(EvaluateCommand(cmd::kUpdateTimeOnLogout, state).checked);
    EXPECT_TRUE(EvaluateCommand(cmd::kMessagesWindow, state).checked);
    // Without a current table Download Table is left to itself; so are the
    // commands without a rule.
    state.tableId = -1;
    EXPECT_FALSE(EvaluateCommand(cmd::kDownloadTable, state).ruled);
    EXPECT_FALSE(EvaluateCommand(cmd::kHelpTopics, state).ruled);
    // A command without a rule still reports enabled as true, so a caller must look at ruled
    // before it treats the answer as a decision.
    EXPECT_TRUE(EvaluateCommand(cmd::kHelpTopics, state).enabled);
}

}  // namespace
