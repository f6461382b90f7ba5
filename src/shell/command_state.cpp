/*
 * Decides from a CommandContext snapshot whether each command is enabled, ticked or shown as a
 * logout. EvaluateCommand first condenses the snapshot into Terms, then looks up the operator's
 * right for the command, and last applies the rule of its id; the login and the two single-table
 * transfers have functions of their own. No state is kept, so the same snapshot gives the same
 * answer. An id without a rule comes back as unruled and enabled.
 */
#include "shell/command_state.h"

#include "model/current_operator.h"
#include "model/link_modes.h"
#include "model/field_kind.h"
#include "registry/link_types.h"
#include "shell/command_ids.h"

namespace {

constexpr std::uint32_t kLoggedIn = 0x01;
// The mask covers bit 1 and bits 4 to 7. Bits 2 and 3 are outside it, so session flags of 0x05
// still count as logged in and idle.
constexpr std::uint32_t kNotIdleBits = 0xF2;  // waiting for a reply, transfers
// Compared with <=, so tick counts up to 3 hold the login back and 4 lets it through.
constexpr int kLoginTickGrace = 3;

bool IsModemMode(int mode) { return LinkModeOf(mode).modem; }

bool IsDeviceOrStatusKind(int kind) { return IsDeviceKind(kind) || kind == TableKind::Status; }

// The terms the rules are written in.
struct Terms {
    // The session terms differ in small ways. Flags 0x01 give inSession; 0x03 gives loggedIn
    // without inSession; 0x04 gives idleFlags but not noSession, which needs the whole word to be
    // zero.
    explicit Terms(const CommandContext& s)
        : inSession((s.sessionFlags & kLoggedIn) && !(s.sessionFlags & kNotIdleBits)),
          loggedIn((s.sessionFlags & kLoggedIn) != 0),
          noSession(s.sessionFlags == 0),
          idleFlags(!(s.sessionFlags & kNotIdleBits)),
          busy(s.busyMask != 0),
          firstInstance(s.instance <= 1),
          linkClosed(s.connectionState == kClosed),
          newerPanel(s.hasModel && s.modelType >= 7),
          // Without a site or a model the flag word counts as 1.
          modelFlags(s.hasModel ? s.modelFlags : 1U),
          // With QuickLogin the newest panels' device tables are not read one by one.
          quickDeviceTablesOff(s.quickLogin && s.hasModel &&
                               ((s.modelType == 7 && s.modelSubtype >= 4) || s.modelType >= 8)),
          untitledWithoutSitesRight(s.hasDocument && s.untitled && !s.HasRight(kRightSitesAndLogin)) {}
    bool inSession, loggedIn, noSession, idleFlags, busy, firstInstance, linkClosed, newerPanel;
    // As the word is 1 without a model, rules that ask for at least 2 are off then.
    std::uint32_t modelFlags;
    // With quick login, models 7.4 and 8.0 set quickDeviceTablesOff and 7.3 does not.
    bool quickDeviceTablesOff, untitledWithoutSitesRight;
};

// The first field tells a ruled command from an unruled one; the second is the enabled state.
CommandState Enabled(bool on) { return CommandState{true, on, false, false, false}; }
CommandState Unruled() { return CommandState{false, true, false, false, false}; }

// Gives the login command its state and also chooses between the login and logout looks.
CommandState LoginState(const CommandContext& s, const Terms& t) {
    if (!s.hasComDlg) return Unruled();
    CommandState state;
    // A further copy of the program gets the command disabled, with the logout and icon fields
    // left at their defaults.
    if (!t.firstInstance) {
        state.enabled = false;
        return state;
    }
    // Both halves are needed: a TCP/IP link that is connected but not yet logged in already shows
    // the logout.
    const bool offline =
        (s.connectionState == kClosed || s.connectionState == kModemCommandLine) && !(s.sessionFlags & kLoggedIn);
    state.showsLogout = !offline;
    state.showIdleIcon = offline;
    // Right after a hang-up on the serial cable the port needs a few ticks.
    const bool serialSettling = t.noSession && s.mode == Serial && s.tickCount <= kLoginTickGrace;
    // idleFlags is used and not inSession, because the command must work both before a login and
    // during one.
    state.enabled = t.idleFlags && !t.busy && !serialSettling && s.mode != Server && !t.untitledWithoutSitesRight;
    return state;
}

// The right is tested first, so an operator without it gets a disabled command even when no table
// is shown, where others get an unruled one.
CommandState DownloadTableState(const CommandContext& s, const Terms& t) {
    if (!s.HasRight(kRightDownload)) return Enabled(false);
    if (!s.hasDocument || s.tableId < 0) return Unruled();
    const int id = s.tableId;
    const int kind = s.tableKind;
    // From protocol version 3 on, device tables may be read singly unless quick login rules them
    // out. Below that they are refused by id as well as by kind.
    if (s.protocolVersion >= 3) {
        if (kind == TableKind::EventLog || kind == TableKind::Status) return Enabled(false);
        if (t.quickDeviceTablesOff && (id == TableId::Zones48 || IsDeviceKind(kind))) return Enabled(false);
    } else if (id == TableId::EventLog || id == TableId::Zones || id == TableId::Sirens || id == TableId::Keypads ||
               kind == TableKind::EventLog || kind == TableKind::Devices || kind == TableKind::Status) {
        return Enabled(false);
    }
    // A table without any byte or bit address has nothing to ask the panel for.
    return Enabled(s.tableHasTransferAddresses && t.inSession && !t.busy);
}

// Each condition can only switch the command off. Unlike the download, neither the protocol
// version nor the address lists count here.
CommandState UploadTableState(const CommandContext& s, const Terms& t) {
    bool on = t.loggedIn && t.idleFlags && t.modelFlags >= 2;
    if (t.quickDeviceTablesOff && (s.tableId == TableId::Zones48 || IsDeviceKind(s.tableKind))) on = false;
    if (t.busy || !s.HasRight(kRightUpload)) on = false;
    return Enabled(on);
}

}  // namespace

