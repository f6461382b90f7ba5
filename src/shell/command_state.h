#pragma once
// Which of the main window's commands are enabled, and which are checked:
// one function over a picture of the program's state (the operator's
// rights, the panel session's flags, the mode word, the open site and its
// model, the instance number, the link). The window's menus ask it when
// they open and its toolbar asks it when the program is idle; nothing here
// knows a toolkit, so the rules are tested on plain values.

#include <cstdint>
#include <string>

class CComDlg;
class CPanel;
class ProfileSettings;
class CTarvApp;

struct CommandContext {
    // Rights of the logged-in operator, bit n for right n (UserRightId).
    std::uint32_t rights = 0;
    std::uint32_t sessionFlags = 0;  // thePanel's SessionFlags
    std::uint32_t busyMask = 0;      // theApp's commandBusyMask
    int instance = 0;                // theApp's m_nInstance
    // The communications window and its link.
    bool hasComDlg = true;
    bool comDlgVisible = false;
    int connectionState = 0;  // ConnectionState
    int mode = 0;             // CommunicationMode of the channel
    int tickCount = 0;        // session ticks since a frame was sent or the line hung up
    bool databaseOpen = false;
    bool serverModeWindow = false;
    bool pendingDownloadData = false;  // the frame's m_bPendingDownloadData
    // The open site.
    bool hasDocument = false;
    bool untitled = false;
    bool hasModel = false;
    int modelType = 0;  // the generation: 7 and up are the newer panels
    int modelSubtype = 0;
    std::uint32_t modelFlags = 1;  // 1 without a model
    bool canNextTable = false;
    bool canPreviousTable = false;
    // The current table; -1 without one.
    int tableId = -1;
    int tableKind = -1;
    bool tableHasTransferAddresses = false;  // something of it to write
    int protocolVersion = 0;                 // theApp's panelProtocolVersion
    // Profile values and options.
    bool quickLogin = false;
    long customizeFullTransfer = 0;   // "CustomizeFullTransfer" as a number
    std::string transferMap;          // "TableTransferMap" as stored
    bool updateTimeOnLogout = false;  // "UpdateTimeDateOnLogout" is not "0"
    // The grid's in-cell edit box and the clipboard.
    bool editHasSelection = false;
    bool editCanUndo = false;
    bool clipboardHasText = false;
    bool hasRecentFiles = false;
    // The operator's login class; 1 holds the factory tools (the Debug menu).
    int loginClass = -1;

    bool HasRight(int right) const { return right >= 0 && right < 32 && (rights >> right) & 1U; }
};

struct CommandState {
    // False: the command's own rule leaves it alone; it then stays enabled,
    // as a command with a handler and no rule does.
    bool ruled = true;
    bool enabled = true;
    bool checked = false;
    // Login/Logout only: the command logs out (its texts say "Logout"), and
    // while it logs in the status bar shows the idle icon.
    bool showsLogout = false;
    bool showIdleIcon = false;
};

// The state of one command; ids without a rule are enabled and unruled.
CommandState EvaluateCommand(int command_id, const CommandContext& state);

// The picture of the program's state (the application, the panel session,
// the profile, the link); what the window itself knows (the edit box, the
// clipboard, the frame's pending-download mark) it fills in afterwards.
CommandContext ReadCommandContext(CTarvApp& app, const ProfileSettings& settings, CPanel& panel, CComDlg& com);
