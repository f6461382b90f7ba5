#pragma once
// The window of the database consistency check: its list of events (the
// newest at the top), Start and Cancel. Cancel while the check runs stops
// it and keeps the window.

#include <QDialog>

#include <memory>
#include <vector>

#include "platform/signal.h"
#include "sites/database_consistency_check.h"

class Texts;

namespace Ui {
class CDatabaseConsistencyCheckView;
}

class CDatabaseConsistencyCheckView : public QDialog, public ConsistencyCheckPrompts {
    Q_OBJECT
public:
    CDatabaseConsistencyCheckView(CDatabaseConsistencyCheck& controller, const Texts& texts, QWidget* parent = nullptr);
    ~CDatabaseConsistencyCheckView() override;

    void Refresh();
    std::optional<std::string> BrowseFolder(const std::string& title, const std::string& initial) override;
    void accept() override {}
    void reject() override;

private:
    CDatabaseConsistencyCheck& m_controller;
    std::unique_ptr<Ui::CDatabaseConsistencyCheckView> m_ui;
    std::vector<platform::Connection> m_connections;
    bool m_closing = false;
};

// The main window's "Check Database Consistency".
void RunDatabaseConsistencyCheck(QWidget* parent, const Texts& texts, SitesServices services);
