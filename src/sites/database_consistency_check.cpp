/*
 * Brings the PanelSite rows in line with the site files below a folder the operator picks. Run
 * makes two passes: WalkFolder goes down the folders while CheckFolderFiles compares each file
 * with its rows, then PurgeMissingFiles goes through the rows and removes those whose file is
 * gone. The second pass starts only if the walk came to its end without a cancel, a conflict or an
 * unreadable folder. Both passes watch m_running, which OnCancel clears while Pump runs the loop.
 * New files are read through the one open document, so PrepareDocument saves it beforehand and
 * RestoreDocument brings it back.
 */
#include "sites/database_consistency_check.h"

#include <filesystem>
#include <set>

#include "model/multi_lang.h"
#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "platform/loop.h"
#include "platform/odbc/dialect.h"
#include "platform/presenter.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "sites/ado_resultset.h"
#include "sites/clients_sql_db.h"
#include "sites/site_key.h"
#include "sites/site_lock.h"
#include "sites/site_row_path.h"
#include "sites/sites_messages.h"
#include "sites/sites_texts.h"
#include "sites/sql_connection.h"

namespace {

std::string Upper(const std::string& text) { return platform::asciiUpper(text); }

std::string JoinLines(const std::vector<std::string>& lines) {
    std::string text;
    // The break goes before a line once there is text, so none is left at the end: "a" and "b"
    // give "a\nb".
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return text;
}

}  // namespace

CDatabaseConsistencyCheck::CDatabaseConsistencyCheck(SitesServices services)
    : m_services(std::move(services)), m_connection(m_services.connection) {}

std::string CDatabaseConsistencyCheck::Q(const std::string& name) const {
    // Without a connection the standard quoting is used, so a statement's text can be formed
    // without touching a null pointer.
    return m_connection ? m_connection->Quote(name) : odbc::quoteIdentifier(odbc::Dialect::Standard, name);
}

void CDatabaseConsistencyCheck::OnInitDialog() {
    m_running = false;
    m_startEnabled = true;
    m_caption = SitesText(43503, "Check Databse Consistency");
    m_startText = SitesText(35329, "Start");
    m_cancelText = SitesText(2, "Cancel");
    changed.notify();
}

// During a run the first cancel only clears the flag and leaves the window open; the passes end at
// their next look at m_running. A cancel with nothing running closes the window.
void CDatabaseConsistencyCheck::OnCancel() {
    if (m_running) {
        m_running = false;
        changed.notify();
        return;
    }
    closeRequested.notify(kCloseCancel);
}

void CDatabaseConsistencyCheck::InsertBlock(const std::vector<std::string>& lines) {
    // The newest block goes on top while its own lines keep their order: after a1, a2, inserting
    // b1, b2 gives b1, b2, a1, a2.
    m_lines.insert(m_lines.begin(), lines.begin(), lines.end());
    changed.notify();
}

// Lets events be handled in the midst of a run, a cancel among them. After each call m_running may
// have changed, so it has to be tested again before more work is done.
void CDatabaseConsistencyCheck::Pump(int duration_ms) { m_services.loop.runFor(duration_ms); }

void CDatabaseConsistencyCheck::ShowBlock(int text_id, std::vector<std::string> lines) {
    // The lines are a copy, so dropping the separator here does not change the caller's block.
    if (!lines.empty() && lines.back() == kSeparator) lines.pop_back();
    ShowSitesMessage(text_id, JoinLines(lines), platform::mb::Ok | platform::mb::IconError);
}

void CDatabaseConsistencyCheck::OnStart() {
    m_lines.clear();
    changed.notify();
    if (!m_prompts) return;
    // The key's spelling must be the same here and in WriteSetting below; changing it would lose
    // the folder that operators have stored already.
    const std::string stored =
        m_services.app.settings.GetSetting("Advance", "ConsistenctCheckRoot", m_services.sitesFolder());
    auto chosen = m_prompts->BrowseFolder(SitesText(43504, "Look for Folder containing Sites data files"), stored);
    if (!chosen) return;
    std::string root = platform::trimRight(*chosen);
    if (root.empty()) return;
    root = sites_walk::WithTrailingSeparator(root);
    // Stored before the run, so a check that is stopped or meets a conflict offers the same folder
    // next time.
    m_services.app.settings.WriteSetting("Advance", "ConsistenctCheckRoot", root);
    Run(root);
}

