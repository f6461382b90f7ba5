/*
 * Binds the two tabs of the New Site dialog to their controller and runs the whole command around
 * it. Input goes to the controller or one of its tabs, whose changed signals lead back to the
 * matching refresh. The refreshes raise m_refreshing while they set the widgets, so their own
 * changes are not reported as input. Closing takes the same path: the buttons only ask the
 * controller, and its closeRequested ends the dialog. RunNewSiteCommand() then reads the result
 * from the controller, not from the widgets.
 */
#include "sites/ui/new_site_dlg_view.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "model/tarv_doc.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "sites/new_site_dlg.h"
#include "ui_new_site_dlg_view.h"

namespace {

// A menu text of the catalogue for a button, without its '&'.
void TextFromMenu(const Texts& texts, QAbstractButton* button, int text_id, const QString& suffix = {}) {
    // A text that cannot be loaded leaves the button's caption as it is. Otherwise "&Open" with
    // the suffix "..." becomes "Open...".
    std::string text;
    if (!texts.LoadText(text_id, text)) return;
    QString shown = ToQString(text);
    shown.remove('&');
    button->setText(shown + suffix);
}

}  // namespace

// The services are copied, but the Texts inside them is a reference, so it must outlive the view,
// as must the controller.
CNewSiteDlgView::CNewSiteDlgView(CNewSiteDlg& controller, const SitesWindowServices& services, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_services(services), m_ui(std::make_unique<Ui::CNewSiteDlgView>()) {
    const Texts& texts = m_services.texts;
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    SetTabTexts(m_ui->tabs,
                {ToQString(texts.GetText(33081, "Work Online")), ToQString(texts.GetText(33082, "Work Offline"))});
    TextFromMenu(texts, m_ui->autoDetectCheck, 32887);
    TextFromMenu(texts, m_ui->optionsButton, 32881, "...");
    TextFromMenu(texts, m_ui->loginButton, 32883);
    m_ui->modelList->setHeaderLabels({ToQString(texts.GetText(33077, "Model"))});

    CWorkOnlineTab& online = m_controller.Online();
    CWorkOfflineTab& offline = m_controller.Offline();
    // The sheet needs an owner window, which the view supplies. The runner captures the view, so
    // it may be called only while the view lives. Without a callback it does nothing.
    online.SetOptionsRunner([this] {
        if (m_services.runCommOptions) m_services.runCommOptions(this);
    });
    connect(m_ui->tabs, &QTabWidget::currentChanged, this, [this](int tab) {
        if (!m_refreshing) m_controller.OnTabChanged(tab);
    });
    // textEdited fires only for the user's typing, so unlike the code field this one needs no
    // check of the flag.
    connect(m_ui->phoneEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.Online().SetPhone(ToStdString(text)); });
    // textChanged also fires for the setText() in RefreshOnline(), hence the check.
    connect(m_ui->codeEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (!m_refreshing) m_controller.Online().SetCode(ToStdString(text));
    });
    connect(m_ui->autoDetectCheck, &QCheckBox::clicked, this,
            [this](bool on) { m_controller.Online().SetAutoDetect(on); });
    connect(m_ui->loginButton, &QPushButton::clicked, this, [this] { m_controller.Online().OnLogin(); });
    connect(m_ui->optionsButton, &QPushButton::clicked, this, [this] { m_controller.Online().OnOptions(); });
    connect(m_ui->onlineCancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    connect(m_ui->offlineCancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { m_controller.Offline().OnOk(); });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] { m_controller.Offline().OnRemove(); });
    connect(m_ui->loadButton, &QPushButton::clicked, this, [this] { m_controller.Offline().OnLoad(); });
    connect(m_ui->modelList, &QTreeWidget::itemSelectionChanged, this, [this] {
        if (m_refreshing) return;
        const auto selected = m_ui->modelList->selectedItems();
        // With nothing selected, -1 is passed, which SelectRow() takes as no row.
        m_controller.Offline().SelectRow(selected.isEmpty() ? -1
                                                            : m_ui->modelList->indexOfTopLevelItem(selected.front()));
    });
    connect(m_ui->modelList, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item, int) {
        m_controller.Offline().OnDoubleClick(m_ui->modelList->indexOfTopLevelItem(item));
    });

    // Each tab has its own signal, so a change on one page leaves the other alone; the dialog's
    // signal refreshes both.
    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    m_connections.push_back(online.changed.connect([this] { RefreshOnline(); }));
    m_connections.push_back(offline.changed.connect([this] { RefreshOffline(); }));
    m_connections.push_back(m_controller.closeRequested.connect([this](int code) {
        m_closing = true;
        // Only kCloseOk becomes Accepted; other codes count as a cancel.
        done(code == CNewSiteDlg::kCloseOk ? QDialog::Accepted : QDialog::Rejected);
        m_closing = false;
    }));
    m_controller.OnInitDialog();
    Refresh();
    m_ui->phoneEdit->setFocus();
}

CNewSiteDlgView::~CNewSiteDlgView() = default;

