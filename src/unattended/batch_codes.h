#pragma once
// The integers the batch tables store, with the texts they are shown by:
// task types, task statuses and the per-account download results. The
// engine's report, the batch lists and the reports all read this one table.

#include <string>

class Texts;

struct BatchTaskType {
    enum : int { OnFirstTime = 0, Immediate = 1, Pending = 2, Template = 3 };
};

struct BatchTaskStatus {
    enum : int {
        Waiting = -1,
        InProcess = 0,
        Finished = 1,
        FinishedWithErrors = 2,
        NoAccounts = 4,
        NoInformation = 5,
        Deleted = 100,
    };
};

struct AccountDownloadStatus {
    enum : int {
        Waiting = -1,
        InProcess = 0,
        Ok = 1,
        Partial = 2,
        InvalidDownloadCode = 8,
        InvalidPhoneNumber = 9,
        LineBusy = 10,
        NoAnswer = 11,
        NoCarrier = 12,
        NoDialTone = 13,
        ModemError = 19,
        WrongDownloadCode = 20,
        LineLost = 21,
        UnknownPanelModel = 22,
        StoppedByOperator = 30,
        DialCancelled = 31,
        SiteFileNotFound = 40,
        SiteFileLocked = 41,
        GeneralError = 99,
        Deleted = 100,
    };
};

// "On First Time", "Immediate", "Pending", "Template"; empty for any other.
std::string TaskTypeName(const Texts& texts, int type);
// Statuses -1 to 2 by their texts; any other as its decimal number.
std::string TaskStatusText(const Texts& texts, int status);
// Every result code by its text; any other as its decimal number.
std::string AccountStatusText(const Texts& texts, int code);

// The groups the bookkeeping counts.
inline bool IsAccountNotDone(int status) { return status <= 0; }
inline bool IsAccountDone(int status) { return status > 0 && status != AccountDownloadStatus::Deleted; }
inline bool IsAccountFailed(int status) { return status > 1 && status != AccountDownloadStatus::Deleted; }
inline bool IsAccountSucceeded(int status) { return status == AccountDownloadStatus::Ok; }
