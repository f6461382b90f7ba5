/*
 * Shows a CClientsDlg as a Qt dialog. Clicks, typed text and the list selection go to the
 * controller, and its signals come back into Refresh and FillList, which redraw the widgets from
 * the controller's state. m_filling marks selection changes the view makes itself, so they are not
 * reported back, and m_closing lets accept and reject through only while the controller is closing
 * the window. The free functions at the end run the dialog modally and then read the outcome from
 * the controller, not from the widgets.
 */
#include "sites/ui/clients_dlg_view.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QScreen>
#include <QTreeWidget>

#include "model/ui/browse_for_folder_dlg.h"
#include "model/ui/dlg_box.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "sites/new_site_dlg.h"
#include "sites/ui/new_site_dlg_view.h"
#include "sites/ui/site_icons.h"
#include "ui_clients_dlg_view.h"

CClientsDlgView::CClientsDlgView(CClientsDlg& controller, const SitesWindowServices& services, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_services(services), m_ui(std::make_unique<Ui::CClientsDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, m_services.texts);
    m_ui->openButton->setIcon(SitesButtonIconOf(SitesButtonIcon::Open));
    m_ui->newButton->setIcon(SitesButtonIconOf(SitesButtonIcon::New));
    m_ui->copyButton->setIcon(SitesButtonIconOf(SitesButtonIcon::Copy));
    m_ui->deleteButton->setIcon(SitesButtonIconOf(SitesButtonIcon::Delete));
    m_ui->searchButton->setIcon(SitesButtonIconOf(SitesButtonIcon::Search));
    m_ui->siteList->header()->setSectionsClickable(true);
    m_ui->siteList->header()->setStretchLastSection(false);
    m_ui->siteList->setIconSize(QSize(16, 16));

    connect(m_ui->openButton, &QPushButton::clicked, this, [this] { m_controller.OnOpen(); });
    connect(m_ui->newButton, &QPushButton::clicked, this, [this] { m_controller.OnNew(); });
    connect(m_ui->copyButton, &QPushButton::clicked, this, [this] { m_controller.OnCopy(); });
    connect(m_ui->deleteButton, &QPushButton::clicked, this, [this] { m_controller.OnDelete(); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { m_controller.OnExit(); });
    connect(m_ui->searchButton, &QPushButton::clicked, this, [this] {
        m_controller.SetFolderText(ToStdString(m_ui->folderEdit->text()));
        m_controller.OnSearch();
        FitColumns();
    });
    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { m_controller.OnBrowse(); });
    connect(m_ui->searchEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.OnSearchTextChanged(ToStdString(text)); });
    // textEdited fires for the operator's typing only, so the setText in Refresh is not sent back
    // to the controller as an edit.
    connect(m_ui->folderEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.SetFolderText(ToStdString(text)); });
    connect(m_ui->lookInSubfolders, &QCheckBox::clicked, this,
            [this](bool on) { m_controller.OnLookInSubfolders(on); });
    connect(m_ui->siteList, &QTreeWidget::itemSelectionChanged, this, [this] { SelectionFromList(); });
    connect(m_ui->siteList, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { m_controller.OnListDoubleClick(); });
    connect(m_ui->siteList->header(), &QHeaderView::sectionClicked, this,
            [this](int column) { m_controller.SortByColumn(column); });

    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    m_connections.push_back(m_controller.rowsChanged.connect([this] { FillList(); }));
    // m_closing is up only while done() runs, so a reject() that arrives during it goes to QDialog
    // instead of asking the controller to exit a second time.
    m_connections.push_back(m_controller.closeRequested.connect([this](int code) {
        m_closing = true;
        done(code == CClientsDlg::kCloseOk ? QDialog::Accepted : QDialog::Rejected);
        m_closing = false;
    }));
    // Signals and prompts are in place before OnInitDialog, so that whatever it emits or asks for
    // reaches this window. The widths are fitted after it, because they are measured from the rows
    // in the list, and the window's width is summed from the columns.
    m_controller.SetPrompts(this);
    m_controller.OnInitDialog();
    m_ui->lookInSubfolders->setChecked(m_controller.IsLookInSubfolders());
    FitColumns();
    FitWindow();
    Refresh();
}

