#pragma once
// The result of one change record, written into the task source (a result
// file line, a report line) with its text.

#include <string>

class Texts;

struct ChangeResult {
    enum : int {
        Ok = 1,
        InvalidLineFormat = 2,  // a task-file line that is not a change record
        DataInvalid = 3,        // no such table, column or record; not in the list; no address
        DataFormatInvalid = 4,  // the value does not convert for its column
        DataInternalError = 5,  // the site's code rules refuse the value
        ProtectedData = 6,      // restricted area, a column that is not downloaded
        NotAnswered = 7,        // the panel did not answer the write
    };
};

// "(%d = %s)" with the code and its text; a code outside the table keeps
// the second part empty.
std::string GetChangeResultText(const Texts& texts, int code);
