#pragma once
// The numbers stored in the batch tables and the texts they are shown
// under: task types, task statuses and the result of one account.

#include <string>

class Texts;

enum BatchTaskType : int { kOnFirstTime = 0, kImmediate = 1, kPending = 2, kTemplate = 3 };

enum BatchTaskStatus : int {
    kTaskWaiting = -1,
    kTaskInProcess = 0,
    kTaskFinished = 1,
    kTaskFinishedWithErrors = 2,
    kTaskNoAccounts = 4,
    kTaskNoChanges = 5,
    kTaskDeleted = 100,
};

// The account results the lists and reports tell apart (the engine's
// failure codes lie between them).
enum AccountDownloadStatus : int {
    kAccountWaiting = -1,
    kAccountInProcess = 0,
    kAccountOk = 1,
    kAccountPartial = 2,
    kAccountGeneralError = 99,
    kAccountDeleted = 100,
};

// "Waiting for execution" ... "Finished with errors" for -1 to 2; any other
// status as its decimal number.
std::string TaskStatusText(const Texts& texts, int status);
// "On First Time", "Immediate", "Pending", "Template"; any other type as
// its decimal number.
std::string TaskTypeText(const Texts& texts, int type);
// The text of an account's result ("OK (All data was downloaded
// correctly)", "Line Busy", ...); an unknown code as its decimal number.
std::string AccountStatusText(const Texts& texts, int status);
