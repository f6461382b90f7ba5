#pragma once
// The window of the device action dialog: the two actions, the
// device-number list with its name, the ID, the result line and "Send to
// Panel"; every action goes to the controller, which it shows.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class ActionOnNewDeviceDlg;
class Texts;

namespace Ui {
class ActionOnNewDeviceDlgView;
}

class ActionOnNewDeviceDlgView : public QDialog {
    Q_OBJECT
public:
    ActionOnNewDeviceDlgView(ActionOnNewDeviceDlg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~ActionOnNewDeviceDlgView() override;

    void Refresh();
    void accept() override;

private:
    ActionOnNewDeviceDlg& m_controller;
    std::unique_ptr<Ui::ActionOnNewDeviceDlgView> m_ui;
    platform::Connection m_changed;
    bool m_refreshing = false;
};
