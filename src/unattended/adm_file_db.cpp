/*
 * Works one task text file as a task with a single unnamed account. Open reads the whole file,
 * creates the result file and only then takes over the parsed values. GetNextChange walks the
 * lines and deals with the refused ones itself, while m_currentLine ties each reported result to
 * the line handed out last. Results and the account status go to the result file, so they can be
 * written only between a successful Open and Close.
 */
#include "unattended/adm_file_db.h"

#include "model/service.h"
#include "model/texts.h"
#include "platform/files.h"
#include "platform/text.h"
#include "unattended/change_result.h"
#include "unattended/task_source_text.h"
#include "unattended/unattended_texts.h"

namespace {

namespace fs = std::filesystem;
namespace t = unattended_text;

// 1048576 bytes, the 1 MB named in the refusal text.
constexpr std::size_t kTaskFileLimit = 1u << 20;

// A token that would lead the result file's name into another folder.
bool LeavesFolder(const std::string& token) {
    // The two dots are refused anywhere in the token, so "a..b" is turned down as well.
    return token.find('/') != std::string::npos || token.find("..") != std::string::npos;
}

fs::path FromStart(const fs::path& start, const fs::path& path) { return path.is_absolute() ? path : start / path; }

}  // namespace

CADMFileDB::CADMFileDB(const Texts& texts, TableFinder find_table, int code_page, fs::path start_folder)
    : m_texts(texts),
      m_findTable(std::move(find_table)),
      m_codePage(code_page),
      m_startFolder(std::move(start_folder)),
      m_resultFile(code_page) {}

int CADMFileDB::RefuseOpen(int line, int text_id, const char* text) {
    const std::string reason = m_texts.GetText(text_id, text);
    // A translated pattern cannot make this read past its values.
    m_openError = line > 0 ? CService::FillPlaceholders(m_texts.GetText(t::kTaskFileLine, "line %d: %s"),
                                                        {std::to_string(line), reason})
                           : reason;
    m_lines.clear();
    return 0;
}

// The operator must know which file: the name given may be relative to the
// start folder.
int CADMFileDB::RefuseFile(const fs::path& file, int text_id, const char* text) {
    // Must come before the file name is added, because it assigns m_openError anew.
    RefuseOpen(0, text_id, text);
    m_openError += ": " + file.string();
    return 0;
}

// Closes the previous work first, so a failed Open leaves no lines to hand out and no earlier
// result file open. The reason for a failure stays in m_openError until the next Open.
int CADMFileDB::Open(const std::string& source, int /*unused*/) {
    Close();
    m_openError.clear();
    m_changeErrors = 0;
    const TaskSourceText parsed = ParseTaskSourceText(source);
    m_taskFileName = parsed.taskFile;
    const fs::path task_path = FromStart(m_startFolder, parsed.taskFile);

    std::error_code ec;
    // The error code keeps a missing file from throwing. Its size check is then skipped and the
    // read below reports it as unreadable.
    const auto size = fs::file_size(task_path, ec);
    if (!ec && size > kTaskFileLimit)
        return RefuseFile(task_path, t::kTaskFileTooLarge, "the task file is larger than 1 MB");
    const auto bytes = platform::readFile(task_path, kTaskFileLimit);
    if (!bytes) return RefuseFile(task_path, t::kTaskFileUnreadable, "the task file cannot be read");
    TaskFileProblem problem;
    auto content = ReadTaskFile(*bytes, m_codePage, &problem);
    if (!content) return RefuseOpen(problem.line, problem.textId, problem.text);

    fs::path result_name = content->resultName;
    if (parsed.hasTokens) {
        if (LeavesFolder(parsed.tokenA) || LeavesFolder(parsed.tokenB))
            return RefuseOpen(0, t::kTaskTokenPath, "the phone number or download code holds \"/\" or \"..\"");
        // Empty when the name ends in a slash. Such a name, "." or ".." gives the prefix below no
        // file to name.
        const fs::path file_part = result_name.filename();
        if (file_part.empty() || file_part == "." || file_part == "..")
            return RefuseOpen(0, t::kResultNameEmpty, "the result file name has no file name part");
        // The tokens go before the file name and the folder is kept: "out/res.txt" with tokenA 555
        // and tokenB 77 becomes "out/77_555_res.txt".
        result_name = result_name.parent_path() / (parsed.tokenB + "_" + parsed.tokenA + "_" + file_part.string());
        // Tokens given with the source take the place of the code and number read from the task
        // file.
        content->downloadCode = parsed.tokenB;
        content->phoneNumber = parsed.tokenA;
    }
    // The download code is in the name: only its owner may see the file.
    const fs::path result_path = FromStart(m_startFolder, result_name);
    if (!m_resultFile.Create(result_path, parsed.hasTokens, nullptr))
        return RefuseFile(result_path, t::kResultFileNotCreated, "the result file cannot be created");

    // Reached only when nothing can fail any more, so these members describe a task whose result
    // file exists.
    m_resultFileName = result_name.string();
    m_resultPath = result_path;
    m_fileVersion = content->version;
    m_downloadCode = content->downloadCode;
    m_phoneNumber = content->phoneNumber;
    m_lines = std::move(content->changeLines);
    m_nextLine = 0;
    return 1;
}

