#pragma once
// The task source of one task text file (source kind 1): one panel, its
// change lines, and a result file the caller reads afterwards.
//
// Open reads the whole file before anything is dialled: a damaged file (not
// readable, a NUL byte, a header line missing, too long or with a version
// that is not a number) is refused with its line number and no result file
// is made. A change line longer than 255 bytes is refused whole (code 2),
// never worked in pieces. With a phone number and download code given on
// the command line the result file is named B_A_W after them (the caller
// reads it by that name) and made readable by its owner only; tokens that
// would lead the name out of its folder are refused.

#include <filesystem>
#include <string>
#include <vector>

#include "unattended/adm_db_interface.h"
#include "unattended/change_line.h"
#include "unattended/result_file.h"
#include "unattended/task_file.h"

class Texts;

class CADMFileDB : public CADMDBInterface {
public:
    // Tables are looked up in the open site; files are in the code page;
    // relative paths are taken from the start folder.
    CADMFileDB(const Texts& texts, TableFinder find_table, int code_page, std::filesystem::path start_folder);

    int GetNextChange(CRecord& change) override;
    int ReportChangeResult(int code, const std::string& text) override;
    int SetAccountStatus(int code, const std::string& text, long task, const std::string& account) override;
    int SetTaskStatus(int status, const std::string& performer, long task) override;
    int Open(const std::string& source, int unused) override;
    int Close() override;
    int GetTaskInfo(std::string& account, TaskProgress* progress) override;
    int GetAccountDetails(std::vector<std::string>& details) override;
    std::string GetTaskTitle() override;
    int GetSourceKind(int* kind, std::string* name) override;
    long LoadAccountTasks(const std::string& account, int type_a, int type_b) override;
    int LoadTaskChanges(long task) override;
    int FindLatestTaskOfType(int type) override;
    int HasChangeErrors() override { return m_changeErrors; }

    // Why the last Open failed ("line 3: the file version is not a number");
    // empty after one that worked.
    const std::string& GetOpenError() const { return m_openError; }
    std::string OpenError() const override { return m_openError; }
    const std::filesystem::path& GetResultPath() const { return m_resultPath; }

private:
    int RefuseOpen(int line, int text_id, const char* text);
    int RefuseFile(const std::filesystem::path& file, int text_id, const char* text);
    void RefuseLine(int code);

    const Texts& m_texts;
    TableFinder m_findTable;
    int m_codePage;
    std::filesystem::path m_startFolder;

    std::string m_taskFileName;
    std::string m_resultFileName;
    std::filesystem::path m_resultPath;
    std::string m_fileVersion;
    std::string m_downloadCode;
    std::string m_phoneNumber;
    std::vector<TaskFileLine> m_lines;
    std::size_t m_nextLine = 0;
    std::string m_currentLine;
    ResultFile m_resultFile;
    int m_changeErrors = 0;
    std::string m_openError;
};
