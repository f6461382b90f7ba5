#pragma once
// The traffic monitor's window: the received bytes above, the sent frames
// below, each a hex dump of sixteen columns sharing the window's height.
// Showing and hiding go through the controller, which empties the dumps.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CDbgCommMonitor;
class HexDumpModel;
class Texts;

namespace Ui {
class CDbgCommMonitorView;
}

class CDbgCommMonitorView : public QDialog {
    Q_OBJECT
public:
    explicit CDbgCommMonitorView(CDbgCommMonitor& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CDbgCommMonitorView() override;

    void Refresh();

    void accept() override {}
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    CDbgCommMonitor& m_controller;
    std::unique_ptr<Ui::CDbgCommMonitorView> m_ui;
    HexDumpModel* m_receivedModel = nullptr;  // owned by the view (Qt parent)
    HexDumpModel* m_sentModel = nullptr;
    platform::Connection m_changed;
};
