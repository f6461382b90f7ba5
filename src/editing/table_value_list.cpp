/*
 * Splits a pattern of labels and column numbers at its bars, then walks the rows of the table
 * found by its id and joins them into one string of options, each closed by a bar.
 */
#include "editing/table_value_list.h"

#include <vector>

#include "model/table_def.h"
#include "panel/panel_lookups.h"
#include "platform/text.h"

std::string BuildTableValueList(int table_id, const std::string& pattern) {
    const CTableDef* table = FindTableById(table_id);
    if (!table || pattern.empty()) return {};
    std::string items = pattern;
    // The loop takes an item only when it finds a bar behind it, so without this closing bar the
    // last item would be lost.
    if (items.back() != '|') items += '|';
    std::vector<std::string> labels;
    std::vector<int> columns;
    std::size_t start = 0;
    for (std::size_t bar = items.find('|'); bar != std::string::npos; bar = items.find('|', start)) {
        const std::string item = items.substr(start, bar - start);
        // Equal counts mean that a label is due; otherwise the item is the column number for the
        // label just stored.
        if (labels.size() == columns.size()) {
            labels.push_back(item);
        } else {
            // A pattern whose column items are not numbers is an option
            // list of its own, not a pattern.
            const std::string number = platform::trim(item);
            if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) return {};
            columns.push_back(static_cast<int>(platform::parseLeadingInt(number)));
        }
        start = bar + 1;
    }
    while (columns.size() < labels.size()) columns.push_back(0);
    while (labels.size() < columns.size()) labels.push_back(" ");
    // With "Zone |1|" and two rows holding A and B in column 1, the result is "Zone A|Zone B|".
    std::string list;
    for (int r = 0; r < table->GetRowCount(); ++r) {
        for (std::size_t i = 0; i < labels.size(); ++i) list += labels[i] + table->GetValue(r, columns[i]);
        list += '|';
    }
    return list;
}
