/*
 * Shows the state of the server mode and puts together the objects it runs on. The view draws from
 * its controller alone: a button calls the controller, the changed signal calls Refresh, and
 * Refresh rebuilds rows and button states from scratch. OpenServerMode creates a holder that wraps
 * the application context in adapters, builds the controller from them, registers it with the
 * application and then creates the view on it. On closing, the registration is taken back before
 * the caller is told.
 */
#include "unattended/ui/server_mode_view.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>

#include "model/service.h"
#include "model/tarv_app.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "panel/panel.h"
#include "registry/app_context.h"
#include "sites/clients_dlg.h"
#include "sites/clients_interface.h"
#include "sites/sql_connection.h"
#include "ui_server_mode_view.h"
#include "unattended/adm.h"
#include "unattended/adm_host_over_service.h"
#include "unattended/adm_sql_server_db.h"
#include "unattended/com_dlg_server_link.h"
#include "unattended/panel_adm_session.h"

namespace {

// One column of the call list. The sample stands for a typical cell and only serves to measure the
// width.
struct ColumnLook {
    int textId;  // -1: no text of the catalogue
    const char* header;
    const char* sample;
};

// Style sheet notation for a colour: red 255, green 128, blue 0 gives "rgb(255, 128, 0)".
QString ColourText(const ServerColour& colour) {
    return QStringLiteral("rgb(%1, %2, %3)").arg(colour.red).arg(colour.green).arg(colour.blue);
}

}  // namespace

CServerModeView::CServerModeView(CServerMode& controller, const Texts& texts, QWidget* parent)
    : QWidget(parent, Qt::Window), m_controller(controller), m_ui(std::make_unique<Ui::CServerModeView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    QFont status_font = m_ui->statusText->font();
    status_font.setBold(true);
    status_font.setPointSize(status_font.pointSize() + 3);
    m_ui->statusText->setFont(status_font);
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { m_controller.OnExit(); });
    connect(m_ui->restartButton, &QPushButton::clicked, this, [this] { m_controller.OnRestart(); });
    connect(m_ui->cleanButton, &QPushButton::clicked, this, [this] { m_controller.OnClean(); });
    // Connected before OnInitDialog, so a change signalled during initialisation already reaches
    // Refresh. The columns come after it because the caller ID column and the caption are asked of
    // the controller.
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    m_controller.OnInitDialog();
    SetUpColumns();
    Refresh();
}

CServerModeView::~CServerModeView() = default;

// Sets headers, widths and the window title once. The order of the columns here must match the
// order of the cells in Refresh, since a row's cells are placed by position alone.
void CServerModeView::SetUpColumns() {
    std::vector<ColumnLook> columns = {{-1, "#", "XXXX"}, {43446, "Account No.", "888888_888888"}};
    // Refresh tests the same condition for its third cell. If the two answers differed, date,
    // time, duration and status would stand one column off.
    if (m_controller.HasCallerIdColumn()) columns.push_back({43539, "Caller ID", "XXX-XXXX-XXXX"});
    columns.push_back({35307, "Date", "XX-XX-XXXX"});
    columns.push_back({35308, "Time", "XX:XX XX"});
    columns.push_back({43447, "Duration", "XXXX"});
    columns.push_back({43448, "Status", "XXXXXXXXXX"});
    QTreeWidget* list = m_ui->callList;
    QStringList headers;
    // A negative textId takes the header as it stands; the others go through the controller's text
    // lookup, which also gets the English header.
    for (const ColumnLook& column : columns)
        headers << (column.textId < 0 ? QString::fromLatin1(column.header)
                                      : ToQString(m_controller.Text(column.textId, column.header)));
    list->setColumnCount(static_cast<int>(columns.size()));
    list->setHeaderLabels(headers);
    const QFontMetrics metrics(list->font());
    int total = 0;
    for (int i = 0; i < static_cast<int>(columns.size()); ++i) {
        // The wider of header and sample counts. With a header of 40 pixels and a sample of 60,
        // the first column gets 60 + 16 + 16 = 92 and a later one 60 + 16 = 76.
        const int text = std::max(metrics.horizontalAdvance(headers[i]),
                                  metrics.horizontalAdvance(QString::fromLatin1(columns[i].sample)));
        // Room for the margins, and in the first column for the picture.
        const int width = text + 16 + (i == 0 ? 16 : 0);
        list->setColumnWidth(i, width);
        total += width;
    }
    list->header()->setStretchLastSection(true);
    // The minimum width holds all columns, so a narrower window cannot squeeze the list below
    // them; adjustSize then fits the window to it.
    list->setMinimumWidth(total + 4);
    setWindowTitle(ToQString(m_controller.Caption()));
    adjustSize();
}

