/*
 * Keeps a second copy of the image bytes that the grid shows, so that a refresh can tell which
 * cells differ from what was on screen. FillGrid sizes and loads that copy and clears the marks;
 * UpdateBytes then brings ranges of it up to date, and cell lookups read the copy instead of the
 * image. Edits and uploads change the image first and refresh the copy afterwards. Downloads take
 * their byte from the image, so an edit has to be stored before it is sent.
 */
#include "editing/mem_map.h"

#include <cstdlib>

#include "editing/factory_memory_tools.h"
#include "model/app_services.h"
#include "model/memory_image.h"
#include "panel/panel.h"
#include "panel/panel_frame.h"
#include "platform/presenter.h"
#include "platform/text.h"

CMemMap::CMemMap(CPanel& panel, AppServices& services, FactoryMemoryTools& tools, MemMapEnvironment environment)
    : m_panel(panel), m_services(services), m_tools(tools), m_environment(std::move(environment)) {}

void CMemMap::SetVisible(bool visible) {
    // Only the change from hidden to shown refills; a repeated true leaves the grid and its change
    // marks alone.
    const bool showing = visible && !m_visible;
    m_visible = visible;
    if (showing) FillGrid();
}

void CMemMap::FillGrid() {
    m_size = m_environment.mapSize ? m_environment.mapSize() : 3072;
    // Only whole rows are shown: a size of 3072 gives 192 rows of 16, but 307 rows of 10, leaving
    // out the last two bytes.
    const std::uint32_t shown = static_cast<std::uint32_t>(DataRows()) * static_cast<std::uint32_t>(RowWidth());
    const std::vector<std::uint8_t> bytes = m_panel.Image().Read(0, shown);
    // Zeroed first, so cells beyond a short read show 00.
    m_shown.assign(shown, 0);
    std::copy(bytes.begin(), bytes.end(), m_shown.begin());
    m_changed.assign(shown, false);
    gridFilled.notify();
}

void CMemMap::UpdateBytes(std::uint32_t address, std::uint32_t count) {
    bool any = false;
    // Subtracting avoids overflow in address + count near the top of the range; the size test
    // clips to the shown cells.
    for (std::uint32_t a = address; a - address < count && a < m_shown.size(); ++a) {
        const std::uint8_t now = m_panel.Image().Byte(a);
        // Compare before overwriting: a second update with the same value removes the mark.
        m_changed[a] = now != m_shown[a];
        m_shown[a] = now;
        any = true;
    }
    if (any) bytesChanged.notify(address, count);
}

std::string CMemMap::ColumnHeading(int column) const {
    if (column <= 0) return "Addr.";
    return platform::format(m_mode == ViewMode::Hexadecimal ? "%02X" : "%02d", column - 1);
}

std::string CMemMap::RowHeading(int row) const {
    const unsigned first = static_cast<unsigned>(row - 1) * static_cast<unsigned>(RowWidth());
    return platform::format(m_mode == ViewMode::Hexadecimal ? "%05X" : "%05d", first);
}

std::uint32_t CMemMap::AddressOf(int row, int column) const {
    return static_cast<std::uint32_t>((row - 1) * RowWidth() + column - 1);
}

// The inverse of AddressOf: with 16 a row, address 35 gives row 3, column 4. On false, row and
// column stay untouched.
bool CMemMap::CellOf(std::uint32_t address, int& row, int& column) const {
    if (address >= m_shown.size()) return false;
    row = static_cast<int>(address / static_cast<std::uint32_t>(RowWidth())) + 1;
    column = static_cast<int>(address % static_cast<std::uint32_t>(RowWidth())) + 1;
    return true;
}

std::string CMemMap::CellText(int row, int column) const {
    const std::uint32_t address = AddressOf(row, column);
    if (row < 1 || column < 1 || address >= m_shown.size()) return {};
    return platform::format("%02X", m_shown[address]);
}

bool CMemMap::IsCellChanged(int row, int column) const {
    const std::uint32_t address = AddressOf(row, column);
    return row >= 1 && column >= 1 && address < m_changed.size() && m_changed[address];
}

void CMemMap::ToggleViewMode() {
    m_mode = m_mode == ViewMode::Hexadecimal ? ViewMode::Decimal : ViewMode::Hexadecimal;
    // The row width decides how many bytes fit in whole rows, so the copy must be rebuilt; this
    // also drops the change marks.
    FillGrid();
}

bool CMemMap::CanEdit() const { return m_environment.canUseFactoryTools && m_environment.canUseFactoryTools(); }

void CMemMap::CommitEdit(std::uint32_t address, const std::string& text) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text.c_str(), &end, 16);
    // The whole text must parse: "1FF" stores FF, while "1G" stores 0.
    const std::uint8_t byte = end && *end == '\0' && !text.empty() ? static_cast<std::uint8_t>(value & 0xFF) : 0;
    m_panel.Image().Write(address, {byte});
    UpdateBytes(address, 1);
    m_panel.LoadTablesFromImage();
    if (m_services.settings.GetSetting("Settings", "Auto Send", "0") == "1") DownloadByte(address);
    m_currentAddress = 0;
}

bool CMemMap::CanDownloadByte() const {
    const std::uint32_t flags = m_panel.GetSessionFlags();
    return (flags & CPanel::kLoggedIn) && !(flags & CPanel::kTransferBits);
}

bool CMemMap::DownloadByte(std::uint32_t address) {
    if (address == 0 || !CanDownloadByte()) return false;
    const std::uint32_t grade = m_environment.modelGrade ? m_environment.modelGrade() : 1;
    const std::uint8_t opcode = grade <= 1 ? panel_op::WriteBase + 1 : panel_op::ByteWrite;
    return m_panel.SendMemoryMessage(opcode, address, {m_panel.Image().Byte(address)});
}

bool CMemMap::UploadByte(std::uint32_t address) {
    if (!CanUploadByte()) return false;
    const bool read = m_panel.ReadMemory(address, 8);
    // Runs after a successful read only, and clips the 8 bytes at the grid's end.
    if (read) UpdateBytes(address, 8);
    m_panel.CloseProgress();
    return read;
}

bool CMemMap::FullUpload(bool up_to_1ffff) {
    bool read = m_panel.UploadRange(1, 0xFFFE, "");
    // The second range is tried only if the first succeeded.
    if (read && up_to_1ffff) read = m_panel.UploadRange(0x10000, 0xFFFE, "");
    if (read) FillGrid();
    m_services.messages.ShowMessage(read ? "Upload finished" : "Upload not finished", platform::mb::Ok);
    m_panel.CloseProgress();
    return read;
}

bool CMemMap::SaveImageAs(const std::string& file_name) { return m_tools.SaveImageAsHex(file_name); }
