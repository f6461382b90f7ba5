#include "sites/ui/connection_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/odbc/drivers.h"

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
std::string s(const QString& text) { return text.trimmed().toStdString(); }
}  // namespace

CConnectionDialog::CConnectionDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(tr("Database Connection"));
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);

    m_kind = new QComboBox(this);
    m_kind->addItem(tr("SQLite database file"), CConnectionChoice::SQLiteFile);
    m_kind->addItem(tr("PostgreSQL server"), CConnectionChoice::PostgreSQL);
    m_kind->addItem(tr("SQL Server (FreeTDS)"), CConnectionChoice::SqlServer);
    m_kind->addItem(tr("ODBC data source"), CConnectionChoice::DataSource);
    m_kind->addItem(tr("Other installed driver"), CConnectionChoice::OtherDriver);
    m_form->addRow(tr("Database kind:"), m_kind);

    m_fileRow = new QWidget(this);
    auto* file_layout = new QHBoxLayout(m_fileRow);
    file_layout->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(m_fileRow);
    m_browse = new QPushButton(tr("Browse..."), m_fileRow);
    file_layout->addWidget(m_file);
    file_layout->addWidget(m_browse);
    m_form->addRow(tr("Database file:"), m_fileRow);

    m_dataSource = new QComboBox(this);
    for (const auto& source : odbc::dataSources()) m_dataSource->addItem(q(source.name));
    m_form->addRow(tr("Data source:"), m_dataSource);
    m_driver = new QComboBox(this);
    for (const auto& driver : odbc::installedDrivers()) m_driver->addItem(q(driver));
    m_form->addRow(tr("Driver:"), m_driver);

    m_server = new QLineEdit(this);
    m_form->addRow(tr("Server:"), m_server);
    m_port = new QLineEdit(this);
    m_form->addRow(tr("Port:"), m_port);
    m_database = new QLineEdit(this);
    m_form->addRow(tr("Database:"), m_database);
    m_user = new QLineEdit(this);
    m_form->addRow(tr("User name:"), m_user);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_form->addRow(tr("Password:"), m_password);

    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_test = buttons->addButton(tr("Test Connection"), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { BrowseFile(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { UpdateFields(); });
    for (QLineEdit* edit : {m_file, m_server, m_port, m_database, m_user, m_password})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateFields(); });
    connect(m_dataSource, &QComboBox::currentTextChanged, this, [this] { UpdateFields(); });
    connect(m_driver, &QComboBox::currentTextChanged, this, [this] { UpdateFields(); });
    UpdateFields();
}

void CConnectionDialog::UpdateFields() {
    const auto kind = static_cast<CConnectionChoice::Kind>(m_kind->currentData().toInt());
    const bool file = kind == CConnectionChoice::SQLiteFile;
    const bool source = kind == CConnectionChoice::DataSource;
    const bool server = !file && !source;
    m_form->setRowVisible(m_fileRow, file);
    m_form->setRowVisible(m_dataSource, source);
    m_form->setRowVisible(m_driver, kind == CConnectionChoice::OtherDriver);
    m_form->setRowVisible(m_server, server);
    m_form->setRowVisible(m_port, server);
    m_form->setRowVisible(m_database, server);
    m_form->setRowVisible(m_user, !file);
    m_form->setRowVisible(m_password, !file);
    // The password never shows in the preview.
    m_preview->setText(q(CConnectionChoice::MaskPassword(ConnectionString())));
}

void CConnectionDialog::BrowseFile() {
    QString chosen = QFileDialog::getSaveFileName(this, tr("Database file"), m_file->text(), QString(), nullptr,
                                                  QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) m_file->setText(chosen);
}

void CConnectionDialog::SetChoice(const CConnectionChoice& choice) {
    int index = m_kind->findData(choice.kind);
    m_kind->setCurrentIndex(index < 0 ? 0 : index);
    m_file->setText(q(choice.file));
    m_server->setText(q(choice.server));
    m_port->setText(q(choice.port));
    m_database->setText(q(choice.database));
    m_user->setText(q(choice.user));
    m_password->setText(q(choice.password));
    if (!choice.dataSource.empty()) {
        if (m_dataSource->findText(q(choice.dataSource)) < 0) m_dataSource->addItem(q(choice.dataSource));
        m_dataSource->setCurrentText(q(choice.dataSource));
    }
    if (!choice.driver.empty()) {
        if (m_driver->findText(q(choice.driver)) < 0) m_driver->addItem(q(choice.driver));
        m_driver->setCurrentText(q(choice.driver));
    }
    UpdateFields();
}

CConnectionChoice CConnectionDialog::Choice() const {
    CConnectionChoice choice;
    choice.kind = static_cast<CConnectionChoice::Kind>(m_kind->currentData().toInt());
    choice.file = s(m_file->text());
    choice.server = s(m_server->text());
    choice.port = s(m_port->text());
    choice.database = s(m_database->text());
    choice.user = s(m_user->text());
    choice.password = m_password->text().toStdString();  // blanks may belong to a password
    choice.dataSource = s(m_dataSource->currentText());
    choice.driver = s(m_driver->currentText());
    return choice;
}

QString CConnectionDialog::TestConnection() {
    std::string reason = CConnectionChoice::TestConnection(ConnectionString());
    QString message = reason.empty() ? tr("Test connection succeeded.") : tr("Test connection failed:\n%1").arg(q(reason));
    if (isVisible()) QMessageBox::information(this, windowTitle(), message);
    return message;
}
