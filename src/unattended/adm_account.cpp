// The engine's account steps: opening the account's site, dialling,
// applying its tasks, and closing the site again.

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>

#include "model/download_code.h"
#include "model/table_def.h"
#include "model/tarv_doc.h"
#include "model/tarv_model.h"
#include "platform/text.h"
#include "unattended/adm.h"
#include "unattended/batch_codes.h"
#include "unattended/unattended_texts.h"

namespace t = unattended_text;
using Status = AccountDownloadStatus;

namespace {
constexpr const char* kAccountRule = "============================";

// Why a site file that exists could not be opened as a site.
std::string UnreadableReason(const std::string& path) {
    // Opening the file again separates the two causes: if that fails, the system's error text is
    // the reason, otherwise the content is. errno is read straight away, before another call can
    // change it.
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::strerror(errno);
    return "not a site file of a known panel model";
}

// A code is shown as the messages log shows it: never in clear.
std::string Masked(const std::string& code) { return std::string(code.size(), '*'); }
}  // namespace

// Null also for a document without a model, so callers may use GetModel() without a further test.
CTarvDoc* CADM::DocumentWithModel() const {
    CTarvDoc* doc = m_host.Document();
    return doc && doc->GetModel() ? doc : nullptr;
}

// The session's own findings come before the modem's answer, so a denied login is reported as such
// whatever text the modem last sent. An answer with none of the known phrases becomes ModemError.
int CADM::ConnectFailureStatus() const {
    if (m_session.WasDenied()) return Status::WrongDownloadCode;
    if (m_session.WasCancelled()) return Status::DialCancelled;
    if (m_session.IsModelUnknown()) return Status::UnknownPanelModel;
    const std::string answer = m_session.LastModemAnswer();
    const auto has = [&](const char* text) { return answer.find(text) != std::string::npos; };
    if (has("NO ANSWER")) return Status::NoAnswer;
    if (has("BUSY")) return Status::LineBusy;
    if (has("NO CARRIER")) return Status::NoCarrier;
    if (has("NO DIALTONE") || has("NO DIAL TONE")) return Status::NoDialTone;
    return Status::ModemError;
}

// Prepares an account from a task file, using the document that is already open instead of loading
// a site. Returns 1 only when both the code and the phone survived conversion and the phone had a
// column to go to.
int CADM::OpenFileAccount() {
    std::vector<std::string> details;
    m_source->GetAccountDetails(details);
    // Exactly four fields are expected: version, code, phone and output file. Any other number
    // ends the account without a status.
    if (details.size() != 4) return 0;
    Report(kAccountRule);
    Report("File Version : " + details[0]);
    Report("Download Code: " + Masked(details[1]));
    Report("Phone        : " + details[2]);
    Report("Output File  : " + details[3]);
    CTarvDoc* doc = DocumentWithModel();
    if (!doc) return 0;
    const std::string code = m_host.ConvertFieldValue(details[1], 2, 0x400, 0);
    if (code.empty()) {
        SetAccountStatus(Status::InvalidDownloadCode, "", -1, "N/A");
        return 0;
    }
    m_session.SetDownloadCode(code);
    const std::string phone = m_host.ConvertFieldValue(details[2], 2, 0x20, 16);
    if (phone.empty()) {
        SetAccountStatus(Status::InvalidPhoneNumber, "", -1, "N/A");
        return 0;
    }
    const int phone_column = doc->GetModel()->GetPrimaryPhoneField();
    CTableDef* table = doc->GetTableById(0);
    if (phone_column < 0 || !table) return 0;
    table->SetValue(0, phone_column, phone);
    m_session.SetSiteBinding(0);
    return 1;
}

