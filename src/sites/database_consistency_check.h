#pragma once
// The database consistency check as a controller: every site file (".tvx")
// of a folder tree should have one row in PanelSite, keyed by its account
// (the file's name without extension), and every row should name an
// existing file. The check walks the tree, registers files without a row,
// follows files that moved, stops at files and rows that contradict each
// other, and at the end removes rows whose file is gone. Each event is
// written at the top of its list. Its Qt view is
// CDatabaseConsistencyCheckView.
//
// It leaves alone what others hold: a site file whose lock companion is
// another running instance's keeps its lock and is not opened; a file
// without a row gets its row from the file as it is, and no site file is
// ever written; a row that names another existing site file is deleted only
// when the operator says so.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal.h"
#include "sites/folder_walk.h"
#include "sites/sites_services.h"

class CSQLConnection;

class ConsistencyCheckPrompts {
public:
    virtual ~ConsistencyCheckPrompts() = default;
    // The folder browser; nothing when cancelled.
    virtual std::optional<std::string> BrowseFolder(const std::string& title, const std::string& initial) = 0;
};

class CDatabaseConsistencyCheck {
public:
    enum CloseCode { kCloseCancel = 2 };
    // How long the check lets the window work between its steps (the
    // operator's Cancel comes in then).
    static constexpr int kPumpPerFolder_ms = 20;
    static constexpr int kPumpPerChange_ms = 20;
    static constexpr const char* kSeparator = "****************************";

    // On the services' connection.
    explicit CDatabaseConsistencyCheck(SitesServices services);

    void SetPrompts(ConsistencyCheckPrompts* prompts) { m_prompts = prompts; }
    void OnInitDialog();
    // Start: the operator picks the root folder, then the check runs.
    void OnStart();
    // While a check runs it stops at its next step; otherwise the dialog closes.
    void OnCancel();

    // The steps, each 1 done or 0 stopped.
    int WalkFolder(const std::string& folder);
    int CheckFolderFiles(const std::string& folder);
    int PurgeMissingFiles();
    // Runs the check on a root folder without asking for it.
    void Run(const std::string& root);

    const std::vector<std::string>& Lines() const { return m_lines; }
    bool IsRunning() const { return m_running; }
    bool IsStartEnabled() const { return m_startEnabled; }
    const std::string& GetCaption() const { return m_caption; }
    const std::string& GetStartText() const { return m_startText; }
    const std::string& GetCancelText() const { return m_cancelText; }

    // The list, the running state or a text changed.
    platform::Signal<> changed;
    platform::Signal<int> closeRequested;

private:
    struct Row {
        std::string account;  // as stored
        std::string path;     // as stored
    };
    void InsertBlock(const std::vector<std::string>& lines);
    void Pump(int duration_ms);
    void ShowBlock(int text_id, std::vector<std::string> lines);
    bool RegisterFile(const std::string& path);
    std::string Q(const std::string& name) const;
    bool PrepareDocument();
    void RestoreDocument();

    SitesServices m_services;
    CSQLConnection* m_connection = nullptr;
    ConsistencyCheckPrompts* m_prompts = nullptr;
    std::vector<std::string> m_lines;  // the top first
    bool m_running = false;
    bool m_startEnabled = true;
    std::string m_caption = "Chekc Database Consistency ";
    std::string m_startText = "Start";
    std::string m_cancelText = "Cancel";
    sites_walk::VisitedFolders m_visited;
    // The site the document held before the check opened files into it.
    std::string m_documentPath;
    bool m_documentReplaced = false;
};
