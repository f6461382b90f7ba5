#pragma once
// Filling the batch lists' widgets, shared by the batch manager and the
// account-data dialog: the change list's four columns, the task list's
// four columns with the status picture, their titles, and fitting them.

#include <vector>

#include "unattended/batch_lists.h"
#include "unattended/change_record.h"

class QTreeWidget;
class Texts;

void SetupChangeList(QTreeWidget* list, const Texts& texts);
void SetupBatchList(QTreeWidget* list, const Texts& texts);
void FillChangeList(QTreeWidget* list, const std::vector<CRecord>& lines);
void FillBatchList(QTreeWidget* list, const std::vector<BatchListRow>& rows);
// Each column as wide as its widest text or its title.
void FitColumns(QTreeWidget* list);