bool CDatabaseConsistencyCheck::PrepareDocument() {
    CTarvDoc* document = m_services.document();
    if (!document) return false;
    // Site files without a row are opened into the document: what it
    // holds is saved first (or the operator keeps the check from running).
    if (!document->SaveModified()) return false;
    document->SetModifiedFlag(false);
    m_services.sitePanel.ClearSiteChanged();
    const std::string path = document->GetPathName();
    const bool real_site =
        document->GetTitle() != CTarvDoc::kUntitled && !path.empty() && std::filesystem::exists(path);
    // An untitled document, or one whose file is gone, cannot be opened again; the empty path
    // makes RestoreDocument start a new one instead.
    m_documentPath = real_site ? path : std::string();
    m_documentReplaced = false;
    return true;
}

void CDatabaseConsistencyCheck::RestoreDocument() {
    CTarvDoc* document = m_services.document();
    // If no file had to be registered, the operator's document was never replaced and stays as it
    // is, without being reopened.
    if (!document || !m_documentReplaced) return;
    m_documentReplaced = false;
    if (!m_documentPath.empty() && document->OnOpenDocument(m_documentPath)) return;
    // Reached when there was no real site to go back to, and also when reopening it failed, so the
    // last registered file does not stay open as if the operator had chosen it.
    document->NewFromTemplate();
}

void CDatabaseConsistencyCheck::Run(const std::string& root) {
    // A fresh set for each run; folders remembered from the last one would count as walked and be
    // skipped.
    m_visited = sites_walk::VisitedFolders();
    m_startEnabled = false;
    m_running = true;
    changed.notify();
    bool finished = false;
    if (PrepareDocument()) {
        const bool walked = WalkFolder(sites_walk::WithTrailingSeparator(root)) != 0;
        // The order matters: the walk first points the rows of moved files to their new place. If
        // the purge came first, such a row would be deleted for its old path and the file then
        // registered as new. An incomplete walk may have left moved files unseen, so it must not
        // lead to a purge.
        finished = walked && PurgeMissingFiles() != 0;
        RestoreDocument();
    }
    m_running = false;
    m_startEnabled = true;
    changed.notify();
    if (finished) ShowSitesMessage(43513, SitesText(43513, "Operation finished successfully"), platform::mb::Ok);
}

// Returns 1 to go on and 0 to end the whole check; a 0 from any depth is handed up through all the
// callers.
int CDatabaseConsistencyCheck::WalkFolder(const std::string& folder) {
    // A link back to a folder walked already ends there.
    if (!m_visited.Enter(folder)) return 1;
    InsertBlock({folder});
    Pump(kPumpPerFolder_ms);
    if (!m_running) return 0;
    if (!CheckFolderFiles(folder)) return 0;
    // A folder that cannot be read ends the check: nothing below it may
    // pass for gone.
    std::error_code unreadable;
    const auto folders = sites_walk::SubfoldersWithoutDot(folder, &unreadable);
    if (unreadable) return 0;
    for (const auto& below : folders) {
        if (!m_running) return 0;
        const std::string path = below.string();
        // The folder is left out with all that lies below it. The comparison is made in upper case
        // and on the whole path, so "/sites/Templates" is skipped as well.
        if (Upper(path).find("TEMPLATE") != std::string::npos) continue;
        if (!WalkFolder(sites_walk::WithTrailingSeparator(path))) return 0;
    }
    return m_running ? 1 : 0;
}

bool CDatabaseConsistencyCheck::RegisterFile(const std::string& path) {
    CTarvDoc* document = m_services.document();
    // Set before the opening, because a failed attempt may already have changed what the document
    // holds.
    m_documentReplaced = true;
    if (!document->OnOpenDocument(path)) return false;
    // The row comes from the file as it is: the file itself is not written.
    CClientsSqlDB store(m_connection);
    // SaveSite leaves the row in an open transaction, and SiteFileWritten with true completes it.
    // No file is written in between, as the row was made from the file's present content.
    const bool saved = store.SaveSite(path) && store.SiteFileWritten(path, true);
    // The document moves on to other files, so no lock of this one is to stay behind, whether its
    // row was saved or not.
    CTarvDoc::DeleteLockFile(path);
    return saved;
}

