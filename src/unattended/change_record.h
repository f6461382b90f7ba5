#pragma once
// One change record: a cell of a configuration table of a site and the text
// to put into it. The names are the columns of BatchTaskInformation; a task
// is a list of them, a task text file carries them as lines.

#include <string>

#include "platform/text.h"

struct CRecord {
    std::string TableName;  // a table of the site, or "Special Input"
    std::string Field;      // matched by the end of a column's name
    std::string Record;     // the row index in decimal; "0" for a one-row table
    std::string Data;       // the cell's text

    // The four texts trimmed of blanks on both sides, as they are handled.
    CRecord Trimmed() const {
        return {platform::trim(TableName), platform::trim(Field), platform::trim(Record), platform::trim(Data)};
    }
    bool operator==(const CRecord&) const = default;
};
