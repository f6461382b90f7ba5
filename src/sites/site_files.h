#pragma once
// File steps of the Sites dialog that must not lose a site: a copy that
// never writes over a file, and a delete in two steps, so that a site whose
// database records cannot go keeps its file, and a file that cannot go
// keeps its records.

#include <string>

// Copies a site file to a path where no file is yet, also none whose name
// differs only in letter case. False, with the reason, otherwise.
bool CopySiteFileExclusive(const std::string& from, const std::string& to, bool* target_exists, std::string* error);

// A site file on its way out: SetAside renames it beside itself, so that
// nobody opens it any more and it can still come back; Restore puts it
// back, Finish removes it. A file that goes out of scope set aside is put
// back.
class SiteFileRemoval {
public:
    explicit SiteFileRemoval(std::string path) : m_path(std::move(path)) {}
    ~SiteFileRemoval();
    SiteFileRemoval(const SiteFileRemoval&) = delete;
    SiteFileRemoval& operator=(const SiteFileRemoval&) = delete;

    // False, with the reason, when the file is there and cannot be moved
    // (so it could not be deleted either). A missing file is no error.
    bool SetAside(std::string* error);
    // Puts the file back under its name; false, with the name it is kept
    // under, when that name was taken meanwhile (it is never written over).
    bool Restore(std::string* kept_as = nullptr);
    // False, with the reason, when the set-aside file could not be removed.
    bool Finish(std::string* error);

private:
    std::string m_path;
    std::string m_aside;
};
