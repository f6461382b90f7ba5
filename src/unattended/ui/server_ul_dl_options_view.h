#pragma once
// A table page of the server settings sheet over a CServerUlDlOptions: the
// open site's tables as a check list (it scrolls when a model has many),
// and the clock and status options of the call.

#include <QWidget>

#include <memory>

#include "platform/signal.h"

class CServerUlDlOptions;
class Texts;

namespace Ui {
class CServerUlDlOptionsView;
}

class CServerUlDlOptionsView : public QWidget {
    Q_OBJECT
public:
    CServerUlDlOptionsView(CServerUlDlOptions& page, const Texts& texts, QWidget* parent = nullptr);
    ~CServerUlDlOptionsView() override;

    void Refresh();

private:
    CServerUlDlOptions& m_page;
    std::unique_ptr<Ui::CServerUlDlOptionsView> m_ui;
    platform::Connection m_changed;
    bool m_filling = false;
};
