/*
 * Runs a Qt file dialog for saving or opening hex files and returns the chosen path, or nothing on
 * cancel. The dialog subclass intercepts acceptance to treat a typed wildcard as a filter.
 */
#include "shell/ui/hex_file_dialog.h"

#include <QFileDialog>

#include "model/ui/qt_text.h"

namespace {

class HexFileDialog : public QFileDialog {
public:
    using QFileDialog::QFileDialog;

    // With "*.hex" typed, the filter is replaced and the return without the base call keeps the
    // dialog open. Only the file name is tested, not its folder.
    void accept() override {
        const QStringList chosen = selectedFiles();
        const QString name = chosen.isEmpty() ? QString() : QFileInfo(chosen.first()).fileName();
        if (name.contains('*') || name.contains('?')) {
            setNameFilter(name);
            return;
        }
        QFileDialog::accept();
    }
};

}  // namespace

std::optional<std::string> ChooseHexFile(QWidget* parent, bool save) {
    HexFileDialog dialog(parent);
    dialog.setObjectName("hexFileDialog");
    // The accept override depends on Qt's own dialog; a native one handles typed names itself.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setNameFilters({"Files Type (*.hex)", "All Files (*)"});
        dialog.setDefaultSuffix("hex");
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
        dialog.setNameFilter("Mot Hex File List (*.hex)");
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToStdString(dialog.selectedFiles().first());
}
