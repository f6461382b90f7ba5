/*
 * Asks for a file name with a Qt dialog set up from the request: mode, filters, default extension
 * and proposed name. The chosen path comes back as a standard string, or nothing if the dialog was
 * cancelled.
 */
#include "shell/ui/doc_manager_dialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QStringList>

#include "model/ui/qt_text.h"

std::optional<std::string> QtFileDialogPrompt::Ask(const Request& request) {
    QFileDialog dialog(QApplication::activeWindow(), ToQString(request.title), ToQString(request.startFolder));
    dialog.setObjectName("fileNamePrompt");
    dialog.setAcceptMode(request.openFile ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(request.openFile ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QStringList filters;
    for (const Filter& filter : request.filters) {
        QString name = ToQString(filter.name);
        // Qt reads the patterns from the parentheses; "*.*" would skip names
        // without a dot.
        const QString pattern = filter.pattern == "*.*" ? QString("*") : ToQString(filter.pattern);
        // The pattern is put in parentheses below, so a list already in the name is cut first:
        // "Sites (*.tvx)" becomes "Sites", then "Sites (*.tvx)" again from the pattern.
        if (name.contains('(')) name = name.left(name.indexOf('(')).trimmed();
        filters << name + " (" + pattern + ")";
    }
    dialog.setNameFilters(filters);
    if (!filters.isEmpty()) dialog.selectNameFilter(filters.first());
    dialog.setDefaultSuffix(ToQString(request.defaultExtension));
    dialog.selectFile(ToQString(request.proposedName));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToStdString(dialog.selectedFiles().first());
}
