/*
 * Prepares stored tasks for display and finds a recorded cell by table, field and record, leaving
 * its data out of the comparison.
 */
#include "unattended/batch_lists.h"

#include "model/service_grid.h"
#include "platform/text.h"
#include "unattended/batch_codes.h"

BatchListRow MakeBatchListRow(const Texts& texts, const BatchTaskRow& task) {
    BatchListRow row;
    row.task = task.task;
    row.taskText = std::to_string(task.task);
    row.creator = platform::trim(task.creator);
    row.typeName = TaskTypeName(texts, task.type);
    row.description = platform::trim(task.description);
    // These two types get no picture whatever status is stored: a Template with status 1 still
    // yields -1.
    const bool born_finished = task.type == BatchTaskType::OnFirstTime || task.type == BatchTaskType::Template;
    row.image = born_finished ? -1 : StatusImageIndex(task.status);
    return row;
}

int FindRecordedCell(const std::vector<CRecord>& lines, const CRecord& trimmed) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Only the stored line is trimmed here, so the caller has to pass its own record already
        // trimmed or equal cells will not match.
        const CRecord line = lines[i].Trimmed();
        if (line.TableName == trimmed.TableName && line.Field == trimmed.Field && line.Record == trimmed.Record)
            return static_cast<int>(i);
    }
    return -1;
}

std::string JoinLine(const CRecord& line) {
    return line.TableName + "," + line.Field + "," + line.Record + "," + line.Data;
}
