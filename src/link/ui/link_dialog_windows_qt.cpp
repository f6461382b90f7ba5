/*
 * Gives controllers their windows: each Show call wraps a new view in a ShownDialog, whose
 * lifetime is the time on screen. PickFromList instead blocks until the user has chosen.
 */
#include "link/ui/link_dialog_windows_qt.h"

#include <QApplication>

#include "link/ui/auto_det_dlg_view.h"
#include "link/ui/dial_dlg_view.h"
#include "model/ui/dlg_list.h"

namespace {

class ShownDialog : public ShownWindow {
public:
    explicit ShownDialog(std::unique_ptr<QDialog> dialog) : m_dialog(std::move(dialog)) {
        // Set before show, because Qt applies a changed modality to a visible window only after it
        // is hidden and shown again.
        m_dialog->setWindowModality(Qt::ApplicationModal);
        m_dialog->show();
    }
    ~ShownDialog() override {
        // Closed from inside its own events (Cancel): deleted once they are done.
        m_dialog->hide();
        // Ownership is released first, or the unique_ptr would delete the dialog a second time.
        m_dialog.release()->deleteLater();
    }

private:
    std::unique_ptr<QDialog> m_dialog;
};

}  // namespace

QWidget* QtLinkDialogWindows::Parent() const {
    // The QPointer is also null once the given parent has been destroyed.
    if (m_parent) return m_parent;
    return QApplication::activeWindow();
}

std::unique_ptr<ShownWindow> QtLinkDialogWindows::ShowDialDlg(DialDlg& dialog) {
    return std::make_unique<ShownDialog>(std::make_unique<DialDlgView>(dialog, m_texts, Parent()));
}

std::unique_ptr<ShownWindow> QtLinkDialogWindows::ShowAutoDetDlg(CAutoDetDlg& dialog) {
    return std::make_unique<ShownDialog>(std::make_unique<CAutoDetDlgView>(dialog, m_texts, Parent()));
}

std::optional<std::string> QtLinkDialogWindows::PickFromList(const std::string& title,
                                                             const std::vector<std::string>& items) {
    CDlgList list(m_texts, Parent());
    list.SetTitle(title);
    list.SetItems(items);
    if (list.DoModal() != 1) return std::nullopt;
    std::vector<std::string> chosen;
    list.GetSelection(chosen);
    // A dialog closed with OK but without a selection counts as no choice.
    if (chosen.empty()) return std::nullopt;
    return chosen.front();
}
