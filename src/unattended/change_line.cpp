/*
 * Takes a line apart from left to right and checks table and column as they are read, so the first
 * fault decides the refusal code. The table tells whether a record part is expected, the column
 * whether the data may be empty. A refused line comes back with an empty change, whatever had been
 * read by then.
 */
#include "unattended/change_line.h"

#include "model/table_def.h"
#include "platform/text.h"
#include "unattended/change_result.h"

namespace {

// A text column padded with spaces may be set empty.
constexpr std::uint32_t kPaddedTextKind = 0x10000;

// The part before the next '|' (trimmed), and the rest after it; false
// when there is no '|'.
bool SplitAtBar(std::string_view text, std::string& part, std::string_view& rest) {
    const std::size_t bar = text.find('|');
    if (bar == std::string_view::npos) return false;
    part = platform::trim(text.substr(0, bar));
    rest = text.substr(bar + 1);
    return true;
}

ChangeLine Refused(int code) { return {code, {}}; }

}  // namespace

ChangeLine ParseChangeLine(std::string_view line, const TableFinder& find_table) {
    ChangeLine parsed;
    CRecord& change = parsed.change;
    std::string_view rest;
    if (!SplitAtBar(line, change.TableName, rest)) return Refused(ChangeResult::InvalidLineFormat);
    const bool special = change.TableName == kSpecialInput;
    const CTableDef* table = special || !find_table ? nullptr : find_table(change.TableName);
    if (!special && !table) return Refused(ChangeResult::DataInvalid);

    // The view is passed by value, so the same variable can be both the text to split and the
    // rest.
    if (!SplitAtBar(rest, change.Field, rest)) return Refused(ChangeResult::InvalidLineFormat);
    int column = -1;
    if (special) {
        if (change.Field != "Rings") return Refused(ChangeResult::DataInvalid);
    } else {
        column = table->FindFieldByNameSuffix(change.Field);
        if (column < 0) return Refused(ChangeResult::DataInvalid);
    }

    if (special || !table->IsMultiRecord()) {
        change.Record = "0";
    } else if (!SplitAtBar(rest, change.Record, rest)) {
        return Refused(ChangeResult::InvalidLineFormat);
    }
    // Further bars belong to the data: "a|b;c" gives "a|b". Without a ';' the whole rest is taken.
    change.Data = platform::trim(rest.substr(0, rest.find(';')));

    const CTblHeading* heading = table ? table->GetHeading(column) : nullptr;
    const bool may_be_empty = special || (heading && heading->kindFlags == kPaddedTextKind);
    if (change.Data.empty() && !may_be_empty) return Refused(ChangeResult::InvalidLineFormat);
    return parsed;
}
