/*
 * Turns a stored cell value into the text the grid shows, without changing the table. The value
 * passes through three steps in a fixed order: the operator's dial marks, the time or date
 * conversion, and last the panel session, which may rewrite the text in place.
 */
#include "editing/grid_display_text.h"

#include <algorithm>

#include "model/field_conversion.h"
#include "model/field_kind.h"
#include "model/table_def.h"
#include "model/tbl_heading.h"
#include "panel/panel.h"

namespace {

// The panel's dial marks live in record 0 of these tables, in every column
// but the last.
bool HoldsDialMarks(const CTableDef& table, int record, int column) {
    return record == 0 && column >= 0 && column + 1 < table.GetHeadingCount() &&
           table.GetHeading(column)->valueType == FieldType::PanelValue;
}

}  // namespace

std::string OperatorDialForm(const CTableDef& table, int record, int column, const std::string& stored) {
    // Also checks the column, so the heading may be looked up after it.
    if (!HoldsDialMarks(table, record, column)) return stored;
    const std::uint32_t k = table.GetHeading(column)->kindFlags;
    if (!(k & FK_VARIABLE_LENGTH)) return stored;
    std::string value = stored;
    if (k & FK_DIAL_SYMBOLS) {
        if (table.GetId() != TableId::CommSettings) return stored;
        // A stored "B12C" becomes "*12#". Each mark is replaced wherever it stands, unlike the '+'
        // below, which can only come first.
        std::replace(value.begin(), value.end(), 'B', '*');
        std::replace(value.begin(), value.end(), 'C', '#');
        return value;
    }
    // The panel keeps the hex digit B where the operator sees '+'.
    if ((table.GetId() == TableId::TimeDateFormat || table.GetId() == TableId::CommSettings) && (k & FK_HEX_DISPLAY) &&
        !value.empty() && value[0] == 'B')
        value[0] = '+';
    return value;
}

std::string GridDisplayText(const CTableDef& table, int record, int column, const FieldConversion& fields,
                            const CPanel& panel) {
    std::string value = OperatorDialForm(table, record, column, table.GetValue(record, column));
    // The heading is used unchecked, so the caller must pass a column the table has.
    const int type = table.GetHeading(column)->valueType;
    if (type == FieldType::Time || type == FieldType::Date) value = fields.ConvertFieldValue(value, type, 0, 0);
    // This call takes the column before the record.
    panel.FormatCellText(&table, column, record, value);
    return value;
}
