/*
 * Builds the zone check boxes in code and keeps them in step with the controller. A click reports
 * the zone's index, and the controller's changed signal runs Refresh, which sets each box and
 * button again from the controller's state. The index into m_boxes is the controller's zone index,
 * counted from 0.
 */
#include "editing/ui/bypass_dlg_view.h"

#include <QCheckBox>
#include <QPushButton>

#include "editing/bypass_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_bypass_dlg_view.h"

namespace {
constexpr int kZonesPerColumn = 16;
}

CBypassDlgView::CBypassDlgView(CBypassDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CBypassDlgView>()) {
    m_ui->setupUi(this);
    for (int i = 0; i < static_cast<int>(m_boxes.size()); ++i) {
        auto* box = new QCheckBox(m_ui->zoneArea);
        // Names count from 1 with two digits: index 0 is "zone01", index 63 is "zone64".
        box->setObjectName(QString("zone%1").arg(i + 1, 2, 10, QChar('0')));
        // Fills downwards, then to the right: index 17 lands in row 1 of column 1.
        m_ui->zoneGrid->addWidget(box, i % kZonesPerColumn, i / kZonesPerColumn);
        // clicked comes only from the user, not from setChecked, so Refresh does not call back
        // into ToggleZone.
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { m_controller.ToggleZone(i, checked); });
        m_boxes[static_cast<std::size_t>(i)] = box;
    }
    // The columns keep the width of their labels; the room left goes right.
    m_ui->zoneGrid->setColumnStretch(static_cast<int>(m_boxes.size()) / kZonesPerColumn, 1);
    TranslateWidgetTree(this, texts);
    connect(m_ui->sendButton, &QPushButton::clicked, this, [this] { m_controller.OnSend(); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { reject(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    // Connected first, so that changes signalled during the set-up are shown; the Refresh after it
    // covers a set-up that signals nothing.
    m_controller.OnInitDialog();
    Refresh();
}

CBypassDlgView::~CBypassDlgView() = default;

void CBypassDlgView::reject() {
    if (m_controller.OnCancel()) QDialog::reject();
}

void CBypassDlgView::Refresh() {
    const auto& boxes = m_controller.Boxes();
    // The controller may give at most 64 entries, as the same index is used on m_boxes.
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        QCheckBox* box = m_boxes[i];
        box->setVisible(boxes[i].visible);
        box->setEnabled(boxes[i].enabled);
        box->setChecked(boxes[i].checked);
        box->setText(ToQString(boxes[i].label));
    }
    m_ui->sendButton->setEnabled(m_controller.IsSendEnabled());
    m_ui->exitButton->setEnabled(m_controller.IsExitEnabled());
    setCursor(m_controller.IsBusy() ? Qt::WaitCursor : Qt::ArrowCursor);
}
