#pragma once
// The rows of the batch lists as the batch manager and the account-data
// dialog show them: a task row (number, creator, type name, description,
// status picture) and the rule that finds a recorded cell in a change list.

#include <string>
#include <vector>

#include "unattended/batch_store.h"
#include "unattended/change_record.h"

class Texts;

struct BatchListRow {
    long task = -1;
    std::string taskText;
    std::string creator;
    std::string typeName;
    std::string description;
    int image = -1;  // status picture 0..3; -1 none (On First Time, Template)
};

// Texts trimmed, the type by its name (empty for an unknown type), the
// picture of the status for Immediate and Pending tasks only.
BatchListRow MakeBatchListRow(const Texts& texts, const BatchTaskRow& task);

// The first line (top first) recording the same cell: table, field and
// record equal after trimming, letter case counting; -1 when none.
int FindRecordedCell(const std::vector<CRecord>& lines, const CRecord& trimmed);

// "%s,%s,%s,%s" of a line's four texts, as the questions show a line.
std::string JoinLine(const CRecord& line);
