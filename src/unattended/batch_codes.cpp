/*
 * Turns the numbers stored for batch tasks and accounts into display text. The three public
 * functions differ just in the table they pass to one shared lookup, which finds the row by its
 * code and asks Texts for the wording under that row's id, handing over the English fallback.
 * Nothing is cached or changed, so the functions can be called in whatever order.
 */
#include "unattended/batch_codes.h"

#include <string_view>

#include "model/texts.h"

namespace {

struct CodeText {
    int code;
    int text_id;
    std::string_view fallback;
};

// Task statuses 4, 5 and 100 have enum names but no row here, so a task with status 4 is shown as
// "4".
constexpr CodeText kTaskStatuses[] = {
    {kTaskWaiting, 43479, "Waiting for execution"},
    {kTaskInProcess, 43480, "In process"},
    {kTaskFinished, 43481, "Finished without errors"},
    {kTaskFinishedWithErrors, 43482, "Finished with errors"},
};

constexpr CodeText kTaskTypes[] = {
    {kOnFirstTime, 43369, "On First Time"},
    {kImmediate, 43217, "Immediate"},
    {kPending, 43218, "Pending"},
    {kTemplate, 43214, "Template"},
};

constexpr CodeText kAccountStatuses[] = {
    {kAccountWaiting, 43479, "Waiting for execution"},
    {kAccountInProcess, 43480, "In process"},
    {kAccountOk, 43294, "OK (All data was downloaded correctly)"},
    {kAccountPartial, 43295, "Partial (Not all the data was transfer)"},
    {8, 43296, "Invalid Download Code fFormat"},
    {9, 43297, "Invalid Telephone Number Format"},
    {10, 43298, "Line Busy"},
    {11, 43299, "No Answer"},
    {12, 43300, "No Carrier"},
    {13, 43301, "No Dial-Tone"},
    {19, 43303, "Modem General Error (No data was transfer)"},
    {20, 43304, "Wrong Download Code (No data was transfer)"},
    {21, 43302, "Line was Disconnected (Not all the data was transfer)"},
    {22, 43358, "Unknown Panel Model"},
    {30, 43305, "Manual Terminations (Not all the data was transfer)"},
    {31, 43306, "Manual Dialing Terminations (No data was transfer)"},
    {40, 43307, "File Not Found"},
    {41, 43308, "File is in Sharing Violation State"},
    {kAccountGeneralError, 43293, "General Error"},
    {kAccountDeleted, 43540, "Deleted"},
};

// N is deduced from the array, so a table can grow without a count to maintain. The scan stops at
// the first match: a second row with the same code would never be reached.
template <std::size_t N>
std::string TextOf(const Texts& texts, const CodeText (&table)[N], int code) {
    for (const CodeText& entry : table)
        if (entry.code == code) return texts.GetText(entry.text_id, entry.fallback);
    return std::to_string(code);
}

}  // namespace

std::string TaskStatusText(const Texts& texts, int status) { return TextOf(texts, kTaskStatuses, status); }

std::string TaskTypeText(const Texts& texts, int type) { return TextOf(texts, kTaskTypes, type); }

std::string AccountStatusText(const Texts& texts, int status) { return TextOf(texts, kAccountStatuses, status); }
