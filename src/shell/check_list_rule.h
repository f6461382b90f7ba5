#pragma once
// The check list keeps its check marks and its selection in step: selecting
// a row checks it, a row that leaves the selection is unchecked, and ticking
// a row's box selects it; a selected row cannot lose its check mark.

struct CheckListRow {
    bool selected = false;
    bool checked = false;
};

enum class CheckListChange { Selected, Deselected, CheckToggled };

// The row after one change the operator made (already in `now`).
CheckListRow FollowCheckListChange(CheckListChange change, CheckListRow now);
