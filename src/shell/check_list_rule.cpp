/*
 * Settles a row's selection and check mark by which of the two has just changed.
 */
#include "shell/check_list_rule.h"

CheckListRow FollowCheckListChange(CheckListChange change, CheckListRow now) {
    switch (change) {
    case CheckListChange::Selected: now.checked = true; break;
    case CheckListChange::Deselected:
        if (!now.selected) now.checked = false;
        break;
    case CheckListChange::CheckToggled:
        // The new tick is already in `now`: clearing the box of a selected row is undone here.
        if (now.selected)
            now.checked = true;
        else
            now.selected = now.checked;
        break;
    }
    return now;
}