CommandState EvaluateCommand(int id, const CommandContext& s) {
    const Terms t(s);
    // Ids that fall to the default either need no right or, like the two table transfers and the
    // login, have it tested in their own function.
    const bool right = [&] {
        switch (id) {
        case cmd::kDownload: return s.HasRight(kRightDownload);
        case cmd::kUpload:
        case cmd::kDeviceConfiguration:
        case cmd::kWalkTest: return s.HasRight(kRightUpload);
        case cmd::kChangeSystemTime: return s.HasRight(kRightPanelTime);
        case cmd::kCustomizeZoneNames:
        case cmd::kUploadCustomZoneNames: return s.HasRight(kRightZoneNames);
        case cmd::kPrint:
        case cmd::kPrintPreview: return s.HasRight(kRightPrint);
        case cmd::kCommunicationSettings:
        case cmd::kAdvancedSettings:
        case cmd::kCheckDatabaseConsistency:
        case cmd::kOptions: return s.HasRight(kRightOptions);
        case cmd::kServerMode: return s.HasRight(kRightServerMode);
        case cmd::kBatchManager: return s.HasRight(kRightBatchManager);
        case cmd::kAutomaticDownload: return s.HasRight(kRightAutoDownload);
        case cmd::kNewSite:
        case cmd::kSaveAs: return s.HasRight(kRightSitesAndLogin);
        case cmd::kAddUser:
        case cmd::kDeleteUser:
        case cmd::kChangePassword: return s.HasRight(kRightManageUsers);
        default: return true;
        }
    }();
    const int kind = s.tableKind;

    switch (id) {
    case cmd::kLoginLogout: return LoginState(s, t);
    case cmd::kDownload:
        // From model type 7 on, a full download is refused while a device or status table is
        // shown; older models are not held to that.
        return Enabled(t.inSession && !t.busy && right && !(t.newerPanel && IsDeviceOrStatusKind(kind)));
    case cmd::kUpload: {
        // A customised upload needs at least one table in the map. Reading
        // the whole panel does not depend on the table shown: it is offered
        // whenever the session is up and idle (the login leaves the zones
        // table shown).
        const bool map_ok = s.customizeFullTransfer == 0 || s.transferMap.find('1') != std::string::npos;
        // With customizeFullTransfer at 1, a map of "0010" passes, while "0000" or an empty map
        // does not; at 0 the map is ignored.
        return Enabled(t.inSession && !t.busy && right && map_ok);
    }
    case cmd::kDownloadTable: return DownloadTableState(s, t);
    case cmd::kUploadTable: return UploadTableState(s, t);
    case cmd::kChangeSystemTime: return Enabled(t.inSession && !t.busy && right);
    case cmd::kUpdateTimeOnLogout: {
        // This is a switch for a setting, so it stays enabled without a session and only its tick
        // varies.
        CommandState state = Enabled(true);
        state.checked = s.updateTimeOnLogout;
        return state;
    }
    case cmd::kCustomizeZoneNames:
    case cmd::kUploadCustomZoneNames:
        // Model type 0 and model 1.4 are left out, whatever the session and the right.
        return Enabled(right && s.hasModel && s.modelType != 0 && t.inSession &&
                       !(s.modelType == 1 && s.modelSubtype == 4) && !t.busy);
    case cmd::kDeviceConfiguration:
        return Enabled(t.newerPanel && t.inSession && !t.busy && right && kind == TableKind::Devices &&
                       s.tableId != TableId::Keyfobs && s.tableId != TableId::Repeaters);
    case cmd::kStopDeviceCommand: return Enabled(IsDeviceOrStatusKind(kind));
    case cmd::kWalkTest:
        // The exclusions differ from those of the device configuration: sirens are refused here
        // and keyfobs there, repeaters in both.
        return Enabled(t.newerPanel && t.inSession && kind == TableKind::Devices && s.tableId != TableId::Repeaters &&
                       s.tableId != TableId::Sirens && !t.busy && right);
    // The whole flag word must equal 0x01, which is stricter than inSession: 0x05 passes there but
    // not here.
    case cmd::kCatalogAndSerial: return Enabled(t.modelFlags >= 2 && !t.busy && s.sessionFlags == kLoggedIn);
    case cmd::kKeypilot:
        return Enabled(t.inSession && !s.serverModeWindow && s.hasModel && (s.modelFlags & 0x08) && !t.busy);
    case cmd::kUpdateLoginData: {
        // Having no model counts as an older one; otherwise only type 0 with one of these subtypes
        // and a flag word of exactly 1 qualifies.
        const bool older_model =
            !s.hasModel || (s.modelFlags == 1 && s.modelType == 0 &&
                            (s.modelSubtype == 21 || s.modelSubtype == 22 || s.modelSubtype == 26 ||
                             s.modelSubtype == 27 || s.modelSubtype == 30));
        return Enabled(t.noSession && older_model && IsModemMode(s.mode) && !t.busy);
    }
    case cmd::kPortAutoDetection: return Enabled(t.firstInstance && t.linkClosed && s.mode == Serial && !t.busy);
    case cmd::kCommunicationSettings: return Enabled(t.noSession && !t.busy && right);
    case cmd::kAdvancedSettings: return Enabled(right);
    case cmd::kServerMode:
        // The mode must be Server, the very mode in which LoginState disables the login.
        return Enabled(right && s.databaseOpen && s.hasModel && !s.serverModeWindow && t.linkClosed && !t.busy &&
                       s.mode == Server);
    case cmd::kBatchManager: {
        // While recording (and nothing else) the command shows the window again.
        constexpr std::uint32_t kBatchRecordingOnly = 0x2;
        const bool recording_only = s.busyMask == kBatchRecordingOnly;
        // A busy mask of 0x2 passes, but 0x3 does not, since something else is then running too.
        return Enabled(!t.loggedIn && s.databaseOpen && right && (!t.busy || recording_only));
    }
    case cmd::kAutomaticDownload:
        return Enabled(!t.loggedIn && s.databaseOpen && right && s.hasComDlg && LinkModeOf(s.mode).dialsOut && !t.busy);
    case cmd::kAccountDataForDownload:
        return Enabled(t.loggedIn && t.idleFlags && s.databaseOpen && !t.busy && s.pendingDownloadData);
    case cmd::kSqlEnterpriseManager: return Enabled(s.databaseOpen && !t.busy);
    case cmd::kCheckDatabaseConsistency: return Enabled(s.databaseOpen && !t.loggedIn && !t.busy && right);
    // A new site asks only that nobody is logged in; opening one below needs the session flags to
    // be zero.
    case cmd::kNewSite: return Enabled(t.firstInstance && !t.busy && right && !t.loggedIn);
    case cmd::kListOfSites:
    case cmd::kSearch:
    case cmd::kOpenSite: return Enabled(t.firstInstance && t.noSession && !t.busy);
    // The sites right matters here only for an untitled document, while saving under a new name
    // asks for it each time.
    case cmd::kSave: return Enabled(t.firstInstance && t.idleFlags && !t.busy && !t.untitledWithoutSitesRight);
    case cmd::kSaveAs: return Enabled(t.firstInstance && !t.busy && right);
    // With no document open, only the login decides.
    case cmd::kCloseSite: return Enabled(!t.loggedIn && !(s.hasDocument && s.untitled));
    case cmd::kPrint:
    case cmd::kPrintPreview: return Enabled(t.idleFlags && !t.busy && right);
    case cmd::kPrintSetup:
    case cmd::kExit: return Enabled(!t.busy);
    case cmd::kAddUser:
    case cmd::kDeleteUser:
    case cmd::kChangePassword: return Enabled(!t.busy && right);
    case cmd::kLoginAsDifferentUser: return Enabled(t.idleFlags && !t.busy);
    case cmd::kOptions: return Enabled(t.idleFlags && !t.busy && right);
    case cmd::kMessagesWindow: {
        CommandState state = Enabled(true);
        state.checked = s.comDlgVisible;
        return state;
    }
    // The Debug menu's tools, only while the login that opened them lasts
    // (another login of a lower operator keeps the menu, not its use).
    case cmd::kFactoryParameters: return Enabled(s.loginClass == 1 && t.modelFlags >= 2 && !t.busy);
    case cmd::kMemoryMap:
    case cmd::kCommunicationsMonitor:
    case cmd::kMessageWalker:
    case cmd::kMessageList: return Enabled(s.loginClass == 1);
    case cmd::kUnusedFirst:
    case cmd::kUnusedSecond: return Enabled(false);
    case cmd::kNextTable: return Enabled(s.canNextTable);
    case cmd::kPreviousTable: return Enabled(s.canPreviousTable);
    case cmd::kCopy:
    case cmd::kCut: return Enabled(s.editHasSelection);
    case cmd::kPaste: return Enabled(s.clipboardHasText);
    case cmd::kUndo: return Enabled(s.editCanUndo);
    default: break;
    }
    // The recent files take up a range of 16 ids, 57616 to 57631, so they are tested here and not
    // as cases.
    if (id >= cmd::kRecentFirst && id <= cmd::kRecentLast)
        return Enabled(s.hasRecentFiles && t.noSession && t.firstInstance && !t.busy);
    return Unruled();
}
