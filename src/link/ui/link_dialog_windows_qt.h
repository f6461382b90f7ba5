#pragma once
// The Qt windows of the link's modal dialogs: the dial dialog and the port
// auto-detection are shown application-modal while their controllers run
// (the controller's wait keeps the program's events flowing), and the
// pick-from-list dialog chooses among the ports found.

#include <QPointer>
#include <QWidget>

#include "link/link_dialog_windows.h"

class Texts;

class QtLinkDialogWindows : public LinkDialogWindows {
public:
    // parent: the window the dialogs belong to (null: the active one).
    explicit QtLinkDialogWindows(const Texts& texts, QWidget* parent = nullptr) : m_texts(texts), m_parent(parent) {}

    std::unique_ptr<ShownWindow> ShowDialDlg(DialDlg& dialog) override;
    std::unique_ptr<ShownWindow> ShowAutoDetDlg(CAutoDetDlg& dialog) override;
    std::optional<std::string> PickFromList(const std::string& title, const std::vector<std::string>& items) override;

private:
    QWidget* Parent() const;

    const Texts& m_texts;
    QPointer<QWidget> m_parent;
};
