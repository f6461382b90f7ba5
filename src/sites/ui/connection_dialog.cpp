/*
 * Gathers a database connection from a form and turns it into an ODBC connection string. The
 * widgets hold the state: Choice() reads them into a CConnectionChoice, which checks it and builds
 * the string, and SetChoice() goes the other way. Edits run UpdateFields(), which picks the
 * visible rows, renews the masked preview and withdraws the table creation. The order is therefore
 * fill in, test, then create tables, and a changed field calls for a new test. Messages go through
 * Tell(), which also hands them back to the caller.
 */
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

#include "model/service.h"
#include "platform/odbc/drivers.h"
#include "sites/sites_texts.h"

namespace {
QString q(const std::string& text) { return QString::fromStdString(text); }
// Trims the blanks at both ends, so it suits names and numbers but not the file path or the
// password, which Choice() takes as typed.
std::string s(const QString& text) { return text.trimmed().toStdString(); }
QString T(int text_id) { return q(CService::MessageText(text_id)); }
QString Filled(int text_id, const std::string& value) {
    return q(CService::FillPlaceholders(CService::MessageText(text_id), {value}));
}
}  // namespace

// The start values go in before the signals are connected, so filling them triggers nothing.
// UpdateFields() touches nearly all the widgets, so its first call has to wait until the last of
// them exists.
CConnectionDialog::CConnectionDialog(QWidget* parent, const ConnectionDialogDefaults& defaults)
    : QDialog(parent), m_tableDefinitions(defaults.tableDefinitions) {
    using namespace sites_text;
    setWindowTitle(T(kDialogTitle));
    auto* layout = new QVBoxLayout(this);
    m_form = new QFormLayout;
    layout->addLayout(m_form);

    m_kind = new QComboBox(this);
    // Each entry carries its kind as item data, and the code reads that instead of the position,
    // so the entries can be reordered without changing what they mean.
    m_kind->addItem(T(kKindSQLite), CConnectionChoice::SQLiteFile);
    m_kind->addItem(T(kKindPostgreSQL), CConnectionChoice::PostgreSQL);
    m_kind->addItem(T(kKindSqlServer), CConnectionChoice::SqlServer);
    m_kind->addItem(T(kKindDataSource), CConnectionChoice::DataSource);
    m_kind->addItem(T(kKindOtherDriver), CConnectionChoice::OtherDriver);
    m_form->addRow(T(kKindLabel), m_kind);

    // The edit and the button share one container, so the form treats them as one row and a single
    // setRowVisible() call hides both with their label.
    m_fileRow = new QWidget(this);
    auto* file_layout = new QHBoxLayout(m_fileRow);
    file_layout->setContentsMargins(0, 0, 0, 0);
    m_file = new QLineEdit(m_fileRow);
    m_browse = new QPushButton(T(kBrowse), m_fileRow);
    file_layout->addWidget(m_file);
    file_layout->addWidget(m_browse);
    // The embedded database lives in the user's data folder unless chosen otherwise.
    m_file->setText(q(defaults.databaseFile.string()));
    m_form->addRow(T(kFileLabel), m_fileRow);

    m_dataSource = new QComboBox(this);
    for (const auto& source : odbc::dataSources()) m_dataSource->addItem(q(source.name));
    m_form->addRow(T(kDataSourceLabel), m_dataSource);
    m_driver = new QComboBox(this);
    for (const auto& driver : odbc::installedDrivers()) m_driver->addItem(q(driver));
    m_form->addRow(T(kDriverLabel), m_driver);

    m_server = new QLineEdit(this);
    m_form->addRow(T(kServerLabel), m_server);
    m_port = new QLineEdit(this);
    m_form->addRow(T(kPortLabel), m_port);
    m_database = new QLineEdit(this);
    m_form->addRow(T(kDatabaseLabel), m_database);
    m_user = new QLineEdit(this);
    m_form->addRow(T(kUserLabel), m_user);
    m_password = new QLineEdit(this);
    m_password->setEchoMode(QLineEdit::Password);
    m_form->addRow(T(kPasswordLabel), m_password);

    m_preview = new QLabel(this);
    m_preview->setWordWrap(true);
    m_preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_preview);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Buttons with the ActionRole neither accept nor reject, so testing and creating tables leave
    // the dialog open.
    m_test = buttons->addButton(T(kTestConnection), QDialogButtonBox::ActionRole);
    m_createTables = buttons->addButton(T(kCreateTables), QDialogButtonBox::ActionRole);
    m_createTables->setEnabled(false);
    layout->addWidget(buttons);

    // OK goes to the override below, which can refuse; Cancel goes straight to QDialog and checks
    // nothing.
    connect(buttons, &QDialogButtonBox::accepted, this, &CConnectionDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_test, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(m_createTables, &QPushButton::clicked, this, [this] { CreateTables(); });
    connect(m_browse, &QPushButton::clicked, this, [this] { BrowseFile(); });
    connect(m_kind, &QComboBox::currentIndexChanged, this, [this] { UpdateFields(); });
    // textChanged also fires for setText(), so a file picked in BrowseFile() counts as an edit
    // just like typing does.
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
    // Example: for SqlServer both flags are false, so server, port, database, user and password
    // show. For DataSource only the source list, user and password remain.
    const bool server = !file && !source;
    // Hiding a row does not clear it: the old entry is back when the kind is switched back, and
    // Choice() reads it meanwhile.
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
    // Tables go only into the database that was just tested.
    m_createTables->setEnabled(false);
}

