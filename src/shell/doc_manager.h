#pragma once
// The document manager's file prompt for saving a site under a new name:
// it proposes the site's account number as the file name, starts in the
// sites folder, and refuses any name containing "untitled.tvx".

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/site_hooks.h"

class CTarvApp;
class Texts;
class UserMessages;

// The file dialog itself (Qt in the program, a script in tests).
class FileDialogPrompt {
public:
    struct Filter {
        std::string name;     // "Keyvane Files (*.tvx)"
        std::string pattern;  // "*.tvx"
    };
    struct Request {
        bool openFile = false;  // else a save dialog that asks before overwriting
        std::string title;
        std::vector<Filter> filters;   // the first is selected
        std::string defaultExtension;  // without the dot
        std::string proposedName;
        std::string startFolder;
        unsigned flags = 0;
    };
    virtual ~FileDialogPrompt() = default;
    // The chosen path, or nothing when the operator cancelled.
    virtual std::optional<std::string> Ask(const Request& request) = 0;
};

class CDocManagerEx : public FileNamePrompt {
public:
    static constexpr int kOpenTitleId = 61440;
    static constexpr int kSaveAsTitleId = 61441;
    static constexpr int kAllFilesId = 61442;
    static constexpr int kIllegalNameTextId = 33053;
    static constexpr const char* kFilterName = "Keyvane Files (*.tvx)";
    static constexpr const char* kExtension = ".tvx";
    // The dialog's own flags (hide read-only, ask before overwriting).
    static constexpr unsigned kHideReadOnly = 0x00000004;
    static constexpr unsigned kOverwritePrompt = 0x00000002;

    // The application gives the open site (its account number, its pending
    // edit) and the sites folder.
    CDocManagerEx(std::unique_ptr<FileDialogPrompt> dialog, const Texts& texts, UserMessages& messages, CTarvApp& app);

    bool DoPromptFileName(std::string& file_name, int title_id, unsigned flags, bool open_file_dialog) override;

private:
    std::unique_ptr<FileDialogPrompt> m_dialog;
    const Texts& m_texts;
    UserMessages& m_messages;
    CTarvApp& m_app;
};
