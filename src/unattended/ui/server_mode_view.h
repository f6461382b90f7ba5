#pragma once
// The server mode's window: the state text in its colours, the call list
// (newest on top) and EXIT, Restart and Clean, each forwarded to the
// controller. Its close button does what EXIT does.

#include <QWidget>

#include <functional>
#include <memory>

#include "platform/signal.h"
#include "unattended/server_mode.h"

class Texts;

namespace Ui {
class CServerModeView;
}

class CServerModeView : public QWidget {
    Q_OBJECT
public:
    CServerModeView(CServerMode& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CServerModeView() override;

    void Refresh();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void SetUpColumns();

    CServerMode& m_controller;
    std::unique_ptr<Ui::CServerModeView> m_ui;
    platform::Connection m_changed;
};

class AppContext;
class ServerModeWindow;

// The program's server mode: the controller over the context's modem line,
// panel session, document and database, and its window, shown. While it
// lives, bit 0x1 of the mode word is set and the application points at the
// controller; EXIT clears both, then on_closed runs (the caller drops the
// window afterwards, outside the button's handler).
std::unique_ptr<ServerModeWindow> OpenServerMode(QWidget* parent, AppContext& context, std::function<void()> on_closed);

// What OpenServerMode made, kept together while the mode runs.
class ServerModeWindow {
public:
    virtual ~ServerModeWindow() = default;
    virtual CServerMode& Controller() = 0;
    virtual CServerModeView& View() = 0;
};
