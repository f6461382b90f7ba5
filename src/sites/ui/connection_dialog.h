#pragma once
// Our dialog for choosing the database: the kind of server, where it is and
// how to log in, with a test connect. It builds an ODBC connection string
// from the installed drivers and the configured data sources; items of an
// edited string that it does not show are kept. An empty database can be
// given the program's tables here.

#include <QDialog>

#include <filesystem>

#include "sites/connection_choice.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// Where the dialog starts: the folder of the table definitions ("Create
// Tables") and the embedded database file it offers; empty: none.
struct ConnectionDialogDefaults {
    std::filesystem::path tableDefinitions;
    std::filesystem::path databaseFile;
};

class CConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CConnectionDialog(QWidget* parent = nullptr, const ConnectionDialogDefaults& defaults = {});

    void SetChoice(const CConnectionChoice& choice);
    CConnectionChoice Choice() const;
    std::string ConnectionString() const { return Choice().BuildConnectionString(); }

    // Runs the test connect and returns its message (also shown). An empty
    // database enables "Create Tables".
    QString TestConnection();
    // Creates the program's tables in the tested database; returns the
    // message (also shown).
    QString CreateTables();
    // Where the table definitions lie (<home>/db by default).
    void SetTableDefinitionsFolder(std::filesystem::path folder) { m_tableDefinitions = std::move(folder); }

    // A choice that cannot work is refused with its reason.
    void accept() override;

    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* fileEdit() const { return m_file; }
    QLineEdit* serverEdit() const { return m_server; }
    QLineEdit* portEdit() const { return m_port; }
    QLineEdit* databaseEdit() const { return m_database; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }
    QPushButton* createTablesButton() const { return m_createTables; }

private:
    void UpdateFields();
    void BrowseFile();
    QString Tell(const QString& message);

    QFormLayout* m_form = nullptr;
    QComboBox* m_kind = nullptr;
    QLineEdit* m_file = nullptr;
    QPushButton* m_browse = nullptr;
    QWidget* m_fileRow = nullptr;
    QLineEdit* m_server = nullptr;
    QLineEdit* m_port = nullptr;
    QLineEdit* m_database = nullptr;
    QLineEdit* m_user = nullptr;
    QLineEdit* m_password = nullptr;
    QComboBox* m_dataSource = nullptr;
    QComboBox* m_driver = nullptr;
    QLabel* m_preview = nullptr;
    QPushButton* m_test = nullptr;
    QPushButton* m_createTables = nullptr;
    std::vector<std::pair<std::string, std::string>> m_otherItems;
    CConnectionChoice::Kind m_otherItemsKind = CConnectionChoice::SQLiteFile;
    std::filesystem::path m_tableDefinitions;
};
