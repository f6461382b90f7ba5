#pragma once
// The bypass dialog's window: 64 zone boxes in four columns of 16 (those
// beyond the site's zones hidden), Send and Exit, all as the controller
// (editing/bypass_dlg.h) holds them. Exit and Esc close only when the
// controller allows it.

#include <QDialog>

#include <array>
#include <memory>

#include "platform/signal.h"

class CBypassDlg;
class QCheckBox;
class Texts;

namespace Ui {
class CBypassDlgView;
}

class CBypassDlgView : public QDialog {
    Q_OBJECT
public:
    CBypassDlgView(CBypassDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CBypassDlgView() override;

    void Refresh();
    void reject() override;
    void accept() override { reject(); }

private:
    CBypassDlg& m_controller;
    std::unique_ptr<Ui::CBypassDlgView> m_ui;
    std::array<QCheckBox*, 64> m_boxes{};
    platform::Connection m_changed;
};