// Returns 1 when the folder's files are done, and 0 when the check has to end: after a cancel, an
// unreadable folder or a conflict that the operator must look at.
int CDatabaseConsistencyCheck::CheckFolderFiles(const std::string& folder) {
    CTarvDoc* document = m_services.document();
    if (!document) return 0;
    std::error_code unreadable;
    const auto files = sites_walk::MatchingFiles(folder, "*.tvx", &unreadable);
    if (unreadable) return 0;
    CClientsSqlDB store(m_connection);
    for (const auto& file : files) {
        if (!m_running) return 0;
        const std::string path = file.string();
        const std::string key = Upper(path);
        if (key.find(".TVX") == std::string::npos || key.find("DEFAULTS") != std::string::npos) continue;

        const SiteLockState lock = ReadSiteLock(path);
        if (IsHeldByAnotherInstance(lock)) {
            // Someone works on the site now: its lock and its file stay.
            InsertBlock({path, OwnText(sites_text::kCheckInUse, {lock.owner}), kSeparator});
            continue;
        }
        // A stale lock goes, and one of ours unless it is the open site's.
        const bool ours = platform::equalsIgnoringCase(lock.owner, m_services.instanceTag());
        if (lock.present && !(ours && path == document->GetPathName())) CTarvDoc::DeleteLockFile(path);

        // The account as saving the site records it, so that a name like
        // "a.tvx.tvx" finds its own row.
        const std::string account = CClientsSqlDB::AccountOfPath(path);
        const auto found = store.FindSiteRows(account, path);
        // No result means that the rows could not be read, which differs from an empty list. The
        // file is passed over, since taking it for new could add a second row for it.
        if (!found) continue;
        // The account's rows, and those that stand for this file (a path
        // that differs from it only in case and leads to no other file).
        std::vector<Row> rows;
        for (const auto& row : *found)
            if (SameSiteKey(platform::trim(row.account), account) ||
                site_row_path::StandsFor(platform::trim(row.path), path))
                rows.push_back({row.account, row.path});

        if (rows.empty()) {
            InsertBlock({SitesText(43508, "New File"), path, kSeparator});
            if (!RegisterFile(path)) InsertBlock({path, OwnText(sites_text::kCheckFileUnreadable), kSeparator});
            continue;
        }
        const std::string row_path = platform::trim(rows.front().path);
        // One row with the file's own account is in order or can be corrected by its path alone.
        // Anything else falls through to the contradictions below: a file "12.tvx" whose only row
        // has its path but account "13" ends up there.
        if (rows.size() == 1 && SameSiteKey(platform::trim(rows.front().account), account)) {
            // The comparison is exact, so a path that differs only in case goes on to the update.
            if (row_path == path) continue;
            if (site_row_path::LeadsElsewhere(row_path, path)) {
                std::vector<std::string> block = {
                    SitesText(33048, "Error"),
                    SitesText(43509, "An other file was found with the same account number"),
                    path,
                    row_path,
                    SitesText(43510, "Check the problem and run the opration again"),
                    kSeparator};
                // Two files claim one account and nothing here can tell which is right, so neither
                // the row nor a file is changed and the check stops.
                InsertBlock(block);
                Pump(kPumpPerChange_ms);
                ShowBlock(43509, block);
                return 0;
            }
            // The file has moved (or its name differs only in case): its
            // row follows it.
            m_connection->Execute("UPDATE " + Q("PanelSite") + " SET " + Q("FilePath") + " = ? WHERE " + Q("Account") +
                                      " = ? AND " + Q("FilePath") + " = ?",
                                  {path, rows.front().account, rows.front().path});
            InsertBlock({SitesText(43506, "Change File Path !"), SitesText(43507, "Old File"), row_path,
                         SitesText(43508, "New File"), path, kSeparator});
            Pump(kPumpPerChange_ms);
            continue;
        }

        // Rows that contradict the file. A row that names another existing
        // site file belongs to that site: it goes only when the operator says so.
        std::vector<std::string> block = {
            SitesText(33048, "Error"),
            SitesText(43511, "Inconsistency in database. the folowing records will be deleted")};
        // A correct row is not spared when there are others. With one row for "/s/12.tvx" and a
        // second for a vanished "/old/12.tvx", both under account 12, both are deleted without a
        // question, and the next run registers the file as new.
        for (const Row& row : rows) {
            const std::string named = platform::trim(row.path);
            bool remove = true;
            if (site_row_path::LeadsElsewhere(named, path))
                remove = ShowSitesMessage(sites_text::kCheckAskDeleteRow,
                                          OwnText(sites_text::kCheckAskDeleteRow, {platform::trim(row.account), named}),
                                          platform::mb::YesNo | platform::mb::IconQuestion) == platform::mb::IdYes;
            // The delete is bound to the columns as they were read; the trimmed forms serve
            // comparison and display, and might not match a stored value that has blanks around
            // it.
            if (remove)
                m_connection->Execute(
                    "DELETE FROM " + Q("PanelSite") + " WHERE " + Q("Account") + " = ? AND " + Q("FilePath") + " = ?",
                    {row.account, row.path});
            block.push_back(SitesText(43266, "Account"));
            block.push_back(platform::trim(row.account));
            block.push_back(SitesText(33036, "File name"));
            block.push_back(named);
            // Kept rows are listed along with the deleted ones, and this line tells them apart.
            if (!remove) block.push_back(OwnText(sites_text::kCheckRowKept));
        }
        block.push_back(SitesText(43510, "Check the problem and run the opration again"));
        block.push_back(kSeparator);
        InsertBlock(block);
        Pump(kPumpPerChange_ms);
        ShowBlock(43511, block);
        // The check ends here even if all the rows could be deleted; a file left without a row
        // gets a new one when the check is run again.
        return 0;
    }
    return 1;
}

