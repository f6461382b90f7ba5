#pragma once
// The Session menu's Login, from the link to the established session, as
// both the main window's command and the panel driver run it: the link of
// the current communication mode is opened with the session's login, the
// session is awaited (60 s), and a newer panel's protocol generation is
// set and then asked of the panel (unless "QuickLogin"), so that transfers
// reach the tables above 0xFFFF and the device tables. The download code
// is the caller's to set first.

class AppContext;

struct PanelLoginResult {
    enum class Outcome {
        LoggedIn,
        NoLink,       // the link could not be opened (CComDlg::lastLinkError says why)
        NotLoggedIn,  // the panel refused or never answered within the wait
    };
    Outcome outcome = Outcome::NotLoggedIn;
};

class PanelLogin {
public:
    static constexpr int kLoginWait_ms = 60000;
    // The version query's wait: 100 steps of a second while a command runs.
    static constexpr int kVersionWait_ms = 100000;

    static PanelLoginResult Run(AppContext& context);
    // Step after the session is up, on its own: the protocol generation of
    // a newer panel (type 7 and above).
    static void LearnProtocolGeneration(AppContext& context);
};
