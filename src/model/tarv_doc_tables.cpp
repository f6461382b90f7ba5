// Building the document's tables and restricted areas from the site
// model's definition file.

#include "model/byte_stream.h"
#include "model/service.h"
#include "model/site_hooks.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "model/tdf_records.h"
#include "platform/files.h"
#include "registry/app_context.h"

namespace {

// The least bytes a table and a column record take, to check a count
// before anything is allocated for it.
constexpr std::size_t kMinTableRecordBytes = 32;
constexpr std::size_t kMinColumnRecordBytes = 38;
// Rows are not stored in the file; their counts must stay within what a
// panel memory can describe.
constexpr std::uint32_t kMaxRowsPerTable = 0x10000;
constexpr std::size_t kMaxCellsPerSite = 2'000'000;
// Every row costs memory of its own, with or without cells.
constexpr std::size_t kMaxRowsPerSite = 200'000;
// No panel field is larger than this; a larger one means a damaged file (and
// would cost time and memory out of all proportion in every cell).
constexpr std::uint32_t kMaxCellBits = 8 * 1024;

// Whether every cell of a column lies inside the panel memory image.
bool ColumnFitsImage(const TdfColumnRecord& column, std::uint32_t row_count) {
    if (column.bitWidth > kMaxCellBits) return false;
    if (column.address == 0) return true;  // cells kept only in the site file
    const std::uint64_t cell_bytes = std::max<std::uint64_t>(1, (column.bitWidth + 7) / 8);
    const std::uint64_t rows_after_first = row_count > 0 ? row_count - 1 : 0;
    const std::uint64_t end =
        std::uint64_t{column.address} + std::uint64_t{column.rowStep} * rows_after_first + cell_bytes;
    return end <= SitePanel::kImageSize;
}

}  // namespace

bool CTarvDoc::LoadTables(const std::string& model_file_name) {
    if (!m_tables.empty()) {
        theService().ShowMessageById(32833);
        return false;
    }
    const std::filesystem::path home = theApp().m_strHomeDir;
    std::filesystem::path path = home / model_file_name;
    if (auto found = platform::findEntryIgnoringCase(home, model_file_name)) path = *found;
    auto bytes = platform::readFile(path, kMaxModelFileBytes);
    if (!bytes) return false;
    ByteReader in(*bytes);
    if (!ReadTables(in, model_file_name)) {
        m_tables.clear();
        m_restrictedAreas.Clear();
        m_tablesEnd = 0;
        m_restrictedEnd = 0;
        m_firstNavigable = -1;
        m_lastNavigable = 0;
        ResetDisplayOrder();
        return false;
    }
    ResetDisplayOrder();
    return true;
}

bool CTarvDoc::ReadTables(ByteReader& in, const std::string& model_file_name) {
    auto damaged = [&]() {
        theService().ShowMessageById(36103, {model_file_name});
        return false;
    };
    const int code_page = theService().GetLegacyCodePage();
    m_modelFileVersion = in.ReadI32();
    CTarvModel header;
    header.ReadHeader(&in, m_modelFileVersion, code_page);
    theApp().SetStatusText(header.name);
    m_modelName = header.name;

    const std::int32_t table_count = in.ReadI32();
    if (in.Failed()) return damaged();
    if (table_count <= 0) {
        theService().ShowMessageById(32834);
        return false;
    }
    if (static_cast<std::size_t>(table_count) > in.Remaining() / kMinTableRecordBytes) return damaged();
    m_tables.clear();
    m_tables.resize(static_cast<std::size_t>(table_count));
    m_tablesEnd = 0;
    m_restrictedEnd = 0;
    m_firstNavigable = -1;
    m_lastNavigable = 0;

    std::size_t cells = 0;
    std::size_t rows = 0;
    for (int i = 0; i < table_count; ++i) {
        CTableDef& table = m_tables[static_cast<std::size_t>(i)];
        TdfTableRecord record;
        ReadTdfTableRecord(in, m_modelFileVersion, code_page, record);
        if (in.Failed() || record.columnCount > in.Remaining() / kMinColumnRecordBytes ||
            record.rowCount > kMaxRowsPerTable)
            return damaged();
        cells += static_cast<std::size_t>(record.columnCount) * record.rowCount;
        rows += record.rowCount;
        if (cells > kMaxCellsPerSite || rows > kMaxRowsPerSite) return damaged();
        table.InitFromRecord(record);
        for (std::uint32_t c = 0; c < record.columnCount; ++c) {
            TdfColumnRecord column;
            ReadTdfColumnRecord(in, m_modelFileVersion, code_page, column);
            if (in.Failed() || !ColumnFitsImage(column, record.rowCount)) return damaged();
            table.AddHeading(column);
        }
        for (std::uint32_t r = 0; r < record.rowCount; ++r) table.AddRow(static_cast<int>(record.columnCount));
        if (table.IsNavigable()) {
            m_lastNavigable = i;
            if (m_firstNavigable < 0) m_firstNavigable = i;
        }
        m_tablesEnd = std::max(m_tablesEnd, table.GetMaxAddress());
    }

    m_restrictedAreas.Clear();
    if (TdfVersion::HasAreaPairs(m_modelFileVersion)) {
        const std::uint32_t count = in.ReadU32();
        if (in.Failed() || count > in.Remaining() / 8 || count > CRestrictedAreasBase::kMaxAreas) return damaged();
        for (std::uint32_t i = 0; i < count; ++i) {
            const std::uint32_t start = in.ReadU32();
            const std::uint32_t end = in.ReadU32();
            m_restrictedAreas.Add(start, end, 0);
        }
    } else if (!m_restrictedAreas.Read(in)) {
        return damaged();
    }
    if (in.Failed()) return damaged();
    m_restrictedEnd = m_restrictedAreas.GetHighestEnd();
    return true;
}