// Goes through the whole table, not only the rows below the chosen folder, so a row whose file is
// missing elsewhere is removed too.
int CDatabaseConsistencyCheck::PurgeMissingFiles() {
    if (!m_services.document()) return 0;
    CADOResultset rs;
    if (!m_connection || !m_connection->OpenResultset(
                             "SELECT " + Q("Account") + ", " + Q("FilePath") + " FROM " + Q("PanelSite"), &rs)) {
        rs.Close();
        return 1;
    }
    // All rows are copied and the result set is closed before the first change, so no update or
    // delete runs while the table is still being read.
    std::vector<Row> rows;
    for (; !rs.IsEOF(); rs.MoveNext())
        rows.push_back({rs.GetField("Account").GetValue().GetText(), rs.GetField("FilePath").GetValue().GetText()});
    rs.Close();
    std::set<std::string> named_paths;
    for (const Row& row : rows) named_paths.insert(platform::trim(row.path));
    for (const Row& row : rows) {
        // A cancel stops before the next row; what was done for the earlier ones is not taken back
        // here.
        if (!m_running) return 0;
        const std::string path = platform::trim(row.path);
        bool unsure = false;
        // The answer has three forms: the same path when the file is there, another spelling when
        // only the case differs, and an empty one when nothing was found.
        const std::string file = sites_walk::ExistingFileIgnoringCase(path, &unsure).string();
        // Only a file that is surely gone loses its row.
        if (unsure || file == path) continue;
        if (!file.empty()) {
            // Its name differs from the file's only in case: the row follows
            // the file, unless another row names that file already.
            if (named_paths.count(file)) continue;
            m_connection->Execute("UPDATE " + Q("PanelSite") + " SET " + Q("FilePath") + " = ? WHERE " + Q("Account") +
                                      " = ? AND " + Q("FilePath") + " = ?",
                                  {file, row.account, row.path});
            // Keeps a later row from taking the same file. With rows for "A.tvx" and "a.TVX" and
            // the one file "a.tvx", the first is changed and the second finds the name in the set
            // and is left alone.
            named_paths.insert(file);
            InsertBlock({SitesText(43506, "Change File Path !"), SitesText(43507, "Old File"), path,
                         SitesText(43508, "New File"), file, kSeparator});
            Pump(kPumpPerChange_ms);
            continue;
        }
        // Only an empty result without doubt gets this far, so the file is gone and its row is
        // deleted.
        InsertBlock({SitesText(43286, "File %s Was Not Found", {path}), SitesText(43512, "Record is been ereased"),
                     kSeparator});
        m_connection->Execute(
            "DELETE FROM " + Q("PanelSite") + " WHERE " + Q("Account") + " = ? AND " + Q("FilePath") + " = ?",
            {row.account, row.path});
        Pump(kPumpPerChange_ms);
    }
    return 1;
}
