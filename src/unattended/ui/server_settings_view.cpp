/*
 * Puts the sheet's three pages into tabs and forwards the buttons to the sheet. The sheet keeps
 * the active page and the modified state; its changed signal calls Refresh, which brings the tab
 * and the Apply button into line.
 */
#include "unattended/ui/server_settings_view.h"

#include <QPushButton>
#include <QTabWidget>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_server_settings_view.h"
#include "unattended/server_settings.h"
#include "unattended/ui/server_option_general_view.h"
#include "unattended/ui/server_ul_dl_options_view.h"

CServerSettingsView::CServerSettingsView(CServerSettings& sheet, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_sheet(sheet), m_ui(std::make_unique<Ui::CServerSettingsView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    setWindowTitle(ToQString(m_sheet.Caption()));

    // The tab widget is the parent of the pages, so Qt deletes them with the window.
    auto* general = new CServerOptionGeneralView(m_sheet.General(), texts, m_ui->pages);
    general->setObjectName("generalPage");
    auto* first_call = new CServerUlDlOptionsView(m_sheet.TablePage(0), texts, m_ui->pages);
    first_call->setObjectName("firstCallPage");
    auto* periodic = new CServerUlDlOptionsView(m_sheet.TablePage(1), texts, m_ui->pages);
    periodic->setObjectName("periodicPage");
    m_ui->pages->addTab(general, ToQString(m_sheet.PageTitle(CServerSettings::kGeneralPage)));
    m_ui->pages->addTab(first_call, ToQString(m_sheet.PageTitle(CServerSettings::kFirstCallPage)));
    m_ui->pages->addTab(periodic, ToQString(m_sheet.PageTitle(CServerSettings::kPeriodicPage)));

    // Connected after the tabs are added, because the first tab added becomes current and would
    // otherwise call SetActivePage. The index passed is the tab's position, so the tab order must
    // agree with the sheet's page numbers.
    connect(m_ui->pages, &QTabWidget::currentChanged, this, [this](int index) { m_sheet.SetActivePage(index); });
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_ui->applyButton, &QPushButton::clicked, this, [this] { m_sheet.Apply(); });
    m_changed = m_sheet.changed.connect([this] { Refresh(); });
    Refresh();
}

CServerSettingsView::~CServerSettingsView() = default;

void CServerSettingsView::Refresh() {
    if (m_ui->pages->currentIndex() != m_sheet.GetActivePage()) m_ui->pages->setCurrentIndex(m_sheet.GetActivePage());
    m_ui->applyButton->setEnabled(m_sheet.IsModified());
}

// OK ends here too. When Apply returns false the dialog stays open with the entries in place.
void CServerSettingsView::accept() {
    if (m_sheet.Apply()) QDialog::accept();
}
