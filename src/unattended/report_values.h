#pragma once
// What the report blocks share: the database and texts they read, and how
// a column's value becomes the text of a cell.

#include <optional>
#include <string>
#include <string_view>

class CADOValue;
class CSQLConnection;
class Texts;

// The user's date and time forms: day before month, and the 24-hour clock.
struct ReportDateStyle {
    bool day_first = true;
    bool is24 = true;
};

struct ReportSource {
    CSQLConnection& db;
    const Texts& texts;
    ReportDateStyle dates;
};

// A column's value as a cell shows it: numbers in decimal, a date and time
// in the user's form ("5/12/2026 14:03:00"), a null as empty text.
std::string ReportValueText(const CADOValue& value, const ReportDateStyle& style);
// "'" + text: the sheet keeps the text as written (account and task
// numbers, dates).
std::string KeptAsText(std::string_view text);
// A task number as the task list holds it: a plain decimal integer, else
// nothing (such an entry finds no row).
std::optional<long long> ParseTaskNumber(std::string_view text);
// The text with every ":" removed (labels reused as column headers).
std::string WithoutColons(std::string text);
