/*
 * Asks for a file name until the operator gives an acceptable one or cancels. The request is built
 * once from the texts, the open site and the application; between rounds only its proposed name
 * changes. The caller's string is both the first proposal and the result, and it is written only
 * on success.
 */
#include "shell/doc_manager.h"

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/texts.h"
#include "model/user_messages.h"
#include "platform/text.h"

namespace {

// Every "Untitled" of the proposal becomes the account number, unless it is
// empty or only zeros (a new site's account).
std::string WithAccountNumber(std::string name, const std::string& account) {
    // The account is compared with as many zeros as it has characters, so "0000" leaves the name
    // alone.
    if (account.empty() || account == std::string(account.size(), '0')) return name;
    static const std::string kUntitled = "Untitled";
    // The search resumes behind the inserted number, so inserted text is not searched again: with
    // account 1234, "Untitled-Untitled" becomes "1234-1234".
    for (std::size_t at = name.find(kUntitled); at != std::string::npos; at = name.find(kUntitled, at + account.size()))
        name.replace(at, kUntitled.size(), account);
    return name;
}

}  // namespace

CDocManagerEx::CDocManagerEx(std::unique_ptr<FileDialogPrompt> dialog, const Texts& texts, UserMessages& messages,
                             CTarvApp& app)
    : m_dialog(std::move(dialog)), m_texts(texts), m_messages(messages), m_app(app) {}

bool CDocManagerEx::DoPromptFileName(std::string& file_name, int title_id, unsigned flags, bool open_file_dialog) {
    // Without a dialog the call ends like a cancelled one.
    if (!m_dialog) return false;
    const Texts& lang = m_texts;
    CTarvApp& app = m_app;
    FileDialogPrompt::Request request;
    request.openFile = open_file_dialog;
    request.flags = kHideReadOnly | kOverwritePrompt | flags;
    request.title = lang.GetText(title_id, title_id == kOpenTitleId ? "Open" : "Save As");
    request.filters.push_back({kFilterName, std::string("*") + kExtension});
    request.filters.push_back({lang.GetText(kAllFilesId, "All Files (*.*)"), "*.*"});
    request.defaultExtension = std::string(kExtension).substr(1);
    // The grid's pending edit first, so that the account number is current.
    if (app.m_siteHooks.views) app.m_siteHooks.views->CommitTableEdit();
    request.proposedName = WithAccountNumber(file_name, CService::AccountNumberOf(app.GetDocument()));
    request.startFolder = app.SitesFolder();
    for (;;) {
        std::optional<std::string> chosen = m_dialog->Ask(request);
        if (!chosen) return false;
        // The whole path is compared in lower case, so "UNTITLED.TVX" and "my-untitled.tvx" are
        // refused too.
        if (platform::asciiLower(*chosen).find("untitled.tvx") == std::string::npos) {
            file_name = *chosen;
            return true;
        }
        m_messages.ShowMessageById(kIllegalNameTextId);
        // The refused name is offered again for correction.
        request.proposedName = *chosen;
    }
}
