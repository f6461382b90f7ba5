#pragma once
// The memory map window's controller: the panel memory image as a grid of
// byte values, 16 a row (hexadecimal view) or 10 a row (decimal view), with
// in-place byte edits, single bytes sent to or read from the panel, the
// whole memory read, and the image saved as an Intel HEX file. The panel
// session keeps it current through MemoryMapView. CMemMapView shows it.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "model/site_hooks.h"
#include "platform/signal.h"

class CPanel;
class FactoryMemoryTools;
struct AppServices;

// What the window asks of the program around it.
struct MemMapEnvironment {
    // The extent of the site's memory the operator may see.
    std::function<std::uint32_t()> mapSize;
    // The main frame's factory-tools test (byte reads and edits).
    std::function<bool()> canUseFactoryTools;
    // The open site's model flag word (1 without a site).
    std::function<std::uint32_t()> modelGrade;
};

class CMemMap : public MemoryMapView {
public:
    enum class ViewMode { Hexadecimal, Decimal };

    CMemMap(CPanel& panel, AppServices& services, FactoryMemoryTools& tools, MemMapEnvironment environment);

    // ---- MemoryMapView ----
    bool IsVisible() const override { return m_visible; }
    // Shows the image's bytes of the range again; a byte whose text changed
    // is marked (the changed colour), one that did not is unmarked.
    void UpdateBytes(std::uint32_t address, std::uint32_t count) override;
    // Rebuilds the whole grid from the image.
    void FillGrid() override;

    // Shown or hidden by the view; showing refills the grid.
    void SetVisible(bool visible);

    // ---- The grid: row 0 and column 0 are the headings ----
    ViewMode GetViewMode() const { return m_mode; }
    int RowWidth() const { return m_mode == ViewMode::Hexadecimal ? 16 : 10; }
    // Data rows (whole rows below the map size) and data columns.
    int DataRows() const { return static_cast<int>(m_size / static_cast<std::uint32_t>(RowWidth())); }
    int DataColumns() const { return RowWidth(); }
    std::uint32_t MapSize() const { return m_size; }
    // row and column from 1; the heading texts and the byte texts.
    std::string ColumnHeading(int column) const;
    std::string RowHeading(int row) const;
    std::string CellText(int row, int column) const;
    bool IsCellChanged(int row, int column) const;
    std::uint32_t AddressOf(int row, int column) const;
    // The cell of an address (row, column from 1); false when not shown.
    bool CellOf(std::uint32_t address, int& row, int& column) const;

    // ---- The operator's commands ----
    void SetCurrentAddress(std::uint32_t address) { m_currentAddress = address; }
    std::uint32_t GetCurrentAddress() const { return m_currentAddress; }
    // F3: the other view, refilled.
    void ToggleViewMode();
    // Whether a cell may be edited (the factory-tools test).
    bool CanEdit() const;
    // A committed edit of the byte at an address: the text read as a
    // hexadecimal number (unreadable text gives 0), its low byte stored
    // into the image, the site's tables refreshed, and sent when "Auto
    // Send" is on.
    void CommitEdit(std::uint32_t address, const std::string& text);
    bool CanDownloadByte() const;
    bool CanUploadByte() const { return CanEdit(); }
    // Sends the image byte (not at address 0, only in a session without a
    // transfer); the reply is not waited for.
    bool DownloadByte(std::uint32_t address);
    // Reads 8 bytes from the address into the image and the grid.
    bool UploadByte(std::uint32_t address);
    // Reads the memory up to 0xFFFF, or up to 0x1FFFF, and tells the result.
    bool FullUpload(bool up_to_1ffff);
    // Saves the image as an Intel HEX file (an empty name generates one).
    bool SaveImageAs(const std::string& file_name);

    // The whole grid changed (rows, columns, headings).
    platform::Signal<> gridFilled;
    // Bytes of a range changed their texts or marks.
    platform::Signal<std::uint32_t, std::uint32_t> bytesChanged;

private:
    CPanel& m_panel;
    AppServices& m_services;
    FactoryMemoryTools& m_tools;
    MemMapEnvironment m_environment;
    ViewMode m_mode = ViewMode::Hexadecimal;
    bool m_visible = false;
    std::uint32_t m_size = 0;
    std::uint32_t m_currentAddress = 0;
    std::vector<std::uint8_t> m_shown;  // the byte each shown cell holds
    std::vector<bool> m_changed;
};
