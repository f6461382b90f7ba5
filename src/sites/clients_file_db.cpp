/*
 * Builds the site list of a folder from the heads of its ".tvx" files. FillSiteList empties the
 * list and the panel's known names, scans one folder or a tree, and saves the cached heads once at
 * the end. For a file that passes the search, ScanFolder takes the cached entry and calls
 * ReadSiteRow when the entry is new or the file has changed. ReadSiteRow needs the file's model
 * bytes before it can tell which values to read, because their positions depend on the model. The
 * search text and the head cache are kept in the store between fills.
 */
#include "sites/clients_file_db.h"

#include <sys/stat.h>

#include <algorithm>
#include <ctime>

#include "model/service.h"
#include "model/site_panel.h"
#include "model/tarv_app.h"
#include "model/tarv_model.h"
#include "model/tarv_models.h"
#include "platform/files.h"
#include "platform/text.h"
#include "registry/app_context.h"
#include "sites/site_file_header.h"
#include "sites/sites_messages.h"

std::string StoredSitesFolder() { return sites_walk::WithTrailingSeparator(theApp().SitesFolder()); }

std::string CClientsFileDB::GetKeyColumnTitle() const { return SitesText(33036, "File name          "); }

// A null folder means the stored sites folder, while a given but empty one yields the bare file
// name. With "/srv/sites" and "C12.tvx" the result is "/srv/sites/C12.tvx".
std::string CClientsFileDB::GetFilePath(const std::string& file_name, const std::string* folder) {
    if (!platform::isPlainFileName(file_name)) return {};
    const std::string base = folder ? *folder : StoredSitesFolder();
    if (base.empty()) return file_name;
    return sites_walk::WithTrailingSeparator(base) + file_name;
}

std::string CClientsFileDB::FormatFileDate(const std::filesystem::path& file) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return {};
    return FormatFileDate(st.st_mtime);
}

// The date is in local time and the month name follows the process locale; a time that cannot be
// converted gives an empty text.
std::string CClientsFileDB::FormatFileDate(std::time_t written) {
    std::tm local{};
    if (!localtime_r(&written, &local)) return {};
    char text[64] = {};
    std::strftime(text, sizeof text, "%B %d, %Y", &local);
    return text;
}

namespace {

// Where a file's values lie, asked of a model that carries the file's type
// and subtype (family 0, all else at its defaults).
struct ValuePositions {
    // A position of -1 means that there is no such value.
    int count = 0;
    int contract = -1;
    // In the order of the list's columns, from the client to the additional info; ReadSiteRow
    // appends them in this order.
    int shown[8] = {};
};

// Outside contract mode the contract position stays -1, so it neither adds a column nor makes more
// of the file be read.
ValuePositions PositionsFor(std::uint8_t type, std::uint8_t subtype, bool contract_mode) {
    CTarvModel probe;
    probe.type = type;
    probe.subtype = subtype;
    ValuePositions positions;
    positions.count = probe.GetAccountFieldCount();
    positions.contract = contract_mode ? probe.GetContractNumberField() : -1;
    const int shown[] = {probe.GetClientField(),         probe.GetAddressField(),       probe.GetCityField(),
                         probe.GetStateField(),          probe.GetPostalCodeField(),    probe.GetPrimaryPhoneField(),
                         probe.GetSecondaryPhoneField(), probe.GetAdditionalInfoField()};
    std::copy(std::begin(shown), std::end(shown), positions.shown);
    return positions;
}

// The name of the model a file's model bytes name; empty when none is installed.
std::string ModelName(std::uint8_t type, std::uint8_t subtype) {
    const CTarvModel* model = theApp().m_models.FindModel(CTarvModel::MakeKey(0, type, subtype));
    return model ? model->name : std::string();
}

}  // namespace

bool CClientsFileDB::ReadSiteRow(const std::filesystem::path& file, bool contract_mode, int code_page,
                                 SiteListRow& row) {
    struct stat st {};
    if (::stat(file.c_str(), &st) != 0) return false;
    return ReadSiteRow(file, contract_mode, code_page, st.st_mtime, row);
}

