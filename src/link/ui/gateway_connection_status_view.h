#pragma once
// The window of the gateway connection status: the status line, the
// countdown, the progress bar and the icon of the controller, shown
// application-modal while the controller runs. Cancel, Esc and the close
// box go to the controller; Enter does nothing.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CGatewayConnectionStatus;
class Texts;

namespace Ui {
class CGatewayConnectionStatusView;
}

class CGatewayConnectionStatusView : public QDialog {
    Q_OBJECT
public:
    explicit CGatewayConnectionStatusView(CGatewayConnectionStatus& controller, const Texts& texts,
                                          QWidget* parent = nullptr);
    ~CGatewayConnectionStatusView() override;

    void Refresh();

    void accept() override {}
    void reject() override;

private:
    void ShowIcon(int icon);  // a QStyle::StandardPixmap

    CGatewayConnectionStatus& m_controller;
    std::unique_ptr<Ui::CGatewayConnectionStatusView> m_ui;
    platform::Connection m_changed;
    int m_shownIcon = -1;  // none yet
};
