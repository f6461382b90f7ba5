/*
 * Shows the controller's pages as tabs and passes the buttons on to it, keeping no option values
 * here. Tab changes go to the controller through SetActivePage, and its changed signal comes back
 * through Refresh, which updates Apply and the current tab. ShowTab fills an empty tab container
 * the first time it is needed.
 */
#include "shell/ui/options_dlg_view.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/options_dlg.h"
#include "shell/ui/options_page_views.h"
#include "ui_options_dlg_view.h"

COptionsDlgView::COptionsDlgView(COptionsDlg& controller, OptionsPageViewServices services, QWidget* parent)
    : QDialog(parent),
      m_controller(controller),
      m_services(std::move(services)),
      m_ui(std::make_unique<Ui::COptionsDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, m_services.texts);
    setWindowTitle(ToQString(m_controller.GetCaption()));
    // Tab, container and built flag share the page's index, so all three must be added in the same
    // order.
    for (int i = 0; i < m_controller.GetPageCount(); ++i) {
        auto* tab = new QWidget;
        tab->setObjectName(QString("tab%1").arg(i));
        auto* layout = new QVBoxLayout(tab);
        layout->setContentsMargins(0, 0, 0, 0);
        m_ui->pages->addTab(tab, ToQString(m_controller.GetPage(i).Title()));
        m_tabs.push_back(tab);
        m_viewBuilt.push_back(false);
    }
    // Adding the first tab already selects it, so currentChanged is connected only after this;
    // otherwise building the sheet would make page 0 the active one. ShowTab must therefore be
    // called by hand for the starting page.
    m_ui->pages->setCurrentIndex(m_controller.GetActivePage());
    ShowTab(m_controller.GetActivePage());
    connect(m_ui->pages, &QTabWidget::currentChanged, this, [this](int index) {
        m_controller.SetActivePage(index);
        ShowTab(index);
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &COptionsDlgView::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->applyButton, &QPushButton::clicked, this, [this] { m_controller.Apply(); });
    connect(m_ui->helpButton, &QPushButton::clicked, this, [this] { m_controller.OnHelp(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

COptionsDlgView::~COptionsDlgView() = default;

void COptionsDlgView::ShowTab(int index) {
    // QTabWidget reports -1 when it has no current tab; a page already built keeps its window and
    // contents.
    if (index < 0 || index >= static_cast<int>(m_tabs.size()) || m_viewBuilt[static_cast<std::size_t>(index)]) return;
    m_viewBuilt[static_cast<std::size_t>(index)] = true;
    QWidget* tab = m_tabs[static_cast<std::size_t>(index)];
    QWidget* view = MakeOptionsPageView(m_controller.GetPage(index), m_services, tab);
    tab->layout()->addWidget(view);
    view->show();  // the tab may be on screen already
}

void COptionsDlgView::Refresh() {
    m_ui->applyButton->setEnabled(m_controller.IsModified());
    // Follows a page change made by the controller. After a click on a tab the indexes already
    // agree, so nothing is sent back.
    if (m_ui->pages->currentIndex() != m_controller.GetActivePage())
        m_ui->pages->setCurrentIndex(m_controller.GetActivePage());
}

void COptionsDlgView::accept() {
    // The sheet stays open when the controller's OnOK returns false.
    if (m_controller.OnOK()) QDialog::accept();
}

void COptionsDlgView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_controller.OnHelp();
        return;
    }
    // Other keys need the base class, which handles Enter and Escape.
    QDialog::keyPressEvent(event);
}
