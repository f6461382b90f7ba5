#pragma once
// The New Site dialog as a controller: a new site starts online, by logging
// in to the customer's panel with its download code so that the panel gives
// the model and the memory, or offline, from a model of the catalogue. Two
// pages: CWorkOnlineTab and CWorkOfflineTab. The caller reads the tab in
// front and, offline, the chosen model. Its Qt view is CNewSiteDlgView.

#include <functional>
#include <string>
#include <vector>

#include "model/app_services.h"
#include "platform/signal.h"

class CComDlg;
class CNewSiteDlg;
class CPanel;
class FieldConversion;
class CTarvApp;
class CTarvModel;

namespace platform {
class Loop;
}

// Whether the logged-in operator has a right (a UserRightId).
using OperatorRightCheck = std::function<bool(int right_id)>;

// What the New Site dialog uses of the program around it; the running
// program's come from its context (NewSiteServicesOf, sites/sites_services.h).
struct NewSiteServices {
    AppServices app;
    platform::Loop& loop;
    // The panel session the online page logs in with.
    CPanel& panel;
    // The link: its working mode, the port detection and the connection.
    CComDlg& link;
    // Converts the typed download code by its field kind.
    const FieldConversion& fields;
    // The open site, the model catalogue, the login options and the
    // protocol version the login finds.
    CTarvApp& tarvApp;
    OperatorRightCheck hasRight;
};

class CNewSitePage {
public:
    explicit CNewSitePage(const NewSiteServices& services) : m_services(services) {}
    virtual ~CNewSitePage() = default;
    void SetOwner(CNewSiteDlg* owner) { m_owner = owner; }
    CNewSiteDlg* GetOwner() const { return m_owner; }
    // Something the page's window shows changed.
    platform::Signal<> changed;

protected:
    const NewSiteServices& m_services;
    CNewSiteDlg* m_owner = nullptr;
};

class CWorkOnlineTab : public CNewSitePage {
public:
    static constexpr std::size_t kCodeLength = 4;
    // How long the login may take once the link is open (100 waits of
    // 100 ms), and the protocol-version query after it (250 waits).
    static constexpr int kLoginWait_ms = 100 * 100;
    static constexpr int kVersionWait_ms = 250 * 100;
    static constexpr int kAfterDetection_ms = 500;

    using CNewSitePage::CNewSitePage;
    void OnInitDialog();
    // Enables the fields and Login by the communication mode of the channel.
    void UpdateControls();
    // The page's fields into the open site (and the panel session's code).
    void ApplyToDocument(bool with_comm_mode);
    // Connects and logs in; the dialog closes with OK when the session is in.
    void OnLogin();
    void OnOptions();

    void SetPhone(const std::string& text);
    void SetCode(const std::string& text);
    void SetAutoDetect(bool checked);
    const std::string& GetPhone() const { return m_phone; }
    const std::string& GetCode() const { return m_code; }
    bool IsAutoDetect() const { return m_autoDetect; }
    bool IsPhoneEnabled() const { return m_phoneEnabled; }
    bool IsAutoDetectEnabled() const { return m_autoDetectEnabled; }
    bool IsLoginEnabled() const { return m_loginEnabled; }
    bool IsOptionsEnabled() const { return m_optionsEnabled; }

    // The windows around the page: the options sheet on its Communications
    // page, and the serial port auto-detection (true when it found a port;
    // by default the communications window's own detection runs).
    void SetOptionsRunner(std::function<void()> run) { m_runOptions = std::move(run); }
    void SetAutoDetection(std::function<bool()> detect) { m_detectPort = std::move(detect); }

private:
    int WorkingMode() const;

    std::string m_phone;
    std::string m_code;
    bool m_autoDetect = false;
    bool m_phoneEnabled = true;
    bool m_autoDetectEnabled = true;
    bool m_loginEnabled = false;
    bool m_optionsEnabled = false;
    std::function<void()> m_runOptions;
    std::function<bool()> m_detectPort;
};

class CWorkOfflineTab : public CNewSitePage {
public:
    struct ModelRow {
        std::string name;
        CTarvModel* model = nullptr;
    };

    using CNewSitePage::CNewSitePage;

    void OnInitDialog();
    void FillModelList(bool no_preselection);
    // The operator selected a row (-1: none).
    void SelectRow(int row);
    void OnDoubleClick(int row);
    void OnOk();
    void OnCancel();
    void OnRemove();
    void OnLoad();

    const std::vector<ModelRow>& Rows() const { return m_rows; }
    int GetSelectedRow() const { return m_selectedRow; }
    CTarvModel* GetSelectedModel() const { return m_selectedModel; }
    bool IsRemoveEnabled() const { return m_rows.size() >= 2; }

private:
    std::vector<ModelRow> m_rows;
    CTarvModel* m_selectedModel = nullptr;
    int m_selectedRow = -1;
};

class CNewSiteDlg {
public:
    enum Tab { kOnline = 0, kOffline = 1 };
    enum CloseCode { kCloseOk = 1, kCloseCancel = 2 };

    // Options on the online page opens the communication settings, which
    // need the right the main window's communication settings need
    // (services.hasRight).
    explicit CNewSiteDlg(NewSiteServices services);
    CNewSiteDlg(const CNewSiteDlg&) = delete;
    CNewSiteDlg& operator=(const CNewSiteDlg&) = delete;

    void SetActiveTab(int tab);
    void EnableTabSwitch(bool enable) { m_tabSwitch = enable; }
    bool IsTabSwitchEnabled() const { return m_tabSwitch; }
    int GetActiveTab() const { return m_activeTab; }
    // The offline tab's model when that tab is in front, else none.
    CTarvModel* GetSelectedModel() const;
    CNewSitePage* GetPage(int index);
    CWorkOnlineTab& Online() { return m_online; }
    CWorkOfflineTab& Offline() { return m_offline; }

    void OnInitDialog();
    // The operator chose another tab (ignored while switching is off).
    void OnTabChanged(int tab);
    void OnOk();
    // Gives the panel session back the site origin it had at the start.
    void OnCancel();
    const std::string& GetCaption() const { return m_caption; }

    // The tab in front or the caption changed.
    platform::Signal<> changed;
    // The controller ends the dialog (CloseCode).
    platform::Signal<int> closeRequested;

private:
    NewSiteServices m_services;
    CWorkOnlineTab m_online;
    CWorkOfflineTab m_offline;
    int m_activeTab = kOnline;
    int m_siteOriginAtStart = -1;
    bool m_tabSwitch = true;
    std::string m_caption = "New Site";
};
