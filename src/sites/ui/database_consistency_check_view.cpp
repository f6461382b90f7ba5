/*
 * Shows a consistency check that a controller runs. Start and Cancel go to the controller, its
 * changed signal leads back to Refresh(), which pulls the texts, button state and lines, and
 * closeRequested ends the dialog. The view also answers the controller's question for a folder, so
 * it registers itself as the prompts and withdraws when destroyed.
 */
#include "sites/ui/database_consistency_check_view.h"

#include <QFontMetrics>
#include <QListWidget>
#include <QPushButton>

#include "model/ui/browse_for_folder_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_database_consistency_check_view.h"

CDatabaseConsistencyCheckView::CDatabaseConsistencyCheckView(CDatabaseConsistencyCheck& controller, const Texts& texts,
                                                             QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CDatabaseConsistencyCheckView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->startButton, &QPushButton::clicked, this, [this] { m_controller.OnStart(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    m_connections.push_back(m_controller.changed.connect([this] { Refresh(); }));
    // The flag tells reject() that the controller itself is closing the window, so a call during
    // done() goes through instead of reaching OnCancel() again.
    m_connections.push_back(m_controller.closeRequested.connect([this](int) {
        m_closing = true;
        done(QDialog::Rejected);
        m_closing = false;
    }));
    // Comes after the signals are connected and before OnInitDialog(), so what the controller
    // reports or asks during its start already reaches this view.
    m_controller.SetPrompts(this);
    m_controller.OnInitDialog();
}

CDatabaseConsistencyCheckView::~CDatabaseConsistencyCheckView() { m_controller.SetPrompts(nullptr); }

void CDatabaseConsistencyCheckView::Refresh() {
    setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->startButton->setText(ToQString(m_controller.GetStartText()));
    m_ui->cancelButton->setText(ToQString(m_controller.GetCancelText()));
    m_ui->startButton->setEnabled(m_controller.IsStartEnabled());
    const auto& lines = m_controller.Lines();
    QListWidget* list = m_ui->eventList;
    // Lines only ever come at the top, or all go.
    if (lines.size() < static_cast<std::size_t>(list->count())) list->clear();
    const int added = static_cast<int>(lines.size()) - list->count();
    for (int i = added - 1; i >= 0; --i) list->insertItem(0, ToQString(lines[static_cast<std::size_t>(i)]));
}

std::optional<std::string> CDatabaseConsistencyCheckView::BrowseFolder(const std::string& title,
                                                                       const std::string& initial) {
    CBrowseForFolderDlg browser;
    browser.SetOwner(this);
    browser.SetTitle(title);
    browser.SetInitialFolder(initial);
    if (!browser.DoModal()) return std::nullopt;
    return browser.GetFolderPath();
}

// Esc and the window's close button arrive here and act like the Cancel button.
void CDatabaseConsistencyCheckView::reject() {
    if (m_closing)
        QDialog::reject();
    else
        m_controller.OnCancel();
}

void RunDatabaseConsistencyCheck(QWidget* parent, const Texts& texts, SitesServices services) {
    // Declared before the view and so destroyed after it, as the view's destructor still calls the
    // controller.
    CDatabaseConsistencyCheck check(std::move(services));
    CDatabaseConsistencyCheckView view(check, texts, parent);
    view.exec();
}
