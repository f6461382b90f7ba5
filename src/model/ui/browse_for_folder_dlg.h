#pragma once
// The folder browser: a title, an owner window and a folder to start at;
// DoModal is true when a folder was chosen, whose path GetFolderPath gives
// (without a trailing '/').

#include <string>

class QWidget;

class CBrowseForFolderDlg {
public:
    CBrowseForFolderDlg() = default;
    virtual ~CBrowseForFolderDlg() = default;

    void SetOwner(QWidget* owner) { m_owner = owner; }
    void SetTitle(const std::string& title) { m_title = title; }
    void SetInitialFolder(const std::string& path) { m_initialFolder = path; }
    bool DoModal();
    const std::string& GetFolderPath() const { return m_folderPath; }

private:
    QWidget* m_owner = nullptr;
    std::string m_title;
    std::string m_initialFolder;
    std::string m_folderPath;
};
