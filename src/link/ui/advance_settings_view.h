#pragma once
// The Advanced page's window: the keypad's status request, and (with the
// switch on) the database connection, the automatic download mode's pause
// and working hours and the server options; "Create Default" while the
// default-template flag is set.

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/signal.h"

class CAdvanceSettings;
class Texts;

// "Select New DB": asks the operator for a database over the owner window
// and gives its connection string; nothing when cancelled or failed. The
// sheet's caller gives it (the database prompt lives above the link).
using DatabaseChooser = std::function<std::optional<std::string>(QWidget* owner)>;

namespace Ui {
class CAdvanceSettingsView;
}

class CAdvanceSettingsView : public QWidget {
    Q_OBJECT
public:
    CAdvanceSettingsView(CAdvanceSettings& page, const Texts& texts, DatabaseChooser choose_database,
                         QWidget* parent = nullptr);
    ~CAdvanceSettingsView() override;

    void Refresh();

private:
    void SelectNewDatabase();

    CAdvanceSettings& m_page;
    DatabaseChooser m_chooseDatabase;
    std::unique_ptr<Ui::CAdvanceSettingsView> m_ui;
    platform::Connection m_changed;
};
