#pragma once
// A file with CR LF text lines, opening for appending, and the rebuilding of
// a path with every component's name as the file system stores it (names
// are matched ignoring case, as the program's stored paths expect).

#include <cstdio>
#include <memory>
#include <string>

class CFileEx {
public:
    CFileEx();
    virtual ~CFileEx();
    CFileEx(const CFileEx&) = delete;
    CFileEx& operator=(const CFileEx&) = delete;

    // Computes the long path and the file name. The root "/" gives an empty
    // long path (the caller adds the separator again); a path that cannot be
    // found gives empty texts.
    void ExpandLongPath(const std::string& path);
    const std::string& GetLongPath() const { return m_longPath; }
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetDirectory() const { return m_directory; }

    // The stored name of the path's last component and the folder part of
    // the path as given; false when the path cannot be found.
    static bool SplitPath(const std::string& path, std::string& folder, std::string& name);

    bool Open(const std::string& path, const char* mode);
    bool OpenForAppend(const std::string& path);
    void Close();
    bool IsOpen() const { return m_file != nullptr; }
    // Reads a line ended by CR (the byte after the CR is dropped); a lone
    // LF is part of the line. At the end of the file true only for a
    // non-empty text.
    bool ReadLine(std::string& text);
    // Writes the text and CR LF.
    bool WriteLine(const std::string& text);

private:
    struct Closer {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };
    std::unique_ptr<std::FILE, Closer> m_fileHolder;
    std::FILE* m_file = nullptr;
    std::string m_directory;
    std::string m_fileName;
    std::string m_longPath;
};
