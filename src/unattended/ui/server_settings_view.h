#pragma once
// The server settings sheet's window over a CServerSettings: its three
// pages as tabs, OK, Cancel and Apply (offered while a page has changes).
// Run modally; OK closes only when every shown page was written.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"

class CServerSettings;
class Texts;

namespace Ui {
class CServerSettingsView;
}

class CServerSettingsView : public QDialog {
    Q_OBJECT
public:
    CServerSettingsView(CServerSettings& sheet, const Texts& texts, QWidget* parent = nullptr);
    ~CServerSettingsView() override;

    void Refresh();
    void accept() override;

private:
    CServerSettings& m_sheet;
    std::unique_ptr<Ui::CServerSettingsView> m_ui;
    platform::Connection m_changed;
};
