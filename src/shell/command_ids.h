#pragma once
// The main window's command ids: the numbers its menus, toolbar buttons
// and accelerators carry, and that the enabling rules are keyed by.

namespace cmd {

// Sites menu and the document.
inline constexpr int kListOfSites = 32785;
inline constexpr int kNewSite = 57600;
inline constexpr int kOpenSite = 57601;
inline constexpr int kCloseSite = 57602;
inline constexpr int kSave = 57603;
inline constexpr int kSaveAs = 57604;
inline constexpr int kPrintSetup = 57606;
inline constexpr int kPrint = 57607;
inline constexpr int kPrintPreview = 57609;
inline constexpr int kRecentFirst = 57616;
inline constexpr int kRecentLast = 57631;
inline constexpr int kExit = 57665;
inline constexpr int kSearch = 55010;
inline constexpr int kAddUser = 32813;
inline constexpr int kDeleteUser = 32814;
inline constexpr int kChangePassword = 32815;
inline constexpr int kLoginAsDifferentUser = 32810;

// Edit menu.
inline constexpr int kCopy = 57634;
inline constexpr int kCut = 57635;
inline constexpr int kPaste = 57637;
inline constexpr int kUndo = 57643;

// View menu.
inline constexpr int kToolbar = 59392;
inline constexpr int kStatusBar = 59393;
inline constexpr int kNextTable = 32774;
inline constexpr int kPreviousTable = 32773;
inline constexpr int kMessagesWindow = 32789;
inline constexpr int kOptions = 32784;

// Communications menu.
inline constexpr int kLoginLogout = 32779;
inline constexpr int kUpdateLoginData = 42823;
inline constexpr int kDownload = 32780;
inline constexpr int kUpload = 32781;
inline constexpr int kDownloadTable = 42824;
inline constexpr int kUploadTable = 42825;
inline constexpr int kChangeSystemTime = 32809;
inline constexpr int kUpdateTimeOnLogout = 55012;
inline constexpr int kCustomizeZoneNames = 55000;
inline constexpr int kUploadCustomZoneNames = 55001;
inline constexpr int kPortAutoDetection = 32811;
inline constexpr int kCommunicationSettings = 55003;

// Advanced menu.
inline constexpr int kKeypilot = 55004;
inline constexpr int kServerMode = 55002;
inline constexpr int kBatchManager = 55005;
inline constexpr int kAutomaticDownload = 55006;
inline constexpr int kAccountDataForDownload = 55008;
inline constexpr int kSqlEnterpriseManager = 55009;
inline constexpr int kCheckDatabaseConsistency = 55011;
inline constexpr int kAdvancedSettings = 55007;

// Debug menu.
inline constexpr int kMemoryMap = 32787;
inline constexpr int kCommunicationsMonitor = 32788;
inline constexpr int kPrepareUpload = 32807;
inline constexpr int kRefreshTableValues = 32808;
inline constexpr int kMessageWalker = 42816;
inline constexpr int kMessageList = 42817;
inline constexpr int kFactoryParameters = 42830;

// Help menu.
inline constexpr int kHelpTopics = 57667;
inline constexpr int kAbout = 57664;
inline constexpr int kCatalogAndSerial = 42828;

// Toolbar only.
inline constexpr int kDeviceConfiguration = 42822;
inline constexpr int kStopDeviceCommand = 55023;
inline constexpr int kWalkTest = 55032;
inline constexpr int kLogoButton = 109;
// Ids with a handler that does nothing and no menu or toolbar item.
inline constexpr int kUnusedFirst = 42826;
inline constexpr int kUnusedSecond = 42827;

}  // namespace cmd