void CNewSiteDlgView::Refresh() {
    m_refreshing = true;
    setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->tabs->setCurrentIndex(m_controller.GetActiveTab());
    m_ui->tabs->tabBar()->setEnabled(m_controller.IsTabSwitchEnabled());
    // Lowered before the page refreshes, since each of them raises and lowers the flag itself and
    // would otherwise drop it for the caller too.
    m_refreshing = false;
    RefreshOnline();
    RefreshOffline();
}

void CNewSiteDlgView::RefreshOnline() {
    m_refreshing = true;
    const CWorkOnlineTab& online = m_controller.Online();
    const QString phone = ToQString(online.GetPhone());
    // setText() moves the cursor to the end, so the field is written only when it differs.
    // Otherwise a refresh during typing in the middle of a number would make the cursor jump.
    if (m_ui->phoneEdit->text() != phone) m_ui->phoneEdit->setText(phone);
    const QString code = ToQString(online.GetCode());
    if (m_ui->codeEdit->text() != code) m_ui->codeEdit->setText(code);
    m_ui->phoneEdit->setEnabled(online.IsPhoneEnabled());
    m_ui->phoneLabel->setEnabled(online.IsPhoneEnabled());
    m_ui->autoDetectCheck->setEnabled(online.IsAutoDetectEnabled());
    m_ui->autoDetectCheck->setChecked(online.IsAutoDetect());
    m_ui->loginButton->setEnabled(online.IsLoginEnabled());
    m_ui->optionsButton->setEnabled(online.IsOptionsEnabled());
    m_refreshing = false;
}

void CNewSiteDlgView::RefreshOffline() {
    m_refreshing = true;
    const CWorkOfflineTab& offline = m_controller.Offline();
    QTreeWidget* list = m_ui->modelList;
    // The items are rebuilt only when the count differs, for example 5 shown and 4 held after a
    // removal. With equal counts they stay and the loop below rewrites their names, so changed
    // rows still show correctly.
    if (list->topLevelItemCount() != static_cast<int>(offline.Rows().size())) {
        list->clear();
        for (const auto& row : offline.Rows()) list->addTopLevelItem(new QTreeWidgetItem({ToQString(row.name)}));
    }
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        list->topLevelItem(i)->setText(0, ToQString(offline.Rows()[static_cast<std::size_t>(i)].name));
    const int selected = offline.GetSelectedRow();
    // The selection is cleared and then taken from the controller. Without the raised flag, the
    // cleared state in between would be reported as row -1 and wipe the controller's selection.
    list->clearSelection();
    if (selected >= 0 && selected < list->topLevelItemCount()) {
        QTreeWidgetItem* item = list->topLevelItem(selected);
        item->setSelected(true);
        list->setCurrentItem(item);
        list->scrollToItem(item);
    }
    m_ui->removeButton->setEnabled(offline.IsRemoveEnabled());
    m_refreshing = false;
}

// QDialog would turn Enter into a click on its default button, so that key stops here. Esc is
// passed on and reaches reject(), which asks the controller.
void CNewSiteDlgView::keyPressEvent(QKeyEvent* event) {
    // Enter on a page does nothing; Esc is Cancel.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
    if (event->key() == Qt::Key_F1) {
        if (m_services.showHelp) m_services.showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Goes through only while the controller is closing the dialog, so an accept from elsewhere cannot
// skip the controller's own OK.
void CNewSiteDlgView::accept() {
    if (m_closing) QDialog::accept();
}

void CNewSiteDlgView::reject() {
    if (m_closing)
        QDialog::reject();
    else
        m_controller.OnCancel();
}

std::optional<NewSiteOutcome> RunNewSiteCommand(QWidget* parent, const SitesWindowServices& services,
                                                CTarvDoc* document, int first_tab, bool tab_switch) {
    // If SaveModified() returns false the command ends before the dialog opens. Without a document
    // there is nothing to save and the dialog runs all the same.
    if (document && !document->SaveModified()) return std::nullopt;
    if (document) document->SetModifiedFlag(false);
    CNewSiteDlg dialog(services.newSite());
    // Both settings come before the view is built, as its constructor reads them to show the right
    // tab.
    dialog.SetActiveTab(first_tab);
    dialog.EnableTabSwitch(tab_switch);
    CNewSiteDlgView view(dialog, services, parent);
    if (view.exec() != QDialog::Accepted) return std::nullopt;
    NewSiteOutcome outcome{dialog.GetActiveTab(), dialog.GetSelectedModel()};
    // Only an offline result with a model makes a new site here; after the online tab the document
    // is left alone and the caller gets just the outcome.
    if (outcome.activeTab == CNewSiteDlg::kOffline && outcome.model && document) {
        document->SetModel(outcome.model);
        document->NewFromTemplate();
        // The offline page's OnOk() has applied the online page's entries once already, but before
        // NewFromTemplate() set up this site, so they are applied again to the new one.
        dialog.Online().ApplyToDocument(false);
    }
    return outcome;
}
