/*
 * Converts database values and typed entries to the text or number that reports work with.
 */
#include "unattended/report_values.h"

#include <algorithm>
#include <charconv>

#include "model/service.h"
#include "sites/ado_value.h"

std::string ReportValueText(const CADOValue& value, const ReportDateStyle& style) {
    if (value.IsMissing() || value.IsNull()) return {};
    if (value.Value().kind() != odbc::Value::Kind::DateTime) return value.GetText();
    const odbc::DateTime date = value.Value().toDateTime();
    // A zero date counts as no date and leaves the cell empty, like a null.
    if (date.isZero()) return {};
    const DateTimeFields fields{date.year, date.month, date.day, date.hour, date.minute, date.second};
    return CService::FormatDate(fields, style.day_first) + " " + CService::FormatTimeWithSeconds(fields, style.is24);
}

std::string KeptAsText(std::string_view text) { return "'" + std::string(text); }

std::optional<long long> ParseTaskNumber(std::string_view text) {
    // Eighteen characters always fit a long long, whose largest value has 19 digits; a minus sign
    // counts as one of them.
    if (text.empty() || text.size() > 18) return std::nullopt;
    long long number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // Parsing stops at the first character that is no digit, so "12a" is refused because its end
    // was not reached.
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return number;
}

std::string WithoutColons(std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ':'), text.end());
    return text;
}