// May be called repeatedly, and Open relies on that. The open error and m_changeErrors are left
// alone and can still be read afterwards.
int CADMFileDB::Close() {
    m_resultFile.Close();
    m_lines.clear();
    m_nextLine = 0;
    m_currentLine.clear();
    return 1;
}

// Writes the result under m_currentLine, so the caller must have set that first. The error mark
// stays until the next Open.
void CADMFileDB::RefuseLine(int code) {
    ReportChangeResult(code, GetChangeResultText(m_texts, code));
    m_changeErrors = 1;
}

// Passes over refused lines until one parses, so the engine sees only well-formed records. With a
// bad first line and a good second, one call writes the refusal and returns the second.
int CADMFileDB::GetNextChange(CRecord& change) {
    while (m_nextLine < m_lines.size()) {
        const TaskFileLine& line = m_lines[m_nextLine++];
        // Set before the checks, so that a refusal is also written with the line it belongs to.
        m_currentLine = line.text;
        if (line.tooLong) {
            RefuseLine(ChangeResult::InvalidLineFormat);
            continue;
        }
        ChangeLine parsed = ParseChangeLine(line.text, m_findTable);
        if (parsed.refusal != 0) {
            RefuseLine(parsed.refusal);
            continue;
        }
        change = std::move(parsed.change);
        return 1;
    }
    // No record is out any more, so a late result cannot be booked on the last line.
    m_currentLine.clear();
    return 0;
}

// The line is repeated as it stood in the task file, followed by the code: "A,B,0,x" with code 3
// gives "A,B,0,x (3)". The text is not written.
int CADMFileDB::ReportChangeResult(int code, const std::string& /*text*/) {
    if (!m_resultFile.IsOpen()) return 0;
    return m_resultFile.AppendLine(platform::format("%s (%d)", m_currentLine.c_str(), code)) ? 1 : 0;
}

// Task and account are ignored, as the file stands for just one of each.
int CADMFileDB::SetAccountStatus(int code, const std::string& text, long /*task*/, const std::string& /*account*/) {
    if (!m_resultFile.IsOpen()) return 0;
    return m_resultFile.WriteStatusLine(platform::format("%d %s", code, text.c_str())) ? 1 : 0;
}

// There is no task record to update here, so this reports success and changes nothing.
int CADMFileDB::SetTaskStatus(int /*status*/, const std::string& /*performer*/, long /*task*/) { return 1; }

// Announces the first account of a starting task, with an empty account name. Nothing is
// remembered between calls, so a repeated call gives the same answer.
int CADMFileDB::GetTaskInfo(std::string& account, TaskProgress* progress) {
    account.clear();
    if (!progress) return 4;
    *progress = TaskProgress{1, 0, 0, 0, 0};
    return -1;
}

int CADMFileDB::GetAccountDetails(std::vector<std::string>& details) {
    // Appended after what the caller already has, in this fixed order: version, download code,
    // phone number, result file name as given or prefixed, not the full path.
    details.insert(details.end(), {m_fileVersion, m_downloadCode, m_phoneNumber, m_resultFileName});
    return 1;
}

std::string CADMFileDB::GetTaskTitle() { return "Automatic Download Mode (File)"; }

int CADMFileDB::GetSourceKind(int* kind, std::string* name) {
    if (!kind || !name) return 0;
    *kind = 1;
    *name = "Single File";
    return 1;
}

// A task file has no queue of tasks to search, so the answer is the interface's value for "none".
long CADMFileDB::LoadAccountTasks(const std::string&, int, int) { return -1; }
int CADMFileDB::LoadTaskChanges(long) { return 0; }
int CADMFileDB::FindLatestTaskOfType(int) { return 0; }
