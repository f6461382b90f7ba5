#pragma once
// The communications window as the operator sees it, the messages window:
// the log of the link (newest line on top), "Save to Log", Clear and Close.
// Showing and hiding go through the controller, which lists frames only
// while the window is shown.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CComDlg;
class MessagesLogModel;
class Texts;

namespace Ui {
class CComDlgView;
}

class CComDlgView : public QDialog {
    Q_OBJECT
public:
    explicit CComDlgView(CComDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CComDlgView() override;

    void Refresh();
    MessagesLogModel& LogModel() { return *m_logModel; }

    void accept() override {}
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CComDlg& m_controller;
    std::unique_ptr<Ui::CComDlgView> m_ui;
    MessagesLogModel* m_logModel = nullptr;  // owned by the view (Qt parent)
    platform::Connection m_controllerChanged;
    platform::Connection m_logChanged;
};
