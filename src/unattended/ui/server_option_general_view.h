#pragma once
// The General page of the server settings sheet over a CServerOptionGeneral:
// the working-hours pickers (left the end, right the start), the folder for
// new site files with Browse, the periodic intervals and caller ID.

#include <QWidget>

#include <memory>

#include "platform/signal.h"

class CServerOptionGeneral;
class Texts;

namespace Ui {
class CServerOptionGeneralView;
}

class CServerOptionGeneralView : public QWidget {
    Q_OBJECT
public:
    CServerOptionGeneralView(CServerOptionGeneral& page, const Texts& texts, QWidget* parent = nullptr);
    ~CServerOptionGeneralView() override;

    void Refresh();

private:
    void Browse();

    CServerOptionGeneral& m_page;
    const Texts& m_texts;
    std::unique_ptr<Ui::CServerOptionGeneralView> m_ui;
    platform::Connection m_changed;
    bool m_filling = false;
};
