#pragma once
// What the site model and the panel session call on windows and services
// that later subsystems build: the views of the open site, the memory map,
// the batch recorder, the sites store and the message layer's zone texts.
// The application object holds one pointer of each; a null pointer means
// the window or service does not exist, and the caller does without it.
// None of this may depend on a toolkit.

#include <cstdint>
#include <optional>
#include <string>

// The main window's views of the open site (tree view, table grid view,
// status bar).
class SiteViews {
public:
    virtual ~SiteViews() = default;
    // Whether the main window has its table grid view (with a window).
    virtual bool HasTableGrid() const = 0;
    // The grid's refresh of one cell (WM_TABLE_VALUE_CHANGED): cell_word
    // holds the record in the low 16 bits and the column in the high ones.
    virtual void OnTableValueChanged(int table_id, std::uint32_t cell_word) = 0;
    virtual void CommitTableEdit() = 0;
    // Rebuild the tree of tables (it may rewrite the document's display
    // order) and the grid's table tabs.
    virtual void FillTree() = 0;
    virtual void FillTableTabs() = 0;
    virtual void UpdateAllViews(int hint) = 0;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void ShowPanelState(int state) = 0;
    // The status bar's session icon (0 idle, 1 received, 2 sent, 3 logged
    // in, 5 resending) and its first pane (resend and error texts).
    virtual void SetStatusIcon(int /*icon*/) {}
    virtual void SetMessagePaneText(const std::string& /*text*/) {}
    // The main window closes once the session ended after an automatic run.
    virtual void RequestMainWindowClose() {}
    // Saves the site under a name the operator chooses (Save As): true when
    // it was saved, false when cancelled or refused; nothing when there is
    // nobody to ask (the site is then saved where it is).
    virtual std::optional<bool> SaveUnderChosenName() { return std::nullopt; }
    virtual void Beep(int /*frequency_hz*/, int /*duration_ms*/) {}
};

// The memory map window.
class MemoryMapView {
public:
    virtual ~MemoryMapView() = default;
    virtual bool IsVisible() const = 0;
    virtual void UpdateBytes(std::uint32_t address, std::uint32_t count) = 0;
    virtual void FillGrid() = 0;
};

// The batch manager's change recording.
class BatchChangeRecorder {
public:
    virtual ~BatchChangeRecorder() = default;
    virtual void AddChangeLine(const std::string& table_name, const std::string& column_name,
                               const std::string& record_text, const std::string& value) = 0;
};

// The sites store as the document's save sees it.
class SitesStore {
public:
    virtual ~SitesStore() = default;
    // Records the site in the store; false cancels the save.
    virtual bool SaveSite(const std::string& site_path) = 0;
    // After a SaveSite that agreed: whether the site file was written. The
    // store makes its record final, or takes it back for a file that was
    // not written; false when a written file's record could not be kept
    // (the operator was told), so the site stays modified.
    virtual bool SiteFileWritten(const std::string& /*site_path*/, bool /*written*/) { return true; }
    // Whether the application's database connection is open.
    virtual bool IsDatabaseConnected() const = 0;
};

// The older panels' message layer: zone locations and types and their names.
class ZoneTextSource {
public:
    virtual ~ZoneTextSource() = default;
    virtual void SetZoneLocationIndex(int zone_index, int location) = 0;
    virtual std::string GetLocationName(int location) const = 0;
    virtual void SetZoneTypeIndex(int zone_index, int type) = 0;
    virtual std::string GetZoneTypeName(int type) const = 0;
};

// The scheduler dialog of a schedule table's row.
class CTableDef;
class SchedulerEditor {
public:
    virtual ~SchedulerEditor() = default;
    virtual void EditSchedule(CTableDef* table, int row, const std::string& title, bool clock_12_hour) = 0;
};

// The document manager's file prompt, which saving under a new name uses:
// file_name holds the proposed name in and the chosen path out; true when
// the operator confirmed a file.
class FileNamePrompt {
public:
    virtual ~FileNamePrompt() = default;
    virtual bool DoPromptFileName(std::string& file_name, int title_id, unsigned flags, bool open_file_dialog) = 0;
};

struct SiteHooks {
    SiteViews* views = nullptr;
    MemoryMapView* memoryMap = nullptr;
    BatchChangeRecorder* batchRecorder = nullptr;
    SitesStore* sitesStore = nullptr;
    ZoneTextSource* zoneTexts = nullptr;
    SchedulerEditor* scheduler = nullptr;
    FileNamePrompt* docManager = nullptr;
};
