#pragma once
// The Communications page's window: the mode list and the groups of the
// serial port, the modem (with its settings dialog), the call-back and the
// gateway login (the gateway is never offered, so its group stays hidden).
// Every change goes to the page, which decides what is enabled.

#include <QWidget>

#include <memory>

#include "platform/signal.h"

class COptsComm;
class QComboBox;
class Texts;

namespace Ui {
class COptsCommView;
}

class COptsCommView : public QWidget {
    Q_OBJECT
public:
    explicit COptsCommView(COptsComm& page, const Texts& texts, QWidget* parent = nullptr);
    ~COptsCommView() override;

    void Refresh();

private:
    void RunModemSettings();

    COptsComm& m_page;
    const Texts& m_texts;
    std::unique_ptr<Ui::COptsCommView> m_ui;
    platform::Connection m_changed;
};
