#pragma once
// The panel session as the site model sees it: the panel memory image the
// open site's tables map onto (one byte per panel address), the marks of a
// site changed since it was saved or downloaded, the arming state the panel
// reported, and the refreshes between the tables and the image. The panel
// session (CPanel) is the one; the application context holds it
// (theSitePanel()).

#include <cstddef>
#include <cstdint>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "model/memory_image.h"

class CTableDef;

class SitePanel {
public:
    static constexpr std::size_t kImageSize = 0x3FFFE;

    SitePanel() = default;
    virtual ~SitePanel() = default;
    SitePanel(const SitePanel&) = delete;
    SitePanel& operator=(const SitePanel&) = delete;

    int GetPanelState() const { return m_panelState; }
    void SetPanelState(int state) { m_panelState = state; }
    // Home or Away.
    bool IsPanelArmed() const { return m_panelState == 4 || m_panelState == 5; }

    // The open site's tables from the image.
    virtual void LoadTablesFromImage() = 0;
    // The image from the tables (table_position -1: every table).
    virtual void RebuildImage(int table_position) = 0;
    // Clears the whole image and writes the cells of the given tables into
    // it without sending.
    virtual void RebuildImageFrom(const std::vector<CTableDef*>& tables) = 0;
    // The document's custom zone names into the zone tables.
    virtual void ApplyZoneNamesToTables() = 0;
    // 0 time format (0: 12-hour), 1 date format (0: month first, 1: day first).
    virtual int GetTimeDateFormat(int which) const = 0;
    // Newer panels: enrolled or pre-enrolled by the device data; older
    // panels: by the table shown in the grid.
    virtual bool IsDeviceEnrolled(std::uint16_t type, std::uint16_t index) const = 0;

    MemoryImage& Image() { return m_image; }
    const MemoryImage& Image() const { return m_image; }

    // Changed since it was saved (the save question).
    void MarkSiteChanged() { m_siteChanged = true; }
    void ClearSiteChanged() { m_siteChanged = false; }
    bool IsSiteChanged() const { return m_siteChanged; }
    // Changed since the panel last took the whole site (warning 32829).
    void SetChangedNotDownloaded(bool changed) { m_changedNotDownloaded = changed; }
    bool IsChangedNotDownloaded() const { return m_changedNotDownloaded; }
    // The panel's memory was read into the image this session.
    void SetUploaded(bool uploaded) { m_uploaded = uploaded; }
    bool IsUploaded() const { return m_uploaded; }
    // The names of the sites the sites store lists.
    void SetKnownSiteNames(std::vector<std::string> names) { m_knownSiteNames = std::move(names); }
    void AddKnownSiteName(std::string name) { m_knownSiteNames.push_back(std::move(name)); }
    // Forgets the first entry of the name, if any.
    void RemoveKnownSiteName(const std::string& name) {
        if (auto found = std::find(m_knownSiteNames.begin(), m_knownSiteNames.end(), name);
            found != m_knownSiteNames.end())
            m_knownSiteNames.erase(found);
    }
    const std::vector<std::string>& KnownSiteNames() const { return m_knownSiteNames; }

protected:
    int m_panelState = -1;

private:
    MemoryImage m_image{kImageSize};
    bool m_siteChanged = false;
    bool m_changedNotDownloaded = false;
    bool m_uploaded = false;
    std::vector<std::string> m_knownSiteNames;
};
