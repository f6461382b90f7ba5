#pragma once
// The window of the port auto-detection: the port being tried and the bar
// of its wait; Cancel (the button, Esc or the close box) stops the scan
// and still offers the ports found so far. Enter does nothing.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CAutoDetDlg;
class Texts;

namespace Ui {
class CAutoDetDlgView;
}

class CAutoDetDlgView : public QDialog {
    Q_OBJECT
public:
    explicit CAutoDetDlgView(CAutoDetDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CAutoDetDlgView() override;

    void Refresh();

    void accept() override {}
    void reject() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAutoDetDlg& m_controller;
    std::unique_ptr<Ui::CAutoDetDlgView> m_ui;
    platform::Connection m_changed;
};
