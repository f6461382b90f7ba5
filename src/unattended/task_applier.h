#pragma once
// What the account-data dialog and the server mode ask of the automatic
// download engine on a panel that is already connected.

#include <string>

class TaskApplier {
public:
    virtual ~TaskApplier() = default;
    // Applies every waiting task of the account of type A or B, oldest
    // first: 1 when they ran out, 0 when a write went unanswered or a stop
    // was asked for.
    virtual int ApplyAccountTasks(const std::string& account, int type_a, int type_b) = 0;
    // Applies the newest On First Time task: 1 or 0.
    virtual int ApplyFirstTimeTask() = 0;
    // -1 when no task ran; 1 only when every task of the last pass ended 1.
    virtual int GetOverallResult() const = 0;
};
