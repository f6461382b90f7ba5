#pragma once
// The Kestrel page's window: the login check boxes and the trouble refresh
// period (a list of periods that also takes a typed one).

#include <QWidget>

#include <array>
#include <memory>

#include "platform/signal.h"

class COptsKestrel;
class QCheckBox;

namespace Ui {
class COptsKestrelView;
}

class COptsKestrelView : public QWidget {
    Q_OBJECT
public:
    explicit COptsKestrelView(COptsKestrel& page, QWidget* parent = nullptr);
    ~COptsKestrelView() override;

    void Refresh();

private:
    COptsKestrel& m_page;
    std::unique_ptr<Ui::COptsKestrelView> m_ui;
    std::array<QCheckBox*, 5> m_boxes{};
    platform::Connection m_changed;
};