// A save dialog lets the user name a file that does not exist yet. Picking an existing one asks no
// overwrite question, as nothing is written here. Cancel gives an empty string and leaves the
// field alone.
void CConnectionDialog::BrowseFile() {
    QString chosen = QFileDialog::getSaveFileName(this, T(sites_text::kFileDialogTitle), m_file->text(), QString(),
                                                  nullptr, QFileDialog::DontConfirmOverwrite);
    if (!chosen.isEmpty()) m_file->setText(chosen);
}

void CConnectionDialog::SetChoice(const CConnectionChoice& choice) {
    int index = m_kind->findData(choice.kind);
    // An unknown kind falls back to the first entry, as index -1 would leave the box with nothing
    // chosen.
    m_kind->setCurrentIndex(index < 0 ? 0 : index);
    m_file->setText(q(choice.file));
    m_server->setText(q(choice.server));
    m_port->setText(q(choice.port));
    m_database->setText(q(choice.database));
    m_user->setText(q(choice.user));
    m_password->setText(q(choice.password));
    if (!choice.dataSource.empty()) {
        // A name that is not in the list is added first, because setCurrentText() on a box that
        // cannot be edited ignores a text it does not find. With entries A and B and the choice C,
        // A would otherwise stay selected.
        if (m_dataSource->findText(q(choice.dataSource)) < 0) m_dataSource->addItem(q(choice.dataSource));
        m_dataSource->setCurrentText(q(choice.dataSource));
    }
    if (!choice.driver.empty()) {
        if (m_driver->findText(q(choice.driver)) < 0) m_driver->addItem(q(choice.driver));
        m_driver->setCurrentText(q(choice.driver));
    }
    // Carried through unseen: Choice() hands both values back as they came in, even if the kind
    // has been changed since.
    m_otherItems = choice.otherItems;
    m_otherItemsKind = choice.otherItemsKind;
    // The kept items have no widget and so no signal; without this call the preview could still
    // show a string built before they were set.
    UpdateFields();
}

CConnectionChoice CConnectionDialog::Choice() const {
    CConnectionChoice choice;
    choice.kind = static_cast<CConnectionChoice::Kind>(m_kind->currentData().toInt());
    // A path's edge blanks are its own: kept, so the check can refuse them.
    choice.file = m_file->text().toStdString();
    choice.server = s(m_server->text());
    choice.port = s(m_port->text());
    choice.database = s(m_database->text());
    choice.user = s(m_user->text());
    choice.password = m_password->text().toStdString();  // blanks may belong to a password
    choice.dataSource = s(m_dataSource->currentText());
    choice.driver = s(m_driver->currentText());
    choice.otherItems = m_otherItems;
    choice.otherItemsKind = m_otherItemsKind;
    return choice;
}

// The box appears only while the dialog is visible, so the public test and create methods can run
// on a dialog that was not opened and return their message without waiting for a click.
QString CConnectionDialog::Tell(const QString& message) {
    if (isVisible()) QMessageBox::information(this, windowTitle(), message);
    return message;
}

QString CConnectionDialog::TestConnection() {
    const CConnectionChoice choice = Choice();
    if (std::string problem = choice.Problem(); !problem.empty()) return Tell(q(problem));
    // -1 stands for not counted, so a call that leaves the value alone does not pass for a
    // database with 0 tables.
    int program_tables = -1;
    std::string reason = CConnectionChoice::TestConnection(choice.BuildConnectionString(), &program_tables);
    if (!reason.empty()) return Tell(Filled(sites_text::kTestFailed, reason));
    QString message = T(sites_text::kTestSucceeded);
    // Only a count of exactly 0 together with a known definitions folder enables the button; 5 or
    // -1 does not.
    if (program_tables == 0 && !m_tableDefinitions.empty()) {
        m_createTables->setEnabled(true);
        message += "\n" + T(sites_text::kNoProgramTables);
    }
    return Tell(message);
}

// The string is built afresh from the fields. Reached by its button, it equals the tested one,
// since an edit would have disabled the button. After a failure the button stays enabled for
// another try.
QString CConnectionDialog::CreateTables() {
    std::string reason = CConnectionChoice::CreateTables(ConnectionString(), m_tableDefinitions);
    if (!reason.empty()) return Tell(Filled(sites_text::kTablesNotCreated, reason));
    m_createTables->setEnabled(false);
    return Tell(T(sites_text::kTablesCreated));
}

// Returning without the base call keeps the dialog open with its entries, so exec() yields
// Accepted only for a choice without a problem.
void CConnectionDialog::accept() {
    if (std::string problem = Choice().Problem(); !problem.empty()) {
        Tell(q(problem));
        return;
    }
    QDialog::accept();
}
