#pragma once
// The site document: the one open site (one customer account). It holds the
// site's panel model, the model's configuration tables with their values,
// the current table, the model's restricted areas and the custom zone
// names; it is saved as a site file (".tvx") with a lock companion beside
// it, and mirrored into the panel session's memory image. One document
// object lives for the whole run; a new, opened or closed site replaces its
// contents.

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/restricted_areas.h"
#include "model/table_def.h"
#include "model/zone_name_update.h"

class CTarvModel;
class ByteReader;

class CTarvDoc {
public:
    static constexpr int kDisplayOrderSize = 128;
    static constexpr const char* kUntitled = "Untitled";
    static constexpr const char* kSiteExtension = ".tvx";
    static constexpr std::uint32_t kSiteFileVersion = 6;
    // Versions 1 to 4 store no image length.
    static constexpr std::uint32_t kLegacyImageLength = 3072;

    CTarvDoc();
    // Releases the open site's lock.
    virtual ~CTarvDoc();
    CTarvDoc(const CTarvDoc&) = delete;
    CTarvDoc& operator=(const CTarvDoc&) = delete;

    // What the framework's document keeps.
    const std::string& GetTitle() const { return m_title; }
    void SetTitle(const std::string& title);
    const std::string& GetPathName() const { return m_pathName; }
    void SetPathName(const std::string& path) { m_pathName = path; }
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    // The save-changes question; false when the operator cancels (or a
    // save the operator asked for failed).
    bool SaveModified();

    // Framework operations.
    bool OnNewDocument();
    bool OnOpenDocument(const std::string& path);
    bool OnSaveDocument(const std::string& path);
    void DeleteContents();
    // The program closes: the open site is released without rebuilding.
    void OnCloseDocument();

    // The site file: the bytes of the open site, and reading them into it.
    // Reading refuses (false, after a message) a file it cannot take whole.
    std::string StoreSiteFile() const;
    bool LoadSiteFile(std::string_view bytes, const std::string& path);

    // Lookups and selection.
    int GetTableCount() const { return static_cast<int>(m_tables.size()); }
    CTableDef* GetTable(int index);
    const CTableDef* GetTable(int index) const;
    CTableDef* GetTableById(int table_id);
    const CTableDef* GetTableById(int table_id) const;
    int GetTableIndexById(int table_id) const;
    CTableDef* GetTableByName(const std::string& name);
    int SelectTable(int index);
    int GetCurrentTableIndex() const { return m_currentTable; }
    std::uint32_t GetTablesEndAddress() const { return m_tablesEnd; }
    std::uint32_t GetRestrictedEndAddress() const { return m_restrictedEnd; }
    int GetFirstNavigableTable() const { return m_firstNavigable; }
    int GetLastNavigableTable() const { return m_lastNavigable; }
    void RefreshViews();
    bool IsDualSectorModel() const;

    // Model and contents.
    CTarvModel* GetModel() const { return m_model; }
    void SetModel(CTarvModel* model) { m_model = model; }
    void SetupModel(bool start_fresh);
    bool LoadTables(const std::string& model_file_name);
    bool NewFromTemplate();
    // The model's template site in the home folder's template folder (it
    // need not exist); empty when the model names none that may be used.
    std::string TemplatePath() const;
    int GetModelFileVersion() const { return m_modelFileVersion; }
    const std::string& GetModelName() const { return m_modelName; }
    int GetSiteFileVersion() const { return m_siteFileVersion; }
    CRestrictedAreas& GetRestrictedAreas() { return m_restrictedAreas; }
    const CRestrictedAreas& GetRestrictedAreas() const { return m_restrictedAreas; }
    CZoneNameUpdate& GetZoneNames() { return m_zoneNames; }
    const CZoneNameUpdate& GetZoneNames() const { return m_zoneNames; }

    // Commands.
    void OnNextTable() { StepTable(+1); }
    void OnPreviousTable() { StepTable(-1); }
    bool CanNextTable() const { return m_orderPosition + 1 < GetTableCount(); }
    bool CanPreviousTable() const { return m_currentTable - 1 >= m_firstNavigable; }
    void OnCloseSite();

    // Lock companion.
    static std::string GetLockFileName(const std::string& site_path);
    static void WriteLockFile(const std::string& site_path);
    static void DeleteLockFile(const std::string& site_path);
    static bool CheckLockFile(const std::string& site_path);
    // One tick of the session's one-second timer.
    void RefreshLockFile();
    // Sites in a folder named "template" (any letter case) are never locked.
    static bool IsInTemplateFolder(const std::string& path);
    // Whether a path ends in the site extension, in any letter case.
    static bool HasSiteExtension(const std::string& path);

    // The tree view's order of tables (table indexes).
    std::array<int, kDisplayOrderSize> m_tableOrder{};
    int m_orderPosition = 0;
    bool m_closing = false;

private:
    void StepTable(int step);
    void ResetDisplayOrder();
    bool ReadTables(ByteReader& in, const std::string& model_file_name);
    bool ReportDamagedSite(const std::string& path);
    // The whole image as a new site of the open model starts: the cells'
    // defaults, and the template's stored image over them (left out when
    // the file being read is the template: its image goes over it anyway).
    void StartNewSiteImage(std::string_view file_being_read);
    // Keeps the image a fresh setup just built, so that the read of a site
    // file that follows need not build it again.
    void KeepNewSiteImage(std::span<const std::uint8_t> image);
    // Whether the image still holds what a fresh setup of the open model
    // built (nothing wrote to it since).
    bool HoldsKeptNewSiteImage(std::span<const std::uint8_t> image) const;
    void ForgetNewSiteImage();
    void BecomeUntitled();
    bool CanSaveUntitled() const;
    std::string ResolveOpenPath(const std::string& path) const;

    CTarvModel* m_model = nullptr;
    CRestrictedAreas m_restrictedAreas;
    std::int32_t m_modelFileVersion = 0;
    CZoneNameUpdate m_zoneNames;
    std::string m_modelName;
    std::vector<CTableDef> m_tables;
    int m_currentTable = 0;
    std::int32_t m_siteFileVersion = 0;
    std::uint32_t m_tablesEnd = 0;
    std::uint32_t m_restrictedEnd = 0;
    int m_firstNavigable = -1;
    int m_lastNavigable = 0;
    int m_lockRefreshCounter = 0;
    // The image of a new site as the last fresh setup built it, with the
    // model it was built for; empty when there is none to trust.
    std::vector<std::uint8_t> m_newSiteImage;
    const CTarvModel* m_newSiteImageModel = nullptr;
    std::uint32_t m_newSiteImageKey = 0;

    std::string m_title;
    std::string m_pathName;
    bool m_modified = false;
    bool m_inSetTitle = false;
};

// The open site document and its model of the running context; null without
// them. A controller asks the application it holds (CTarvApp::GetDocument).
CTarvDoc* GetOpenDocument();
const CTarvModel* GetOpenModel();
// The open model's type, -1 without a document or model.
int GetOpenModelType();
