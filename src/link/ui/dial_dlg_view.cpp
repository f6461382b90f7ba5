/*
 * Puts the dialling dialog's controller on screen. Buttons, typing and the choice of a mode go to
 * the controller as calls, and its changed signal brings Refresh, which sets the widgets from the
 * controller's state. Refresh may run while the operator is typing, so it leaves the phone number
 * and the mode list alone when they already match.
 */
#include "link/ui/dial_dlg_view.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "link/dial_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_dial_dlg_view.h"

DialDlgView::DialDlgView(DialDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::DialDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->connectButton, &QPushButton::clicked, this, [this] { m_controller.OnConnect(); });
    connect(m_ui->hangUpButton, &QPushButton::clicked, this, [this] { m_controller.OnHangUp(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { m_controller.OnCancel(); });
    connect(m_ui->phoneEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.OnChangePhoneNumber(ToStdString(text)); });
    connect(m_ui->modeList, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        // The controller wants the mode stored with the entry, not its place in the list. The
        // signal activated comes only from the operator's choice, so setCurrentIndex in Refresh
        // does not end up here.
        if (index >= 0) m_controller.OnSelchangeMode(m_ui->modeList->itemData(index).toInt());
    });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    FillModeList();
    Refresh();
}

DialDlgView::~DialDlgView() = default;

// The base class is called neither here nor in reject, so Enter and Esc do not close the dialog by
// themselves; the controller decides.
void DialDlgView::accept() { m_controller.OnOK(); }

void DialDlgView::reject() { m_controller.OnCancel(); }

void DialDlgView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_controller.OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void DialDlgView::FillModeList() {
    m_ui->modeList->clear();
    // Adding to an empty combo box selects its first entry; Refresh then sets the controller's
    // choice.
    for (const auto& [name, mode] : m_controller.GetModeEntries()) m_ui->modeList->addItem(ToQString(name), mode);
}

void DialDlgView::Refresh() {
    // Refilling loses the current entry, so it happens only when the number of entries differs,
    // and before the selection is set below.
    if (m_ui->modeList->count() != static_cast<int>(m_controller.GetModeEntries().size())) FillModeList();
    // An empty caption leaves the title as it is.
    if (!m_controller.GetCaption().empty()) setWindowTitle(ToQString(m_controller.GetCaption()));
    m_ui->deviceName->setText(ToQString(m_controller.GetDeviceName()));
    m_ui->secondDeviceText->setText(ToQString(m_controller.GetSecondDeviceText()));
    const QString phone = ToQString(m_controller.GetPhoneEdit());
    // Setting the text moves the cursor to the end, which would disturb typing in the middle of a
    // number.
    if (m_ui->phoneEdit->text() != phone) m_ui->phoneEdit->setText(phone);
    m_ui->phoneEdit->setEnabled(m_controller.IsPhoneEditEnabled());
    m_ui->modeList->setVisible(m_controller.IsModeListVisible());
    m_ui->modeList->setEnabled(m_controller.IsModeListEnabled());
    if (m_controller.GetSelectedModeEntry() != m_ui->modeList->currentIndex())
        m_ui->modeList->setCurrentIndex(m_controller.GetSelectedModeEntry());
    m_ui->statusText->setText(ToQString(m_controller.GetStatusText()));
    // The bar keeps its room while hidden, so the window does not jump.
    QSizePolicy policy = m_ui->progressBar->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    m_ui->progressBar->setSizePolicy(policy);
    m_ui->progressBar->setVisible(m_controller.IsProgressVisible());
    // An upper end of 0 is raised to 1, as QProgressBar takes the range 0 to 0 for a busy
    // animation.
    m_ui->progressBar->setRange(0, std::max(m_controller.GetProgressUpper(), 1));
    m_ui->progressBar->setValue(m_controller.GetProgressPosition());
    m_ui->connectButton->setEnabled(m_controller.IsConnectEnabled());
    m_ui->hangUpButton->setEnabled(m_controller.IsHangUpEnabled());
    if (m_controller.IsWaitCursor())
        setCursor(Qt::WaitCursor);
    else
        unsetCursor();
}
