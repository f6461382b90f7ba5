/*
 * Passes button and check box actions to the controller and shows the state it holds. The changed
 * signal runs Refresh, which sets which controls are enabled or visible, the partition checks, the
 * display text and the event list. Nothing is decided here: even closing by OK waits for the
 * controller's consent.
 */
#include "editing/ui/keypilot_dlg_view.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>

#include "editing/keypilot_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_keypilot_dlg_view.h"

CKeypilotDlgView::CKeypilotDlgView(CKeypilotDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CKeypilotDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->awayButton, &QPushButton::clicked, this, [this] { m_controller.OnAway(); });
    connect(m_ui->homeButton, &QPushButton::clicked, this, [this] { m_controller.OnHome(); });
    connect(m_ui->disarmButton, &QPushButton::clicked, this, [this] { m_controller.OnDisarm(); });
    connect(m_ui->statusButton, &QPushButton::clicked, this, [this] { m_controller.OnStatus(); });
    connect(m_ui->bypassButton, &QPushButton::clicked, this, [this] { m_controller.OnBypass(); });
    // Goes through the accept override below, so the controller is asked first.
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { accept(); });
    // toggled would also fire on a change made by code, but Refresh never sets the check state of
    // these two boxes, so no loop arises.
    connect(m_ui->instantBox, &QCheckBox::toggled, this, [this](bool on) { m_controller.SetInstant(on); });
    connect(m_ui->latchkeyBox, &QCheckBox::toggled, this, [this](bool on) { m_controller.SetLatchkey(on); });
    // The controller counts partitions from 0: index 0 is partition1Box and index 2 is
    // partition3Box.
    QCheckBox* partitions[] = {m_ui->partition1Box, m_ui->partition2Box, m_ui->partition3Box};
    for (int i = 0; i < 3; ++i)
        connect(partitions[i], &QCheckBox::clicked, this,
                [this, i](bool on) { m_controller.SetPartitionChecked(i, on); });
    // Connected before OnInitDialog, so that changes signalled during it reach the window; the
    // direct Refresh then shows the state even if none was signalled.
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    m_controller.OnInitDialog();
    Refresh();
}

CKeypilotDlgView::~CKeypilotDlgView() = default;

// When OnOK returns false the dialog stays open.
void CKeypilotDlgView::accept() {
    if (m_controller.OnOK()) QDialog::accept();
}

void CKeypilotDlgView::Refresh() {
    const CKeypilotDlg::Controls& c = m_controller.GetControls();
    m_ui->awayButton->setEnabled(c.away);
    m_ui->homeButton->setEnabled(c.home);
    m_ui->disarmButton->setEnabled(c.disarm);
    m_ui->statusButton->setEnabled(c.status);
    m_ui->bypassButton->setEnabled(c.bypass);
    m_ui->instantBox->setEnabled(c.instant);
    m_ui->latchkeyBox->setEnabled(c.latchkey);
    m_ui->latchkeyBox->setVisible(c.latchkeyShown);
    m_ui->okButton->setEnabled(c.ok);
    m_ui->partitionsGroup->setVisible(c.partitionsShown);
    QCheckBox* partitions[] = {m_ui->partition1Box, m_ui->partition2Box, m_ui->partition3Box};
    for (int i = 0; i < 3; ++i) {
        partitions[i]->setVisible(c.partitionShown[static_cast<std::size_t>(i)]);
        partitions[i]->setEnabled(c.partitionEnabled[static_cast<std::size_t>(i)]);
        // setChecked does not emit clicked, the signal connected for these boxes, so showing the
        // state does not report it back as a user's choice.
        partitions[i]->setChecked(m_controller.IsPartitionChecked(i));
    }
    m_ui->lcdText->setText(ToQString(m_controller.LcdText()));
    const auto& events = m_controller.EventLines();
    // The list is rebuilt from scratch at each change, so a selection in it does not survive a
    // Refresh.
    m_ui->eventList->clear();
    for (const std::string& line : events) m_ui->eventList->addItem(ToQString(line));
    // The wait cursor clears only when a later Refresh finds the controller no longer busy, so the
    // end of the work has to be signalled too.
    setCursor(m_controller.IsBusy() ? Qt::WaitCursor : Qt::ArrowCursor);
}
