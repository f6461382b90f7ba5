/*
 * Runs Qt's folder dialog modally with the owner, title and start folder set beforehand, and keeps
 * the chosen path for the caller.
 */
#include "model/ui/browse_for_folder_dlg.h"

#include <QDir>
#include <QFileDialog>

#include "model/ui/qt_text.h"

bool CBrowseForFolderDlg::DoModal() {
    QFileDialog dialog(m_owner, ToQString(m_title));
    dialog.setObjectName("folderBrowser");
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (!m_initialFolder.empty()) dialog.setDirectory(ToQString(m_initialFolder));
    if (dialog.exec() != QDialog::Accepted) return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty()) return false;
    QString path = QDir::cleanPath(chosen.front());
    // The path is stored only on this way out, so a cancelled run leaves the previous choice in
    // place.
    m_folderPath = ToStdString(path);
    return true;
}
