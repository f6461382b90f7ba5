#pragma once
// The result file of a task text file run, in the run's code page with CR LF
// line ends: the account's status first, padded with blanks to 256 bytes
// and rewritten in place whenever it changes, then one line per change
// line handled. Every write reaches the file at once, so a caller reading
// it after a crash finds what was done.

#include <filesystem>
#include <fstream>
#include <string>

class ResultFile {
public:
    static constexpr std::size_t kStatusWidth = 256;

    explicit ResultFile(int code_page) : m_codePage(code_page) {}

    // Creates the file, or empties the one there. Owner only: mode 0600
    // (also for a file that was there).
    bool Create(const std::filesystem::path& path, bool owner_only, std::string* error);
    bool IsOpen() const { return m_file.is_open(); }
    void Close();

    // The first line: the text cut or padded to 256 bytes, then CR LF.
    bool WriteStatusLine(const std::string& text);
    // One more line after the status line (a blank status line comes first
    // when none was written yet).
    bool AppendLine(const std::string& text);

private:
    bool WriteAt(std::streamoff offset, const std::string& bytes);

    int m_codePage;
    std::fstream m_file;
    std::streamoff m_end = 0;
};