void CServerModeView::Refresh() {
    m_ui->statusText->setText(ToQString(m_controller.StatusText()));
    m_ui->statusText->setStyleSheet(
        QStringLiteral("QLabel { color: %1; background-color: %2; }")
            .arg(ColourText(CServerMode::kTextColour), ColourText(m_controller.StatusBackground())));
    m_ui->exitButton->setEnabled(m_controller.IsExitEnabled());
    m_ui->restartButton->setEnabled(m_controller.IsRestartEnabled());
    m_ui->cleanButton->setEnabled(m_controller.IsCleanEnabled());

    QTreeWidget* list = m_ui->callList;
    const bool caller_id = m_controller.HasCallerIdColumn();
    const QIcon warning = style()->standardIcon(QStyle::SP_MessageBoxWarning);
    // Painting is held back while the rows are cleared and added again, so the list does not
    // flicker. It has to be switched on again at the end or the list stays frozen.
    list->setUpdatesEnabled(false);
    list->clear();
    for (const ServerCallLine& line : m_controller.Lines()) {
        QStringList cells;
        // The number is padded with zeros to three digits: 7 shows as "007", while 1234 keeps its
        // four digits.
        cells << QStringLiteral("%1").arg(line.number, 3, 10, QLatin1Char('0')) << ToQString(line.account);
        if (caller_id) cells << ToQString(line.callerId);
        cells << ToQString(line.date) << ToQString(line.time) << QString::number(line.duration)
              << ToQString(line.status);
        // Passing the list as parent appends the row and gives the list ownership, so clear()
        // deletes it. Rows keep the order of Lines().
        auto* item = new QTreeWidgetItem(list, cells);
        if (line.warning) item->setIcon(0, warning);
    }
    list->setUpdatesEnabled(true);
}

void CServerModeView::closeEvent(QCloseEvent* event) {
    // The window goes only through EXIT, which the controller may refuse
    // while a call is in progress.
    event->ignore();
    m_controller.OnExit();
}

namespace {

// Owns everything the running mode needs. The controller's parts point at the adapters held here,
// so the object must stay in place and live as long as the controller does.
class ProgramServerMode final : public ServerModeWindow {
public:
    ProgramServerMode(QWidget* parent, AppContext& context, std::function<void()> on_closed)
        : m_app(context.app()),
          m_host(context.service(), context.service(), context.app()),
          m_session(context.panel(), context.comDlg()),
          m_link(context.comDlg()),
          m_sites(MakeSitesStore(context.app().m_pSQLConnection)) {
        AppServices& services = context.services();
        CTarvApp& app = context.app();
        CService& service = context.service();
        platform::Loop& loop = context.loop();
        CSQLConnection* connection = app.m_pSQLConnection;
        ServerModeParts parts{services,
                              loop,
                              m_link,
                              context.panel(),
                              context.protocol(),
                              m_host,
                              m_sites.get(),
                              connection,
                              {},
                              [&service] { return service.Now(); },
                              app.SitesFolder(),
                              app.m_nInstance};
        // Makes a new engine on each call. It captures this and uses the host and session members,
        // so it must not be called after this object is gone.
        parts.makeApplier = [this, &services, &loop, connection]() -> std::unique_ptr<TaskApplier> {
            auto engine = std::make_unique<CADM>(services, loop, m_host, m_session, [this, connection](int kind) {
                std::unique_ptr<CADMDBInterface> source;
                // The connection is tested when the engine asks for its source, not when the
                // window opens. Another kind, a missing or closed connection or a missing sites
                // store gives a null source.
                if (kind == CADM::SqlServer && connection && connection->IsConnected() && m_sites)
                    source = std::make_unique<CADMSQLServerDB>(*connection, *m_sites, m_host.InstanceTag());
                return source;
            });
            // A failed InitDB drops the engine and hands the controller a null applier.
            if (!engine->InitDB(CADM::SqlServer)) return nullptr;
            return engine;
        };
        m_controller = std::make_unique<CServerMode>(std::move(parts));
        // While the window lives, the mode word says the server mode runs.
        app.commandBusyMask |= CPanel::kServerMode;
        // The bit and the pointer are cleared first, so on_closed already finds the application
        // without a server mode. Other bits of the mask stay as they are, and an empty on_closed
        // is skipped.
        m_controller->SetOnClosed([&app, on_closed = std::move(on_closed)] {
            app.commandBusyMask &= ~CPanel::kServerMode;
            app.m_pServerMode = nullptr;
            if (on_closed) on_closed();
        });
        // Set before the view exists, because the view's constructor calls OnInitDialog, and from
        // then on the controller can be reached through the application.
        app.m_pServerMode = m_controller.get();
        m_view = std::make_unique<CServerModeView>(*m_controller, services.texts, parent);
    }
    // After a normal close the callback has already cleared the mode, so only a controller still
    // open is handled here. on_closed is not called on this path.
    ~ProgramServerMode() override {
        if (m_controller && !m_controller->IsClosed()) {
            // The program ends while the mode runs.
            m_app.commandBusyMask &= ~CPanel::kServerMode;
            m_app.m_pServerMode = nullptr;
        }
        // The view refers to the controller, so it goes first; the controller goes before the
        // adapters, which are destroyed after this body.
        m_view.reset();
        m_controller.reset();
    }

    CServerMode& Controller() override { return *m_controller; }
    CServerModeView& View() override { return *m_view; }

private:
    CTarvApp& m_app;
    AdmHostOverService m_host;
    PanelAdmSession m_session;
    ComDlgServerLink m_link;
    std::unique_ptr<CClientsInterface> m_sites;
    std::unique_ptr<CServerMode> m_controller;
    std::unique_ptr<CServerModeView> m_view;
};

}  // namespace

std::unique_ptr<ServerModeWindow> OpenServerMode(QWidget* parent, AppContext& context,
                                                 std::function<void()> on_closed) {
    auto window = std::make_unique<ProgramServerMode>(parent, context, std::move(on_closed));
    window->View().show();
    return window;
}