int CADM::OpenSqlAccount() {
    // Cleared first, so that after an early return CloseSite finds nothing to save.
    m_openedSitePath.clear();
    std::vector<std::string> details;
    m_source->GetAccountDetails(details);
    if (details.size() != 2) return 0;
    Report(kAccountRule);
    // Set before the checks below, because a status that cannot be written is reported under
    // m_account.
    m_account = platform::trim(details[0]);
    Report(Text(43266, "Account") + " " + m_account);
    const std::string& path = details[1];
    std::error_code error;
    // The overload with an error code does not throw, so a path that cannot be examined is handled
    // as a missing file.
    if (!std::filesystem::is_regular_file(path, error)) {
        Report(CService::FillPlaceholders(Text(43286, "File %s Was Not Found"), {path}));
        SetAccountStatus(Status::SiteFileNotFound, "", -1, "N/A");
        return 0;
    }
    CTarvDoc* doc = DocumentWithModel();
    if (!doc) {
        SetAccountStatus(Status::GeneralError, "", -1, "N/A");
        return 0;
    }
    // Tested before the document is touched: a locked site fails this account and the open
    // document stays as it is.
    if (!CTarvDoc::CheckLockFile(path)) {
        SetAccountStatus(Status::SiteFileLocked, "", -1, "N/A");
        return 0;
    }
    if (!doc->OnOpenDocument(path)) {
        // Never go on with whatever document is open now: this account
        // fails, and the next one starts from the template.
        const std::string reason = UnreadableReason(path);
        doc->NewFromTemplate();
        SetAccountStatus(Status::GeneralError,
                         CService::FillPlaceholders(Text(t::kSiteFileUnreadable, "site file could not be read: %s"),
                                                    {reason}),
                         -1, "N/A");
        return 0;
    }
    // Recorded only once the open has succeeded, since CloseSite saves to this path and removes
    // its lock file. The returns further down still leave it set, so CloseSite tidies up after
    // them too.
    m_openedSitePath = path;
    doc->SetPathName(path);
    doc->SetTitle(std::filesystem::path(path).filename().string());
    m_host.AddRecentFile(path);
    m_session.SetSiteBinding(2);
    const CTableDef* table = doc->GetTableById(0);
    if (!table) {
        SetAccountStatus(Status::GeneralError, "", -1, "N/A");
        return 0;
    }
    // A code stored in the settings wins over the one in the site; the site's own is read only
    // when the settings have none.
    std::string code = StoredDownloadCode(m_services.settings);
    if (code.empty()) {
        const int column = doc->GetModel()->GetMasterDownloadCodeField(table);
        if (column >= 0) code = table->GetValue(0, column);
    }
    m_session.SetDownloadCode(code);
    // A missing column (-1) reads as empty, so a model without a secondary phone is judged by its
    // primary alone. The account is refused only when both are empty.
    const auto phone = [&](int column) { return column >= 0 ? platform::trim(table->GetValue(0, column)) : ""; };
    if (phone(doc->GetModel()->GetPrimaryPhoneField()).empty() &&
        phone(doc->GetModel()->GetSecondaryPhoneField()).empty()) {
        SetAccountStatus(Status::InvalidPhoneNumber, "", -1, "N/A");
        return 0;
    }
    return 1;
}

// Returns 1 once a connection was made, even if the changes then failed; how they went is in
// m_accountStatus.
int CADM::ProcessAccount(int type_a, int type_b) {
    // A status 0 that did not reach the source: the account is not dialled.
    if (!SetAccountStatus(Status::InProcess, "", -1, "N/A")) return 0;
    Report(Text(43284, "Init Communication"));
    // Must come before Connect, so that ConnectFailureStatus judges this attempt and not an
    // earlier account's.
    m_session.ClearConnectFailures();
    if (!m_session.Connect()) {
        SetAccountStatus(ConnectFailureStatus(), "", -1, "N/A");
        return 0;
    }
    Report(Text(32998, "Connect"));
    if (m_sourceKind == TaskFile) {
        // A task file has one set of changes, so its final status is written here;
        // ApplyAccountTasks writes one for each task itself.
        ApplyChanges();
        SetAccountStatus(m_accountStatus, "", -1, "N/A");
    } else {
        ApplyAccountTasks(m_account, type_a, type_b);
    }
    Report(Text(43285, "Close Communication"));
    // Reached whatever the changes gave, so a connection made here is also ended here.
    m_session.Logout();
    return 1;
}

int CADM::CloseSite() {
    CTarvDoc* doc = m_host.Document();
    if (!doc) return 0;
    // Only the site this account opened from its file is saved: never the
    // template, nor a document a failed open left behind.
    if (!m_openedSitePath.empty()) {
        doc->OnSaveDocument(m_openedSitePath);
        // Removed only after the save, so the site stays locked while it is being written.
        CTarvDoc::DeleteLockFile(m_openedSitePath);
        m_openedSitePath.clear();
    }
    doc->NewFromTemplate();
    return 1;
}

// Applies the account's tasks one by one until the source returns -1. Returns 1 only if it got
// that far, and 0 when a task repeats, a status is not stored or ApplyChanges gives 0.
int CADM::ApplyAccountTasks(const std::string& account, int type_a, int type_b) {
    m_overallResult = -1;
    if (!m_source) return 0;
    std::set<long> applied;
    for (;;) {
        const long task = m_source->LoadAccountTasks(account, type_a, type_b);
        if (task == -1) return 1;
        // A task whose status did not stick is handed out again: it is
        // never applied twice in one pass.
        if (!applied.insert(task).second) return 0;
        const int applied_all = ApplyChanges();
        // The status must be stored before the task is settled. If it is not, the pass ends with
        // m_overallResult unchanged, which is still -1 when this was the first task.
        if (!SetAccountStatus(m_accountStatus, "", task, account)) return 0;
        // Ok never replaces a failure: Ok, failure, Ok ends as the failure, and a later failure
        // replaces an earlier one. With no task at all the result stays -1.
        if (m_overallResult == -1 || m_accountStatus != Status::Ok) m_overallResult = m_accountStatus;
        m_source->SettlePendingTask(task);
        // Tested last, so that a task that stops the pass still has its status stored and is
        // settled.
        if (!applied_all) return 0;
    }
}

// Opens the SQL source anew, replacing one that is already open. Returns 0 when that fails or no
// first-time task exists, and otherwise what ApplyChanges returns; no account status is written
// here.
int CADM::ApplyFirstTimeTask() {
    m_sourceKind = SqlServer;
    if (!InitDB(-1)) return 0;
    if (m_source->FindLatestTaskOfType(BatchTaskType::OnFirstTime) == -1) return 0;
    return ApplyChanges();
}
