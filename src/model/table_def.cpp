/*
 * Builds a table of the open site from its definition records and answers questions about its
 * columns, rows, option lists and panel addresses. InitFromRecord comes first, then AddHeading for
 * each column, then AddRow, because a row takes its start texts, addresses and bit masks from the
 * headings already there. SetRecordLayout does that address work and widens the table's address
 * range as it goes. Option lists are split by ParseOptions into texts and values; the open model
 * type decides which of two value lists is filled and read, bytes below 7 and words from 7 on.
 * Texts are translated while the table is built, so later lookups by text compare with the
 * translated ones.
 */
#include "model/table_def.h"

#include <algorithm>

#include "model/field_kind.h"
#include "model/multi_lang.h"
#include "model/service.h"
#include "model/tarv_doc.h"
#include "model/tdf_records.h"
#include "model/text_fold.h"
#include "platform/codepage.h"
#include "platform/text.h"
#include "registry/app_context.h"

namespace {

// Without an application context there is no palette to ask, and the colour is 0.
COLORREF DefaultCellColor() {
    AppContext* context = AppContext::currentOrNull();
    return context ? context->service().GetPaletteColor(6) : 0;
}

std::string Translate(std::uint32_t text_id, const std::string& fallback) {
    if (!AppContext::currentOrNull()) return fallback;
    return theMultiLang().GetText(static_cast<int>(text_id), fallback);
}

// Empty when the text does not start with an ASCII digit; "12 zones" gives "12".
std::string LeadingDigits(const std::string& text) {
    std::size_t n = 0;
    while (n < text.size() && text[n] >= '0' && text[n] <= '9') ++n;
    return text.substr(0, n);
}

// The translation of an option text whose original carried a number the
// translation lost: the number is put back, for Hebrew in the word order
// of a few fixed prefixes.
std::string PutNumberBack(std::uint32_t id, const std::string& digits, const std::string& translated) {
    // Other languages simply get the number in front: "8" and "hours" give "8 hours".
    const bool hebrew = AppContext::currentOrNull() && theMultiLang().GetLanguage() == "Hebrew";
    if (!hebrew) return digits + " " + translated;
    // Decoded once, on the first Hebrew call, and kept for later ones.
    static const std::string p1 = platform::decodeCodePage("\xF9\xEC\x20", 1255);
    static const std::string p2 = platform::decodeCodePage("\xF7\xF6\xE1\x20\xF9\xEC\x20", 1255);
    static const std::string p3 = platform::decodeCodePage("\xE7\xE9\xE9\xE2\x20", 1255);
    switch (id) {
    case 35025:
    case 35026:
    case 35027:
    case 35077: return p1 + translated + " " + digits;
    case 35028:
    case 35029:
    case 35030:
    case 35078: return p1 + digits + " " + translated;
    case 35088: return p2 + digits + " " + translated;
    case 35105: return p3 + translated + " " + digits;
    case 35106: return p3 + digits + " " + translated;
    // These two texts stay without their number.
    case 35140:
    case 35141: return translated;
    default: return digits + " " + translated;
    }
}

}  // namespace

int CTableDef::GetTableCount() {
    const CTarvDoc* document = GetOpenDocument();
    return document ? document->GetTableCount() : 0;
}

void CTableDef::InitFromRecord(const TdfTableRecord& record) {
    m_name = Translate(record.nameTextId, record.name);
    m_flags = record.flags;
    m_word2 = record.word2;
    m_id = record.id;
    m_kind = record.kind;
    m_nameTextId = record.nameTextId;
    m_displayWords[0] = record.displayWords[0];
    m_displayWords[1] = record.displayWords[1];
    // With the lowest address at 0 SetRecordLayout can no longer lower it, so for such a table
    // only the highest address follows the rows.
    if (m_flags == 0) ClearAddressRange();
}

void CTableDef::ClearAddressRange() {
    m_lowestAddress = 0;
    m_highestAddress = 0;
}

