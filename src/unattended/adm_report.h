#pragma once
// Where the automatic download engine reports to: report lines and the
// figures of the task being worked. The dialog is one; the engines the
// account-data dialog and the server mode build have none.

#include <string>

#include "unattended/task_progress.h"

class CADMReport {
public:
    virtual ~CADMReport() = default;
    virtual void AddReportLine(const std::string& text) = 0;
    // New figures of the current task.
    virtual void StartProgress(const TaskProgress& progress, const std::string& title, const std::string& account) = 0;
    // One account accessed (non-zero: it succeeded); 1 when the task's
    // every account has been accessed.
    virtual int StepProgress(int result) = 0;
};
