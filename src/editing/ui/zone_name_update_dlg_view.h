#pragma once
// The "Customize Zone/Sensor Names" window: the five free names, the new
// name, Send and Exit (Esc too). Enter sends nothing: the name goes only
// through Send.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CZoneNameUpdateDLg;
class Texts;

namespace Ui {
class CZoneNameUpdateDLgView;
}

class CZoneNameUpdateDLgView : public QDialog {
    Q_OBJECT
public:
    CZoneNameUpdateDLgView(CZoneNameUpdateDLg& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CZoneNameUpdateDLgView() override;

    void Refresh();
    void accept() override {}
    void reject() override;

private:
    CZoneNameUpdateDLg& m_controller;
    std::unique_ptr<Ui::CZoneNameUpdateDLgView> m_ui;
    platform::Connection m_changed;
};