void CTableDef::AddHeading(const TdfColumnRecord& record) {
    CTblHeading column;
    column.valueType = record.valueType;
    column.kindFlags = record.kindFlags;
    column.subKind = record.subKind;
    column.address = record.address;
    column.bitWidth = record.bitWidth;
    column.bitOffset = record.bitOffset;
    column.rowStep = record.rowStep;
    column.nameTextId = record.nameTextId;
    column.itemNumber = record.itemNumber;
    // Needs kindFlags, set above, for the default text, and must run before the translation loop,
    // which replaces the option texts by position.
    if (!record.options.empty()) column.ParseOptions(record.options);

    // A leading '#' in the original name has to survive translation: if the translated name does
    // not start with one, " #" is added at its end, so "Zone" becomes "Zone #".
    const bool numbered = !record.name.empty() && record.name[0] == '#';
    column.name = Translate(record.nameTextId, record.name);
    if (numbered && (column.name.empty() || column.name[0] != '#')) column.name += " #";

    // Each id is ended by its bar, and the n-th bar belongs to the n-th option. An id beyond the
    // last option text is still stored, but translates nothing.
    std::string collected;
    std::size_t option = 0;
    for (char c : record.optionTextIds) {
        if (c != '|') {
            collected += c;
            continue;
        }
        const auto id = static_cast<std::uint32_t>(platform::parseLeadingInt(collected));
        collected.clear();
        column.optionTextIds.push_back(id);
        const std::size_t position = option++;
        if (position >= column.optionTexts.size()) continue;
        const std::string old_text = column.optionTexts[position];
        std::string new_text = Translate(id, old_text);
        // Compares the leading numbers before and after translation: "8 hours" turned into "hours"
        // gives "8" against "", so the number is put back; "8 Stunden" is left alone.
        const std::string digits_old = LeadingDigits(old_text);
        if (!digits_old.empty() && digits_old != LeadingDigits(new_text))
            new_text = PutNumberBack(id, digits_old, new_text);
        column.optionTexts[position] = new_text;
    }
    m_headings.push_back(std::move(column));
}

// Appends one row with start texts. The headings must exist already: a column without one gets a
// blank and no address. A negative count adds nothing.
void CTableDef::AddRow(int column_count) {
    if (column_count < 0) return;
    CTblRecord row;
    const COLORREF color = DefaultCellColor();
    const auto cells = static_cast<std::size_t>(column_count);
    row.values.reserve(cells);
    row.cellAddresses.assign(cells, 0);
    row.cellMasks.assign(cells, 0);
    row.cellFlags.assign(cells, 0);
    row.cellColors.assign(cells, color);
    for (int c = 0; c < column_count; ++c) {
        const CTblHeading* column = GetHeading(c);
        const int type = column ? column->valueType : -1;
        std::string text = " ";
        if (type == FieldType::RowNumber) {
            // The row is not in the table yet, so the count plus one is its number as shown, from
            // 1; SetRecordLayout below gets the same count as its index from 0.
            text = std::to_string(GetRowCount() + 1);
        } else if (type == 0 || (type >= 2 && type <= 5)) {
            // Cells of these types start with the first option of their list; without options they
            // keep the blank.
            if (!column->optionTexts.empty()) text = column->optionTexts.front();
        }
        row.values.push_back(std::move(text));
    }
    // Must be set before SetRecordLayout, which paints every heading's cell with it.
    row.defaultColor = color;
    SetRecordLayout(&row, GetRowCount());
    m_records.push_back(std::move(row));
}

// Works out address, bit mask and flags of each cell from the headings and the row's index from 0.
// It also puts colours and row state back to their start values, so calling it on a row in use
// drops its state colours and marks.
bool CTableDef::SetRecordLayout(CTblRecord* row, int row_number) {
    if (!row) return false;
    const std::size_t columns = m_headings.size();
    // The lists only grow here; a row with more cells than headings keeps the extra ones. The
    // texts in values are not extended.
    if (row->cellAddresses.size() < columns) row->cellAddresses.resize(columns, 0);
    if (row->cellMasks.size() < columns) row->cellMasks.resize(columns, 0);
    if (row->cellFlags.size() < columns) row->cellFlags.resize(columns, 0);
    if (row->cellColors.size() < columns) row->cellColors.resize(columns, row->defaultColor);
    const auto n = static_cast<std::uint32_t>(row_number);
    for (std::size_t i = 0; i < columns; ++i) {
        const CTblHeading& c = m_headings[i];
        // Rows of a shared-byte column all lie at the column's own address and differ by bit; the
        // others move on by rowStep per row. Address 0x100 with step 4 puts row 3 at 0x10C.
        const std::uint32_t k = (c.kindFlags & FK_SHARED_BYTE) ? 0 : n;
        const std::uint32_t address = c.address + static_cast<std::uint32_t>(c.rowStep) * k;
        std::uint32_t mask = 0;
        if (c.kindFlags & FK_BITS) {
            // The width gives the run of ones and the offset moves it up: width 2 at offset 3 is
            // 0x03, then 0x18. Bits pushed past the byte are cut off, and columns without FK_BITS
            // keep mask 0.
            mask = c.bitWidth >= 8 ? 0xFF : ((1u << c.bitWidth) - 1u);
            mask = c.bitOffset < 8 ? (mask << c.bitOffset) & 0xFF : 0;
            // In a shared byte the row index picks the bit: width 1 at offset 0 gives 0x20 for row
            // 5. From row 8 on the mask is 0. For row 0 of any other column the shift is by 0 and
            // changes nothing.
            if (k == 0) mask = n < 8 ? (mask << n) & 0xFF : 0;
        }
        row->cellAddresses[i] = address;
        row->cellMasks[i] = static_cast<std::uint8_t>(mask);
        row->cellFlags[i] = c.kindFlags;
        row->cellColors[i] = row->defaultColor;
        // The table ends with its highest-ending cell: a wide cell may end
        // beyond a narrower one that starts after it.
        const std::uint32_t last = c.bitWidth > 8 ? address + c.bitWidth / 8 - 1 : address;
        // Address 0 means that the column has no place in the panel's memory, so it must not touch
        // the range. A 16-bit cell at 0x10 ends at 0x11.
        if (c.address != 0 && m_highestAddress < last) m_highestAddress = last;
        if (m_lowestAddress > address && address != 0) m_lowestAddress = address;
    }
    row->rowState = 0;
    row->rowStatus = 0;
    row->rowMark = 0;
    return true;
}

