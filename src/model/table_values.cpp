// The values of a table in a site file: one text per cell, row by row, with
// the access-code cells scrambled.

#include "model/byte_stream.h"
#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/table_def.h"
#include "platform/codepage.h"
#include "platform/presenter.h"

namespace {

// Both ends belong to the range, so it covers seven addresses.
constexpr std::uint32_t kFirstCodeAddress = 522;
constexpr std::uint32_t kLastCodeAddress = 528;
constexpr int kObsoleteModeTextId = 43581;

// Works on its own copy, character by character, so the length stays the same and the table's cell
// is untouched.
std::string Scrambled(std::string text, bool scramble) {
    CService& service = theService();
    for (char& c : text) c = scramble ? service.ScrambleCodeChar(c) : service.DescrambleCodeChar(c);
    return text;
}

}  // namespace

// Flag and address must both fit. The address depends on the row, so within one column some rows
// can be code cells and others not.
bool CTableDef::IsCodeCell(int row, int column) const {
    const CTblHeading* heading = GetHeading(column);
    if (!heading || !(heading->kindFlags & FK_CODE)) return false;
    const std::uint32_t address = GetFieldAddress(row, column);
    return address >= kFirstCodeAddress && address <= kLastCodeAddress;
}

// No counts are written; ReadValues finds its place only by the table's own row and column
// numbers, so both must walk the cells in the same order.
void CTableDef::WriteValues(ByteWriter& out, int code_page) const {
    for (int row = 0; row < GetRowCount(); ++row) {
        const CTblRecord& record = m_records[static_cast<std::size_t>(row)];
        for (int column = 0; column < GetHeadingCount(); ++column) {
            // A row with too few values still writes an empty text, or the later cells would shift
            // on reading.
            std::string text = column < static_cast<int>(record.values.size())
                                   ? record.values[static_cast<std::size_t>(column)]
                                   : std::string();
            // Scrambling comes before the code page encoding; reading undoes the two in reverse
            // order.
            if (IsCodeCell(row, column)) text = Scrambled(std::move(text), true);
            out.WriteArchiveText(platform::encodeCodePage(text, code_page));
        }
    }
}

void CTableDef::ReadValues(ByteReader& in, int site_version, int code_page) {
    // For another version nothing is read and the table keeps its values.
    if (site_version < 1 || site_version > 6) return;
    int per_row = GetHeadingCount();
    // The first two versions kept fewer keyfob columns.
    if (GetId() == TableId::Keyfobs && site_version == 1) per_row -= 3;
    // With ten columns, version 2 reads eight per row and version 1 seven; the last columns keep
    // what they held.
    if (GetId() == TableId::Keyfobs && site_version == 2) per_row -= 2;
    const bool descramble = site_version >= 3;
    for (int row = 0; row < GetRowCount() && !in.Failed(); ++row) {
        for (int column = 0; column < per_row && !in.Failed(); ++column) {
            std::string text = platform::decodeCodePage(in.ReadArchiveText(), code_page);
            // Tested again after the read, so a failed text is not stored; cells read earlier keep
            // their new values.
            if (in.Failed()) return;
            if (descramble && IsCodeCell(row, column)) text = Scrambled(std::move(text), false);
            if (descramble && GetId() == TableId::Account && (column == 7 || column == 9) &&
                (text == "3" || text == "5")) {
                // The analog modes are gone; the site falls back to direct PSTN.
                std::string note;
                if (!theMultiLang().LoadText(kObsoleteModeTextId, note))
                    note = GetHeading(column)->name + ": \n" +
                           "Analog mode is Obsolete, Mode changed to Default (PSTN DIRECT)";
                // Shown for each converted cell, so one file can raise it more than once.
                theService().ShowMessage(note, static_cast<int>(platform::mb::Ok));
                text = "1";
            }
            SetValue(row, column, text);
        }
    }
}
