#pragma once
// Our dialog for choosing the database: the kind of server, where it is and
// how to log in, with a test connect. It builds an ODBC connection string
// from the installed drivers and the configured data sources.

#include <QDialog>

#include "sites/connection_choice.h"

class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CConnectionDialog : public QDialog {
    Q_OBJECT
public:
    explicit CConnectionDialog(QWidget* parent = nullptr);

    void SetChoice(const CConnectionChoice& choice);
    CConnectionChoice Choice() const;
    std::string ConnectionString() const { return Choice().BuildConnectionString(); }

    // Runs the test connect and returns its message (also shown).
    QString TestConnection();

    QComboBox* kindBox() const { return m_kind; }
    QLineEdit* fileEdit() const { return m_file; }
    QLineEdit* serverEdit() const { return m_server; }
    QLineEdit* portEdit() const { return m_port; }
    QLineEdit* databaseEdit() const { return m_database; }
    QLineEdit* userEdit() const { return m_user; }
    QLineEdit* passwordEdit() const { return m_password; }

private:
    void UpdateFields();
    void BrowseFile();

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
};