// On failure row, type and subtype are left untouched. The texts must be pushed in column order,
// since the list knows them by position alone.
bool CClientsFileDB::ReadSiteRow(const std::filesystem::path& file, bool contract_mode, int code_page,
                                 std::time_t written, SiteListRow& row, std::uint8_t* type, std::uint8_t* subtype) {
    ValuePositions positions;
    // The reader calls back with the model bytes it found; the positions are kept outside the
    // lambda because the row is built from them afterwards.
    auto head = ReadSiteFileHeader(file, code_page, [&](std::uint8_t type, std::uint8_t subtype) {
        positions = PositionsFor(type, subtype, contract_mode);
        // Positions count from 0, so reaching one takes position + 1 values. With 10 account
        // values, the contract at 14 and the last shown at 11, this gives max(10, 15, 12) = 15.
        int wanted = std::max(positions.count, positions.contract + 1);
        for (int position : positions.shown) wanted = std::max(wanted, position + 1);
        return HeaderValueCounts{positions.count, wanted};
    });
    if (!head) return false;
    if (type) *type = head->type;
    if (subtype) *subtype = head->subtype;
    // A position the model lacks, or one past the values read, gives an empty text, so the columns
    // after it keep their places.
    auto value = [&](int position) {
        return position >= 0 && position < static_cast<int>(head->values.size())
                   ? head->values[static_cast<std::size_t>(position)]
                   : std::string();
    };
    row = SiteListRow{};
    row.texts.reserve(static_cast<std::size_t>(site_list::ColumnCount(contract_mode)));
    row.texts.push_back(value(0));
    if (contract_mode) row.texts.push_back(value(positions.contract));
    for (int position : positions.shown) row.texts.push_back(value(position));
    row.texts.push_back(ModelName(head->type, head->subtype));
    row.texts.push_back(file.string());
    row.texts.push_back(FormatFileDate(written));
    return true;
}

void CClientsFileDB::ScanFolder(const std::filesystem::path& folder, SiteList& list) {
    const bool contract = site_list::ContractNumberMode();
    const int code_page = theService().GetLegacyCodePage();
    const std::string search = platform::asciiUpper(m_searchText);
    SitePanel& panel = theSitePanel();
    const std::vector<std::filesystem::path> files = sites_walk::MatchingFiles(folder, "*" + m_searchText + "*.tvx");
    for (const auto& file : files) {
        // The text must also occur literally in the full path, compared in upper case; an empty
        // search passes every file.
        if (platform::asciiUpper(file.string()).find(search) == std::string::npos) continue;
        struct stat st {};
        // A file that vanished after the folder was listed is skipped.
        if (::stat(file.c_str(), &st) != 0) continue;
        // A file read before and unchanged since (same inode, time and
        // size: a save replaces the file) is not opened again.
        const SiteHeadKey key{static_cast<unsigned long long>(st.st_ino),
                              static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                              static_cast<long long>(st.st_size), code_page, contract};
        CachedSiteHead& head = m_heads.Entry(file.string());
        // The key also holds the code page and the contract mode: the same file gives other texts
        // or another number of columns when either changes.
        if (!head.read || !(head.key == key)) {
            // Set whatever the read gives, so a file that is no site file is remembered as such
            // and not opened again until its key changes.
            head.key = key;
            head.read = true;
            head.fromDisk = false;
            // A file that is no site file (or ends early) is left out.
            head.isSite = ReadSiteRow(file, contract, code_page, st.st_mtime, head.row, &head.type, &head.subtype);
            m_heads.Changed();
        }
        if (!head.isSite) continue;
        if (head.fromDisk) {
            // Kept from an earlier run: the models installed may differ now.
            head.fromDisk = false;
            // The model column moves by one when the contract number is shown.
            const auto column = static_cast<std::size_t>(site_list::Shifted(site_list::kModel, contract));
            if (column >= head.row.texts.size()) continue;
            head.row.texts[column] = ModelName(head.type, head.subtype);
        }
        panel.AddKnownSiteName(head.row.texts.front());
        list.push_back(head.row);
    }
    // Only an unfiltered scan has seen all the site files of the folder, so a search is not
    // reported to the cache.
    if (m_searchText.empty() && !files.empty()) m_heads.FolderListed(files.front().parent_path().string());
}

void CClientsFileDB::ScanFolderTree(const std::filesystem::path& folder, SiteList& list) {
    sites_walk::VisitedFolders visited;
    ScanFolderTree(folder, list, visited);
}

void CClientsFileDB::ScanFolderTree(const std::filesystem::path& folder, SiteList& list,
                                    sites_walk::VisitedFolders& visited) {
    // A folder already visited ends the descent here; otherwise a link to a folder above would
    // make the recursion endless.
    if (!visited.Enter(folder)) return;
    ScanFolder(folder, list);
    for (const auto& below : sites_walk::SubfoldersWithoutDot(folder)) ScanFolderTree(below, list, visited);
}

void CClientsFileDB::FillSiteList(const std::string& folder, SiteList& list) {
    // Without a document the list and the known names stay as they were.
    if (!theService().GetDocument()) return;
    theSitePanel().SetKnownSiteNames({});
    list.clear();
    m_searchText = platform::trim(m_searchText);
    const std::filesystem::path root = folder.empty() ? StoredSitesFolder() : folder;
    // Subfolders are scanned only for a search: with an empty text the setting has no effect and
    // one folder is listed.
    if (!m_searchText.empty() && theService().GetSetting("Settings", "LookInSubFolders", "0") == "1")
        ScanFolderTree(root, list);
    else
        ScanFolder(root, list);
    m_heads.Save();
}
