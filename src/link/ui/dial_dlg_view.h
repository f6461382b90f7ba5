#pragma once
// The window of the dial dialog: device, number and mode, the status line
// and the seconds of the current wait, with Connect, Hang Up and Cancel.
// Enter is the dialog's OK (Connect while it may dial), Esc and the close
// box its Cancel, F1 the help.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class DialDlg;
class Texts;

namespace Ui {
class DialDlgView;
}

class DialDlgView : public QDialog {
    Q_OBJECT
public:
    explicit DialDlgView(DialDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~DialDlgView() override;

    void Refresh();

    void accept() override;
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillModeList();

    DialDlg& m_controller;
    std::unique_ptr<Ui::DialDlgView> m_ui;
    platform::Connection m_changed;
};
