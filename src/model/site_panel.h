#pragma once
// The panel session as the site model sees it: the panel memory image the
// open site's tables map onto (one byte per panel address), the marks of a
// site changed since it was saved or downloaded, the arming state the panel
// reported, and the refreshes between the tables and the image. The panel
// session (CPanel) is the one; the application context holds it
// (theSitePanel()).

#include <cstddef>
#include <cstdint>
#include <string>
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

    bool siteChanged = false;
    bool changedNotDownloaded = false;
    std::vector<std::string> knownSiteNames;
    bool m_bUploaded = false;

protected:
    int m_panelState = -1;

private:
    MemoryImage m_image{kImageSize};
};
