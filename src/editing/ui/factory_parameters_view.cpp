/*
 * Drives the factory tool's controller from a tabbed window. One set of row widgets is built once
 * and serves the parameter pages in turn; the debug log and the hex file have areas of their own.
 * Typed values stay in the edit fields until TakeEdits hands them to the controller, which has to
 * happen before a download. Every change the controller signals runs Refresh, which redraws the
 * current page from the controller's state.
 */
#include "editing/ui/factory_parameters_view.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>

#include "editing/factory_parameters.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "platform/text.h"
#include "ui_factory_parameters_view.h"

CFactoryParametersView::CFactoryParametersView(CFactoryParameters& controller, const Texts& texts,
                                               FileChooser choose_file, QWidget* parent)
    : QDialog(parent),
      m_controller(controller),
      m_ui(std::make_unique<Ui::CFactoryParametersView>()),
      m_chooseFile(std::move(choose_file)) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // The tab's index is the page number, so the tabs must be added in page order. They are added
    // before currentChanged is connected, because the first tab added becomes current and would
    // otherwise switch the controller to page 0.
    for (int page = 0; page < factory_pages::kPageCount; ++page)
        m_ui->pageTabs->addTab(ToQString(std::string(GetParameterPage(page).title)));
    // Must come before the first Refresh, which walks m_rows.
    BuildRows();
    connect(m_ui->pageTabs, &QTabBar::currentChanged, this, [this](int page) { m_controller.SelectPage(page); });
    // Calls done directly because accept is overridden to do nothing, so Enter cannot close the
    // window by way of it.
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { done(QDialog::Accepted); });
    connect(m_ui->downloadPageButton, &QPushButton::clicked, this, [this] { OnDownloadPage(); });
    connect(m_ui->uploadPageButton, &QPushButton::clicked, this, [this] { OnUploadPage(); });
    connect(m_ui->openHexButton, &QPushButton::clicked, this, [this] {
        // The chooser is read at each click, so one set later by SetFileChooser takes effect. An
        // empty chooser counts as a cancelled choice.
        const std::optional<std::string> file = m_chooseFile ? m_chooseFile(false) : std::nullopt;
        if (file) m_controller.ShowHexFile(*file);
    });
    connect(m_ui->resetButton, &QPushButton::clicked, this, [this] {
        // Disabled for the length of the call, so that a second click cannot start another reset
        // if events are handled meanwhile.
        m_ui->resetButton->setEnabled(false);
        m_controller.ResetMemory();
        m_ui->resetButton->setEnabled(true);
    });
    m_hexLineMenu = new QMenu(this);
    m_hexLineMenu->setObjectName("hexLineMenu");
    // The order matters: OnHexLineMenu recognises the download command by its being the first
    // action.
    m_hexLineMenu->addAction(tr("Download Line (2 Bytes)"))->setObjectName("downloadLineAction");
    m_hexLineMenu->addAction(tr("Upload Line (2 Bytes)"))->setObjectName("uploadLineAction");
    connect(m_ui->hexList, &QListWidget::itemDoubleClicked, this, &CFactoryParametersView::OnHexLineMenu);
    // currentIndexChanged also fires when code sets the index, which is why Refresh blocks this
    // combo box's signals.
    connect(m_ui->fillCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { m_controller.SetFillChoice(index); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CFactoryParametersView::~CFactoryParametersView() = default;

// Opens the popup under the double-clicked line and passes the choice on with the line's index in
// the list. The menu runs its own event loop, during which a Refresh could clear the list and
// delete the item, so the row and the position are read beforehand.
void CFactoryParametersView::OnHexLineMenu(QListWidgetItem* item) {
    const int line = m_ui->hexList->row(item);
    if (line < 0) return;
    const QRect at = m_ui->hexList->visualItemRect(item);
    const QAction* chosen = m_hexLineMenu->exec(m_ui->hexList->viewport()->mapToGlobal(at.bottomLeft()));
    // Null when the menu was dismissed without a choice.
    if (!chosen) return;
    const QList<QAction*> actions = m_hexLineMenu->actions();
    m_controller.OnHexLineCommand(line, chosen == actions.value(0) ? CFactoryParameters::HexLineCommand::DownloadLine
                                                                   : CFactoryParameters::HexLineCommand::UploadLine);
}

// Makes the widgets for the largest page; Refresh hides those that a page does not use.
// parameterRows is their parent and deletes them, so m_rows holds plain pointers.
void CFactoryParametersView::BuildRows() {
    for (int k = 0; k < factory_pages::kRowsPerPage; ++k) {
        RowWidgets row;
        row.download = new QPushButton(tr("Download"), m_ui->parameterRows);
        row.download->setObjectName(QString("rowDownload%1").arg(k));
        row.value = new QLineEdit(m_ui->parameterRows);
        row.value->setObjectName(QString("rowValue%1").arg(k));
        row.second = new QLineEdit(m_ui->parameterRows);
        row.second->setObjectName(QString("rowSecond%1").arg(k));
        row.second->setReadOnly(true);
        row.name = new QLabel(m_ui->parameterRows);
        row.name->setObjectName(QString("rowName%1").arg(k));
        row.address = new QLabel(m_ui->parameterRows);
        row.address->setObjectName(QString("rowAddress%1").arg(k));
        m_ui->rowGrid->addWidget(row.download, k, 0);
        m_ui->rowGrid->addWidget(row.value, k, 1);
        m_ui->rowGrid->addWidget(row.second, k, 2);
        m_ui->rowGrid->addWidget(row.name, k, 3);
        m_ui->rowGrid->addWidget(row.address, k, 4);
        connect(row.download, &QPushButton::clicked, this, [this, k] {
            // Hands over the typed values first, else the controller would work with the values it
            // held before the edit.
            TakeEdits();
            m_controller.DownloadRow(k);
        });
        m_rows.push_back(row);
    }
    // The name column takes the spare width, and the empty row below the last one takes the spare
    // height, which keeps the rows together at the top.
    m_ui->rowGrid->setColumnStretch(3, 1);
    m_ui->rowGrid->setRowStretch(factory_pages::kRowsPerPage, 1);
}

// Goes through the tab bar, whose currentChanged signal then tells the controller; choosing the
// tab already current signals nothing.
void CFactoryParametersView::SelectPage(int page) { m_ui->pageTabs->setCurrentIndex(page); }

// Passes the edit fields of the page's rows to the controller as text. A page may have no more
// rows than BuildRows made, since its row index is used on m_rows.
void CFactoryParametersView::TakeEdits() {
    for (std::size_t k = 0; k < m_controller.Page().rows.size(); ++k)
        m_controller.SetValueText(static_cast<int>(k), ToStdString(m_rows[k].value->text()));
}

void CFactoryParametersView::OnDownloadPage() {
    const int page = m_controller.GetCurrentPage();
    // The hex file page has no edit fields to take; it sends a chosen file instead, and a
    // cancelled choice does nothing.
    if (page == factory_pages::kHexFilePage) {
        const std::optional<std::string> file = m_chooseFile ? m_chooseFile(false) : std::nullopt;
        if (file) m_controller.DownloadHexFile(*file);
        return;
    }
    // The debug log page comes this way too: its "Clear Dbglog" is the same button and ends in
    // DownloadPage.
    TakeEdits();
    m_controller.DownloadPage();
}

void CFactoryParametersView::OnUploadPage() {
    if (m_controller.GetCurrentPage() == factory_pages::kHexFilePage) {
        // Asks for a file to write, as the whole memory goes into it.
        const std::optional<std::string> file = m_chooseFile ? m_chooseFile(true) : std::nullopt;
        if (file) m_controller.UploadWholeMemory(*file);
        return;
    }
    m_controller.UploadPage();
}

void CFactoryParametersView::Refresh() {
    const int page = m_controller.GetCurrentPage();
    if (m_ui->pageTabs->currentIndex() != page) {
        // Without the blocker, moving the tab would call SelectPage on the controller from within
        // its own change signal.
        const QSignalBlocker block(m_ui->pageTabs);
        m_ui->pageTabs->setCurrentIndex(page);
    }
    const FactoryParameterPage& rows = m_controller.Page();
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        // Rows past the end of a short page are hidden as well as those the page marks as not
        // shown.
        const bool shown = k < rows.rows.size() && rows.rows[k].shown;
        RowWidgets& row = m_rows[k];
        for (QWidget* widget :
             {static_cast<QWidget*>(row.name), static_cast<QWidget*>(row.address), static_cast<QWidget*>(row.value),
              static_cast<QWidget*>(row.second), static_cast<QWidget*>(row.download)})
            widget->setVisible(shown);
        if (!shown) continue;
        row.name->setText(ToQString(std::string(rows.rows[k].name)));
        // At least four hex digits, so address 26 reads 0x001A.
        row.address->setText(ToQString(platform::format("0x%04X", rows.rows[k].address)));
        // Overwrites what stands in the field, so an edit not yet taken by TakeEdits is lost here.
        row.value->setText(ToQString(m_controller.ValueText(static_cast<int>(k))));
        row.second->setText(ToQString(m_controller.SecondText(static_cast<int>(k))));
    }
    const bool debug_log = page == factory_pages::kDebugLogPage;
    const bool hex_file = page == factory_pages::kHexFilePage;
    m_ui->parameterRows->setVisible(!debug_log && !hex_file);
    m_ui->debugLog->setVisible(debug_log);
    m_ui->hexFilePage->setVisible(hex_file);
    m_ui->downloadPageButton->setText(debug_log ? tr("Clear Dbglog") : tr("Download Page"));
    // The log and the hex list are refilled only while their page is current; switching to the
    // page has to bring a Refresh for them to be up to date.
    if (debug_log) {
        m_ui->debugLog->clear();
        for (const std::string& line : m_controller.DebugLogLines()) m_ui->debugLog->addItem(ToQString(line));
    }
    if (hex_file) {
        m_ui->hexList->clear();
        for (const std::string& line : m_controller.HexLines()) m_ui->hexList->addItem(ToQString(line));
        const QSignalBlocker block(m_ui->fillCombo);
        m_ui->fillCombo->setCurrentIndex(m_controller.GetFillChoice());
    }
}
