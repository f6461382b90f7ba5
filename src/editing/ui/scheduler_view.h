#pragma once
// The window of the weekly schedule: the day kinds by start/stop times in a
// grid, and a time list laid over the clicked cell. Clicks and choices go
// to the controller, which it shows.

#include <QDialog>

#include <memory>

#include "platform/signal.h"

class CScheduler;
class Texts;

namespace Ui {
class CSchedulerView;
}

class CSchedulerView : public QDialog {
    Q_OBJECT
public:
    CSchedulerView(CScheduler& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CSchedulerView() override;

    void Refresh();

private:
    void PlaceList();

    CScheduler& m_controller;
    std::unique_ptr<Ui::CSchedulerView> m_ui;
    platform::Connection m_changed;
    bool m_refreshing = false;
};
