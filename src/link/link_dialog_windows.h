#pragma once
// The windows of the link's modal dialogs, as their controllers ask for
// them. The Qt side installs one (CComDlg::SetDialogWindows); without it
// the dialogs run with no window and no operator, as in an unattended run.

#include <memory>
#include <optional>
#include <string>
#include <vector>

class CAutoDetDlg;
class DialDlg;

// A window shown for as long as this object lives.
class ShownWindow {
public:
    virtual ~ShownWindow() = default;
};

class LinkDialogWindows {
public:
    virtual ~LinkDialogWindows() = default;
    // Shows the dialog's window while its modal run lasts.
    virtual std::unique_ptr<ShownWindow> ShowDialDlg(DialDlg& dialog) = 0;
    virtual std::unique_ptr<ShownWindow> ShowAutoDetDlg(CAutoDetDlg& dialog) = 0;
    // The pick-from-list dialog: the chosen item, nothing when cancelled.
    virtual std::optional<std::string> PickFromList(const std::string& title,
                                                    const std::vector<std::string>& items) = 0;
};
