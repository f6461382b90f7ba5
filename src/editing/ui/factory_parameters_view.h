#pragma once
// The factory tool's window over CFactoryParameters: a tab per page, the
// page's rows (name, address, an editable value, the value in the other
// base, and a Download button), the decoded debug log, and the Hex File
// page's list and commands (a double-click on a listed line offers
// "Download Line (2 Bytes)" and "Upload Line (2 Bytes)"). "OK" closes it;
// Escape only hides it.

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/signal.h"

class CFactoryParameters;
class QLabel;
class QLineEdit;
class QListWidgetItem;
class QMenu;
class QPushButton;
class Texts;

namespace Ui {
class CFactoryParametersView;
}

class CFactoryParametersView : public QDialog {
    Q_OBJECT
public:
    // Which file a command works on (save: true for the file to write);
    // nothing when the operator cancelled.
    using FileChooser = std::function<std::optional<std::string>(bool save)>;
    CFactoryParametersView(CFactoryParameters& controller, const Texts& texts, FileChooser choose_file,
                           QWidget* parent = nullptr);
    ~CFactoryParametersView() override;

    void Refresh();
    void SelectPage(int page);

    void SetFileChooser(FileChooser choose_file) { m_chooseFile = std::move(choose_file); }

    void accept() override {}
    // Escape and the close box only hide the window; "OK" ends it.
    void reject() override { hide(); }

private:
    struct RowWidgets {
        QLabel* name = nullptr;
        QLabel* address = nullptr;
        QLineEdit* value = nullptr;
        QLineEdit* second = nullptr;
        QPushButton* download = nullptr;
    };
    void BuildRows();
    void TakeEdits();
    void OnDownloadPage();
    void OnUploadPage();
    // A double-click on a listed HEX line: the line's popup.
    void OnHexLineMenu(QListWidgetItem* item);

    CFactoryParameters& m_controller;
    std::unique_ptr<Ui::CFactoryParametersView> m_ui;
    FileChooser m_chooseFile;
    QMenu* m_hexLineMenu = nullptr;  // owned by the window
    std::vector<RowWidgets> m_rows;
    platform::Connection m_changed;
};
