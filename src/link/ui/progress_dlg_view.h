#pragma once
// The window of the transfer progress controller: it shows the caption,
// the two texts, the bar and the animation the controller keeps, and hands
// Cancel (the button, Esc or the window's close box) to it. Enter does
// nothing, so a stray key cannot end a transfer.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CProgressDlg;
class Texts;

namespace Ui {
class CProgressDlgView;
}

class CProgressDlgView : public QDialog {
    Q_OBJECT
public:
    explicit CProgressDlgView(CProgressDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CProgressDlgView() override;

    void Refresh();

    void accept() override {}
    void reject() override;

private:
    CProgressDlg& m_controller;
    std::unique_ptr<Ui::CProgressDlgView> m_ui;
    platform::Connection m_changed;
};
