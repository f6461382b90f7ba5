#pragma once
// The remote keypad's window: the operation buttons and boxes, the
// partitions, the LCD lines and the event list, as the controller
// (editing/keypilot_dlg.h) holds them; each button goes to one controller
// command, and OK or the close box close only when the controller allows.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CKeypilotDlg;
class Texts;

namespace Ui {
class CKeypilotDlgView;
}

class CKeypilotDlgView : public QDialog {
    Q_OBJECT
public:
    CKeypilotDlgView(CKeypilotDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CKeypilotDlgView() override;

    void Refresh();
    void accept() override;
    void reject() override { accept(); }

private:
    CKeypilotDlg& m_controller;
    std::unique_ptr<Ui::CKeypilotDlgView> m_ui;
    platform::Connection m_changed;
};