// The controller outlives the view and must not keep a pointer to a window that is gone.
CClientsDlgView::~CClientsDlgView() { m_controller.SetPrompts(nullptr); }

void CClientsDlgView::Refresh() {
    m_ui->exitButton->setText(ToQString(m_controller.GetCloseText()));
    m_ui->openButton->setEnabled(m_controller.CanOpen());
    m_ui->newButton->setEnabled(m_controller.CanNew());
    m_ui->copyButton->setEnabled(m_controller.CanCopy());
    m_ui->deleteButton->setEnabled(m_controller.CanDelete());
    m_ui->folderEdit->setEnabled(m_controller.IsFolderEditable());
    m_ui->browseButton->setEnabled(m_controller.IsFolderEditable());
    m_ui->lookInSubfolders->setVisible(m_controller.ShowsLookInSubfolders());
    m_ui->lookInSubfolders->setEnabled(m_controller.ShowsLookInSubfolders());
    const QString folder = ToQString(m_controller.GetFolderText());
    // setText moves the cursor to the end, so a field that already matches is left alone;
    // otherwise a refresh during typing would throw the cursor out of its place.
    if (m_ui->folderEdit->text() != folder) m_ui->folderEdit->setText(folder);
    m_ui->siteList->setSelectionMode(m_controller.IsSingleSelection() ? QAbstractItemView::SingleSelection
                                                                      : QAbstractItemView::ExtendedSelection);
    // The list shows the controller's selection.
    m_filling = true;
    // The selection holds row positions. They fit the item positions because FillList adds one
    // item for each row in the controller's order and the widget never sorts by itself.
    const std::vector<int>& selected = m_controller.Selection();
    for (int i = 0; i < m_ui->siteList->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = m_ui->siteList->topLevelItem(i);
        const bool on = std::find(selected.begin(), selected.end(), i) != selected.end();
        if (item->isSelected() != on) item->setSelected(on);
    }
    m_filling = false;
}

void CClientsDlgView::FillList() {
    m_filling = true;
    QTreeWidget* list = m_ui->siteList;
    list->setUpdatesEnabled(false);
    // Clearing drops the widget's selection. Under m_filling this does not reach the controller,
    // whose own selection is put back by the Refresh at the end.
    list->clear();
    const auto& titles = m_controller.ColumnTitles();
    list->setColumnCount(static_cast<int>(titles.size()));
    QStringList headers;
    for (const auto& title : titles) headers << ToQString(title).trimmed();
    list->setHeaderLabels(headers);
    QList<QTreeWidgetItem*> items;
    for (const SiteListRow& row : m_controller.Rows()) {
        auto* item = new QTreeWidgetItem;
        for (std::size_t c = 0; c < row.texts.size(); ++c) item->setText(static_cast<int>(c), ToQString(row.texts[c]));
        item->setIcon(0, SiteRowIcon(row.image));
        items << item;
    }
    list->addTopLevelItems(items);
    list->header()->setSortIndicatorShown(true);
    // This only draws the arrow: sorting is not enabled on the widget, and a click on a header
    // goes to SortByColumn of the controller instead.
    list->header()->setSortIndicator(CClientsDlg::SortColumn(),
                                     CClientsDlg::SortAscending() ? Qt::AscendingOrder : Qt::DescendingOrder);
    list->setUpdatesEnabled(true);
    // Lowered before Refresh, which raises and lowers the flag itself around its own selection
    // changes.
    m_filling = false;
    Refresh();
}

// Each column gets the widest of its title plus 24 pixels and its texts plus 14, or plus 34 in the
// first column, which also holds the 16 pixel icon. A first column with a 50 pixel title and a 100
// pixel text becomes max(74, 134) = 134; 600 is the upper limit.
void CClientsDlgView::FitColumns() {
    QTreeWidget* list = m_ui->siteList;
    const QFontMetrics metrics(list->font());
    for (int c = 0; c < list->columnCount(); ++c) {
        int width = metrics.horizontalAdvance(list->headerItem()->text(c)) + 24;
        for (int i = 0; i < list->topLevelItemCount(); ++i)
            width = std::max(width, metrics.horizontalAdvance(list->topLevelItem(i)->text(c)) + (c == 0 ? 34 : 14));
        list->setColumnWidth(c, std::min(width, 600));
    }
}