// Null for a column out of range, -1 included; the lookups below rely on this instead of checking
// the upper bound themselves.
CTblHeading* CTableDef::GetHeading(int column) {
    return column >= 0 && column < GetHeadingCount() ? &m_headings[static_cast<std::size_t>(column)] : nullptr;
}
const CTblHeading* CTableDef::GetHeading(int column) const {
    return column >= 0 && column < GetHeadingCount() ? &m_headings[static_cast<std::size_t>(column)] : nullptr;
}
CTblRecord* CTableDef::GetRow(int row) {
    return row >= 0 && row < GetRowCount() ? &m_records[static_cast<std::size_t>(row)] : nullptr;
}
const CTblRecord* CTableDef::GetRow(int row) const {
    return row >= 0 && row < GetRowCount() ? &m_records[static_cast<std::size_t>(row)] : nullptr;
}

// The size in bytes is rounded down: a 16-bit column gives 2, a 4-bit column 0. Ask for bits when
// the column may be narrower than a byte.
int CTableDef::GetFieldSize(int column, bool in_bits) const {
    const CTblHeading* c = GetHeading(column);
    if (!c) return 0;
    return static_cast<int>(in_bits ? c->bitWidth : c->bitWidth / 8);
}

// An empty text may be the cell's own or mean that there is no such cell.
std::string CTableDef::GetValue(int row, int column) const {
    const CTblRecord* r = GetRow(row);
    if (!r || column < 0 || static_cast<std::size_t>(column) >= r->values.size()) return {};
    return r->values[static_cast<std::size_t>(column)];
}

// Changes the text only: colour, row state and addresses stay, and a missing cell is refused, not
// added.
bool CTableDef::SetValue(int row, int column, const std::string& text) {
    CTblRecord* r = GetRow(row);
    if (!r || column < 0 || static_cast<std::size_t>(column) >= r->values.size()) return false;
    r->values[static_cast<std::size_t>(column)] = text;
    return true;
}

// 0 stands both for a missing cell and for a column without an address.
std::uint32_t CTableDef::GetFieldAddress(int row, int column) const {
    const CTblRecord* r = GetRow(row);
    if (!r || column < 0 || static_cast<std::size_t>(column) >= r->cellAddresses.size()) return 0;
    return r->cellAddresses[static_cast<std::size_t>(column)];
}

// Returns the bit mask SetRecordLayout worked out, so 0 also comes back for an existing cell that
// is not a bit field.
std::uint8_t CTableDef::GetFieldState(int row, int column) const {
    const CTblRecord* r = GetRow(row);
    if (!r || column < 0 || static_cast<std::size_t>(column) >= r->cellMasks.size()) return 0;
    return r->cellMasks[static_cast<std::size_t>(column)];
}

// A missing row gives 0, but a row without a colour for this column gives the default colour; rows
// made by CopyFrom take no cell colours from their source.
COLORREF CTableDef::GetCellColor(int row, int column) const {
    const CTblRecord* r = GetRow(row);
    if (!r || column < 0) return 0;
    if (static_cast<std::size_t>(column) >= r->cellColors.size()) return DefaultCellColor();
    return r->cellColors[static_cast<std::size_t>(column)];
}

