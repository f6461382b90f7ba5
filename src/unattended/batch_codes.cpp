#include "unattended/batch_codes.h"

#include <array>

#include "model/texts.h"
#include "platform/text.h"
#include "unattended/unattended_texts.h"

namespace {

struct CodeText {
    int code;
    int textId;
    const char* text;
};

namespace t = unattended_text;
using A = AccountDownloadStatus;

constexpr std::array kTypeTexts{
    CodeText{BatchTaskType::OnFirstTime, t::kOnFirstTime, "On First Time"},
    CodeText{BatchTaskType::Immediate, t::kImmediate, "Immediate"},
    CodeText{BatchTaskType::Pending, t::kPending, "Pending"},
    CodeText{BatchTaskType::Template, t::kTemplate, "Template"},
};

constexpr std::array kTaskStatusTexts{
    CodeText{BatchTaskStatus::Waiting, t::kWaiting, "Waiting for execution"},
    CodeText{BatchTaskStatus::InProcess, t::kInProcess, "In process"},
    CodeText{BatchTaskStatus::Finished, t::kFinishedWithoutErrors, "Finished without errors"},
    CodeText{BatchTaskStatus::FinishedWithErrors, t::kFinishedWithErrors, "Finished with errors"},
};

constexpr std::array kAccountTexts{
    CodeText{A::Waiting, t::kWaiting, "Waiting for execution"},
    CodeText{A::InProcess, t::kInProcess, "In process"},
    CodeText{A::Ok, t::kAccountOk, "OK (All data was downloaded correctly)"},
    CodeText{A::Partial, t::kPartial, "Partial (Not all the data was transfer)"},
    CodeText{A::InvalidDownloadCode, t::kInvalidDownloadCode, "Invalid Download Code fFormat"},
    CodeText{A::InvalidPhoneNumber, t::kInvalidPhone, "Invalid Telephone Number Format"},
    CodeText{A::LineBusy, t::kLineBusy, "Line Busy"},
    CodeText{A::NoAnswer, t::kNoAnswer, "No Answer"},
    CodeText{A::NoCarrier, t::kNoCarrier, "No Carrier"},
    CodeText{A::NoDialTone, t::kNoDialTone, "No Dial-Tone"},
    CodeText{A::ModemError, t::kModemError, "Modem General Error (No data was transfer)"},
    CodeText{A::WrongDownloadCode, t::kWrongDownloadCode, "Wrong Download Code (No data was transfer)"},
    CodeText{A::LineLost, t::kLineDisconnected, "Line was Disconnected (Not all the data was transfer)"},
    CodeText{A::UnknownPanelModel, t::kUnknownPanelModel, "Unknown Panel Model"},
    CodeText{A::StoppedByOperator, t::kManualTermination, "Manual Terminations (Not all the data was transfer)"},
    CodeText{A::DialCancelled, t::kManualDialTermination, "Manual Dialing Terminations (No data was transfer)"},
    CodeText{A::SiteFileNotFound, t::kFileNotFound, "File Not Found"},
    CodeText{A::SiteFileLocked, t::kSharingViolation, "File is in Sharing Violation State"},
    CodeText{A::GeneralError, t::kGeneralError, "General Error"},
    CodeText{A::Deleted, t::kDeleted, "Deleted"},
};

template <typename Table>
const CodeText* Find(const Table& table, int code) {
    for (const auto& entry : table)
        if (entry.code == code) return &entry;
    return nullptr;
}

template <typename Table>
std::string TextOrNumber(const Texts& texts, const Table& table, int code) {
    const CodeText* entry = Find(table, code);
    return entry ? texts.GetText(entry->textId, entry->text) : platform::format("%d", code);
}

}  // namespace

std::string TaskTypeName(const Texts& texts, int type) {
    const CodeText* entry = Find(kTypeTexts, type);
    return entry ? texts.GetText(entry->textId, entry->text) : std::string();
}

std::string TaskStatusText(const Texts& texts, int status) { return TextOrNumber(texts, kTaskStatusTexts, status); }

std::string AccountStatusText(const Texts& texts, int code) { return TextOrNumber(texts, kAccountTexts, code); }