void CClientsDlgView::FitWindow() {
    // Wide enough for the first nine columns, within the screen.
    int wanted = 40;
    for (int c = 0; c < std::min(9, m_ui->siteList->columnCount()); ++c) wanted += m_ui->siteList->columnWidth(c);
    const QScreen* screen = this->screen();
    const int limit = screen ? screen->availableGeometry().width() - 40 : 1200;
    // The inner max keeps the upper bound from falling below 760, as std::clamp needs ordered
    // bounds. Columns of 1000 pixels on a 1920 pixel screen give 1040, within the limit of 1880; a
    // 700 pixel screen still gives 760.
    resize(std::clamp(wanted, 760, std::max(760, limit)), height());
}

void CClientsDlgView::SelectionFromList() {
    if (m_filling) return;
    std::vector<int> rows;
    for (QTreeWidgetItem* item : m_ui->siteList->selectedItems())
        rows.push_back(m_ui->siteList->indexOfTopLevelItem(item));
    // selectedItems() promises no order by position, so the controller is given the rows in
    // ascending order.
    std::sort(rows.begin(), rows.end());
    m_controller.SetSelection(std::move(rows));
}

// Enter is kept from QDialog, which would press its default button. The folder text is handed over
// first, so that OnEnter works with what the field shows. Esc takes the default branch and ends in
// reject().
void CClientsDlgView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_controller.SetFolderText(ToStdString(m_ui->folderEdit->text()));
        m_controller.OnEnter();
        return;
    case Qt::Key_F1: m_controller.OnHelp(); return;
    default: QDialog::keyPressEvent(event);
    }
}

// Does nothing unless the controller is closing the window, so no other route can accept the
// dialog past it.
void CClientsDlgView::accept() {
    if (m_closing) QDialog::accept();
}

void CClientsDlgView::reject() {
    // Esc and the close box are Exit.
    if (m_closing)
        QDialog::reject();
    else
        m_controller.OnExit();
}

// The choice is read from the New Site controller after its window has closed; any end but
// Accepted gives no choice.
std::optional<ClientsDlgPrompts::NewSiteChoice> CClientsDlgView::RunNewSite() {
    CNewSiteDlg dialog(m_services.newSite());
    CNewSiteDlgView view(dialog, m_services, this);
    if (view.exec() != QDialog::Accepted) return std::nullopt;
    return NewSiteChoice{dialog.GetActiveTab(), dialog.GetSelectedModel()};
}

std::optional<std::string> CClientsDlgView::AskText(const std::string& prompt) {
    CDlgBox box(m_services.texts, m_services.appTitle, m_services.showHelp, this);
    if (box.Show(prompt, "", CDlgBox::kNewSitePicture) != 1) return std::nullopt;
    return box.GetValue();
}

std::optional<std::string> CClientsDlgView::BrowseFolder(const std::string& title, const std::string& initial) {
    CBrowseForFolderDlg browser;
    browser.SetOwner(this);
    browser.SetTitle(title);
    browser.SetInitialFolder(initial);
    if (!browser.DoModal()) return std::nullopt;
    return browser.GetFolderPath();
}

// The controller is declared before the view and so destroyed after it, which the view's
// destructor relies on. m_noInitialFill must be set before the view is made, because the view's
// constructor already runs OnInitDialog. After Exit the outcome keeps its defaults, with kExit as
// the result.
SitesDialogOutcome RunSitesDialog(QWidget* parent, const SitesWindowServices& services, bool initial_fill) {
    CClientsDlg dialog(services.sites());
    dialog.m_noInitialFill = !initial_fill;
    CClientsDlgView view(dialog, services, parent);
    SitesDialogOutcome outcome;
    if (view.exec() == QDialog::Accepted) {
        outcome.result = dialog.m_result;
        outcome.path = dialog.m_chosenPath;
        outcome.newOffline = dialog.m_newOffline;
    }
    return outcome;
}

std::vector<std::string> ChooseSites(QWidget* parent, const SitesWindowServices& services) {
    CClientsDlg dialog(services.sites());
    // Set before the view exists for the same reason as in RunSitesDialog: the constructor of the
    // view starts the controller.
    dialog.m_editingMode = false;
    CClientsDlgView view(dialog, services, parent);
    view.exec();
    return dialog.GetSelectedSites();
}