bool CTableDef::SetCellColor(int row, int column, COLORREF color) {
    CTblRecord* r = GetRow(row);
    if (!r || column < 0 || static_cast<std::size_t>(column) >= r->cellColors.size()) return false;
    r->cellColors[static_cast<std::size_t>(column)] = color;
    return true;
}

int CTableDef::GetRowState(int row) const {
    const CTblRecord* r = GetRow(row);
    return r ? r->rowState : 0;
}
bool CTableDef::SetRowState(int row, int value) {
    CTblRecord* r = GetRow(row);
    if (!r) return false;
    r->rowState = value;
    return true;
}
int CTableDef::GetRowMark(int row) const {
    const CTblRecord* r = GetRow(row);
    return r ? r->rowMark : 0;
}
bool CTableDef::SetRowMark(int row, int value) {
    CTblRecord* r = GetRow(row);
    if (!r) return false;
    r->rowMark = value;
    return true;
}
// A missing row answers 4, unlike the 0 of the state and mark getters, so it differs from a
// freshly laid out row, whose status is 0.
int CTableDef::GetRowStatus(int row) const {
    const CTblRecord* r = GetRow(row);
    return r ? r->rowStatus : 4;
}
bool CTableDef::SetRowStatus(int row, int value) {
    CTblRecord* r = GetRow(row);
    if (!r) return false;
    r->rowStatus = value;
    return true;
}

int CTableDef::GetOptionCount(int column) const {
    const CTblHeading* c = GetHeading(column);
    return c ? static_cast<int>(c->optionTexts.size()) : 0;
}

std::string CTableDef::GetOptionText(int column, int option) const {
    const CTblHeading* c = GetHeading(column);
    if (!c || option < 0 || static_cast<std::size_t>(option) >= c->optionTexts.size()) return {};
    return c->optionTexts[static_cast<std::size_t>(option)];
}

// The option's value stays as it is, so GetOptionValue finds the same value under the new text.
bool CTableDef::SetOptionText(int column, int option, const std::string& text) {
    CTblHeading* c = GetHeading(column);
    if (!c || option < 0 || static_cast<std::size_t>(option) >= c->optionTexts.size()) return false;
    c->optionTexts[static_cast<std::size_t>(option)] = text;
    return true;
}

// The first match wins when two options differ only in case.
int CTableDef::FindOption(int column, const std::string& text) const {
    const CTblHeading* c = GetHeading(column);
    if (!c) return -1;
    for (std::size_t i = 0; i < c->optionTexts.size(); ++i)
        if (EqualsIgnoringCaseUtf8(c->optionTexts[i], text)) return static_cast<int>(i);
    return -1;
}

// Goes from text to position to value. -1 covers a missing column, an unknown text, no open model
// and an option without a value.
int CTableDef::GetOptionValue(int column, const std::string& text) const {
    const int type = GetOpenModelType();
    const CTblHeading* c = GetHeading(column);
    if (!c || type < 0) return -1;
    const int option = FindOption(column, text);
    if (option < 0) return -1;
    const auto position = static_cast<std::size_t>(option);
    if (type < 7) return position < c->byteOptionValues.size() ? c->byteOptionValues[position] : -1;
    return position < c->wordOptionValues.size() ? c->wordOptionValues[position] : -1;
}

// The reverse of GetOptionValue: the first option with this value gives the text. Negative values
// are turned away, so the -1 of a failed lookup never finds one.
std::string CTableDef::GetOptionTextByValue(int column, int value) const {
    const int type = GetOpenModelType();
    const CTblHeading* c = GetHeading(column);
    if (!c || value < 0 || type < 0) return {};
    std::size_t count = type < 7 ? c->byteOptionValues.size() : c->wordOptionValues.size();
    if (count == 0) return {};
    for (std::size_t i = 0; i < count; ++i) {
        const int option_value = type < 7 ? c->byteOptionValues[i] : c->wordOptionValues[i];
        if (option_value == value) return i < c->optionTexts.size() ? c->optionTexts[i] : std::string();
    }
    // A value the list lacks (an empty device slot's sub type, a setting of
    // a newer panel) has no text: it must not read as another option.
    return {};
}

bool CTableDef::HasOptionValues(int column) const {
    const int type = GetOpenModelType();
    const CTblHeading* c = GetHeading(column);
    if (!c || type < 0) return false;
    return type < 7 ? !c->byteOptionValues.empty() : !c->wordOptionValues.empty();
}

