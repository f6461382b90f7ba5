#pragma once
// The Advanced page's window: the keypad's status request, and (with the
// switch on) the database connection, the automatic download mode's pause
// and working hours and the server options; "Create Default" while the
// default-template flag is set.

#include <QWidget>

#include <memory>

#include "platform/signal.h"

class CAdvanceSettings;

namespace Ui {
class CAdvanceSettingsView;
}

class CAdvanceSettingsView : public QWidget {
    Q_OBJECT
public:
    explicit CAdvanceSettingsView(CAdvanceSettings& page, QWidget* parent = nullptr);
    ~CAdvanceSettingsView() override;

    void Refresh();

private:
    void SelectNewDatabase();

    CAdvanceSettings& m_page;
    std::unique_ptr<Ui::CAdvanceSettingsView> m_ui;
    platform::Connection m_changed;
};
