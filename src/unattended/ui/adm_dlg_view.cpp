/*
 * Shows the state of the automatic download controller and assembles what a run needs.
 * RunAutomaticDownload builds the host, the panel session and a factory for task sources, hands
 * them to the controller and runs the window modally over it. User actions go to the controller,
 * whose signals either trigger a full redraw or ask the window to close. Escape and the close
 * button pass through the controller too, so the window stays open until it agrees.
 */
#include "unattended/ui/adm_dlg_view.h"

#include <QCloseEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/tarv_doc.h"
#include "model/ui/qt_text.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"
#include "ui_adm_dlg_view.h"
#include "unattended/adm_file_db.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/panel_adm_session.h"

CADMDlgView::CADMDlgView(CADMDlg& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CADMDlgView>()) {
    m_ui->setupUi(this);
    const auto text = [&](int id, const char* fallback) { return ToQString(m_controller.Text(id, fallback)); };
    m_ui->taskStatus->setTitle(text(43229, "Task Status "));
    m_ui->taskLabel->setText(text(43230, "Task#"));
    m_ui->accountLabel->setText(text(43266, "Account#"));
    m_ui->successesLabel->setText(text(43232, "Successes:"));
    m_ui->failsLabel->setText(text(43231, "Fails:"));
    m_ui->retriesLabel->setText(text(43478, "Retries"));
    m_ui->exitButton->setText(text(33029, "Exit"));
    if (m_controller.IsCommandLine()) {
        for (QWidget* w : std::initializer_list<QWidget*>{m_ui->taskStatus, m_ui->progress, m_ui->retriesLabel,
                                                         m_ui->retriesEdit, m_ui->runButton})
            w->hide();
    }
    connect(m_ui->runButton, &QPushButton::clicked, this, [this] { m_controller.OnRun(); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { m_controller.OnExit(); });
    // The textEdited signal fires for typing but not for setText, so Refresh can write this field
    // without calling back into the controller.
    connect(m_ui->retriesEdit, &QLineEdit::textEdited, this,
            [this](const QString& value) { m_controller.OnRetriesChanged(ToStdString(value)); });
    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    // While m_closing is set, reject and closeEvent use the base class behaviour. Otherwise a
    // close caused by done would be turned into another cancel request to the controller.
    m_connections.push_back(m_controller.closeRequested.connect([this](bool ok) {
        m_closing = true;
        done(ok ? QDialog::Accepted : QDialog::Rejected);
        m_closing = false;
    }));
    // Comes after the connections because the constructor makes no Refresh call of its own: what
    // the initialisation signals is what fills the window.
    m_controller.OnInitDialog();
}

CADMDlgView::~CADMDlgView() = default;

void CADMDlgView::Refresh() {
    setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->runButton->setText(ToQString(m_controller.RunText()));
    m_ui->runButton->setEnabled(m_controller.IsRunEnabled());
    m_ui->exitButton->setEnabled(m_controller.IsExitEnabled());
    // Written only when different, since setText moves the cursor to the end and would disturb
    // someone typing in the middle of the number.
    if (m_ui->retriesEdit->text() != ToQString(m_controller.RetriesText()))
        m_ui->retriesEdit->setText(ToQString(m_controller.RetriesText()));

    QListWidget* list = m_ui->reportList;
    const auto& lines = m_controller.Lines();
    // Painting is held back while the list is emptied and refilled, so the intermediate states do
    // not flicker. Each Refresh rebuilds the complete list.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const std::string& line : lines) list->addItem(ToQString(line));
    list->setUpdatesEnabled(true);

    const TaskProgress& figures = m_controller.Figures();
    // A range of 0 to 0 would turn the bar into a busy indicator, so the maximum is at least 1.
    // The value is capped as well: with 5 accounts and 6 accessed it stays at 5.
    m_ui->progress->setRange(0, std::max(figures.accounts, 1));
    m_ui->progress->setValue(std::min(figures.accessed, std::max(figures.accounts, 1)));
    m_ui->taskText->setText(ToQString(m_controller.TaskText()));
    m_ui->accountText->setText(ToQString(m_controller.AccountText()));
    m_ui->successesText->setText(QString::number(figures.succeeded));
    m_ui->failsText->setText(QString::number(figures.failed));
    m_ui->accessedText->setText(ToQString(m_controller.AccessedText()));
}

void CADMDlgView::reject() {
    if (m_closing)
        QDialog::reject();
    else
        m_controller.OnCancel();
}

void CADMDlgView::closeEvent(QCloseEvent* event) {
    if (m_closing) {
        QDialog::closeEvent(event);
        return;
    }
    // Ignoring the event keeps the window open for now; if the controller accepts the cancel, its
    // closeRequested signal ends the dialog.
    event->ignore();
    m_controller.OnCancel();
}

// Everything lives on this stack frame, which works because exec blocks until the window closes.
// The view and the controller are declared last and so destroyed first, before the objects they
// refer to.
AdmRunOutcome RunAutomaticDownload(QWidget* parent, AppContext& context, int kind, const std::string& source) {
    AppServices& services = context.services();
    CService& service = context.service();
    CTarvApp& app = context.app();
    AdmHostOverService host(service, service, app);
    PanelAdmSession session(context.panel(), context.comDlg());
    std::unique_ptr<CClientsInterface> sites = MakeSitesStore(app.m_pSQLConnection);
    // Taken once before the run, so the file source gets the same folder even if the current
    // directory changes before it is made.
    const std::filesystem::path start_folder = std::filesystem::current_path();
    // Captures locals by reference, so it must not be called after this function returns.
    CADM::TaskSourceFactory make_source = [&](int source_kind) -> std::unique_ptr<CADMDBInterface> {
        if (source_kind == CADM::TaskFile) {
            // Looks the document up at each call instead of holding a pointer, so it follows a
            // change of document; with no document open, no table is found.
            TableFinder finder = [&service](const std::string& name) -> const CTableDef* {
                CTarvDoc* doc = service.GetDocument();
                return doc ? doc->GetTableByName(name) : nullptr;
            };
            return std::make_unique<CADMFileDB>(services.texts, std::move(finder), service.GetLegacyCodePage(),
                                                start_folder);
        }
        // The connection is tested when the source is requested, not when the window opens. A
        // missing or closed connection, a missing sites store or another kind yields null.
        if (source_kind == CADM::SqlServer && app.m_pSQLConnection && app.m_pSQLConnection->IsConnected() && sites)
            return std::make_unique<CADMSQLServerDB>(*app.m_pSQLConnection, *sites, host.InstanceTag());
        return nullptr;
    };
    CADMDlg controller(services, context.loop(), host, session, std::move(make_source), kind == CADM::TaskFile,
                       app.m_nInstance);
    // Kind and source must be set before the view is built, because its constructor already calls
    // OnInitDialog.
    controller.SetDBType(kind);
    controller.SetSourceName(source);
    CADMDlgView view(controller, parent);
    view.exec();
    return {true, controller.LastAccountStatus(), controller.InitError()};
}