// Finds the first column whose name ends with the text, ignoring ASCII case and outer blanks.
// "Zone Name" matches "name": found at 5, and 9 - 5 is its length 4. A blank text matches only a
// blank name.
int CTableDef::FindFieldByNameSuffix(const std::string& text) const {
    if (m_headings.empty()) return -1;
    const std::string wanted = platform::asciiLower(platform::trim(text));
    for (std::size_t i = 0; i < m_headings.size(); ++i) {
        const std::string name = platform::asciiLower(platform::trim(m_headings[i].name));
        const std::size_t at = name.find(wanted);
        if (at != std::string::npos && name.size() - at == wanted.size()) return static_cast<int>(i);
    }
    return -1;
}

void CTableDef::CopyFrom(const CTableDef& other) {
    // Copying onto itself would clear the headings and rows before they are read.
    if (&other == this) return;
    m_name = other.m_name;
    m_flags = other.m_flags;
    m_word2 = other.m_word2;
    m_id = other.m_id;
    m_kind = other.m_kind;
    m_nameTextId = other.m_nameTextId;
    m_treeItem = other.m_treeItem;
    m_displayWords[0] = other.m_displayWords[0];
    m_displayWords[1] = other.m_displayWords[1];
    m_headings.clear();
    for (const auto& source : other.m_headings) {
        CTblHeading column;
        column.CopyFrom(source);
        m_headings.push_back(std::move(column));
    }
    m_records.clear();
    const COLORREF color = DefaultCellColor();
    for (const auto& source : other.m_records) {
        CTblRecord row;
        // The record's CopyFrom leaves colours alone, so the row gets the current palette's
        // default instead of the source's.
        row.defaultColor = color;
        row.CopyFrom(source);
        m_records.push_back(std::move(row));
    }
}

// Splits "Off@0|On@1" into the texts Off and On and the values 0 and 1. An empty list returns
// early and keeps the options already there.
void CTblHeading::ParseOptions(const std::string& list_text) {
    // Such a column keeps the whole unsplit list as its default text, unless it already has one.
    if ((kindFlags & FK_LIST_DEFAULT) && defaultText.empty()) defaultText = list_text;
    if (list_text.empty()) return;
    std::string list = list_text;
    // A closing bar lets the loop handle the last item like the others.
    if (list.back() != '|') list += '|';
    optionTexts.clear();
    byteOptionValues.clear();
    wordOptionValues.clear();
    const int type = GetOpenModelType();
    std::size_t start = 0;
    for (std::size_t bar = list.find('|'); bar != std::string::npos; start = bar + 1, bar = list.find('|', start)) {
        std::string item = list.substr(start, bar - start);
        const std::size_t at = item.find('@');
        // An item without '@' adds a text but no value, so texts and values share positions only
        // when every item of the list has one.
        if (at != std::string::npos) {
            // Values need the model type; without one the rest is dropped.
            if (type < 0) return;
            // For older models only the low byte is kept: 300 is stored as 44.
            const long value = platform::parseLeadingInt(item.substr(at + 1));
            if (type < 7)
                byteOptionValues.push_back(static_cast<std::uint8_t>(value & 0xFF));
            else
                wordOptionValues.push_back(static_cast<std::int32_t>(value));
            item.resize(at);
        }
        optionTexts.push_back(std::move(item));
    }
}

bool CTblHeading::IsBitField() const { return (kindFlags & FK_BITS) != 0; }

void CTblHeading::CopyFrom(const CTblHeading& other) {
    if (&other == this) return;
    name = other.name;
    valueType = other.valueType;
    subKind = other.subKind;
    kindFlags = other.kindFlags;
    defaultText = other.defaultText;
    address = other.address;
    bitWidth = other.bitWidth;
    bitOffset = other.bitOffset;
    rowStep = other.rowStep;
    nameTextId = other.nameTextId;
    optionTexts = other.optionTexts;
    // Only the value list the open model uses is copied; with no model open the copy ends after
    // the option texts.
    const int type = GetOpenModelType();
    if (type < 0) return;
    if (type < 7)
        byteOptionValues = other.byteOptionValues;
    else
        wordOptionValues = other.wordOptionValues;
    optionTextIds = other.optionTextIds;
}

// Takes over texts, addresses, masks and flags; colours, row state, status and mark of the target
// stay as they are.
void CTblRecord::CopyFrom(const CTblRecord& other) {
    if (&other == this) return;
    values = other.values;
    cellAddresses = other.cellAddresses;
    cellMasks = other.cellMasks;
    cellFlags = other.cellFlags;
}
