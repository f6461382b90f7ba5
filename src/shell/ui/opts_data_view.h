#pragma once
// The Data page's window: the masked download code, send at once, the
// delay after an acknowledge, and ten table boxes of the transfer map with
// Back and Next.

#include <QWidget>

#include <array>
#include <memory>

#include "platform/signal.h"

class COptsData;
class QCheckBox;
class Texts;

namespace Ui {
class COptsDataView;
}

class COptsDataView : public QWidget {
    Q_OBJECT
public:
    explicit COptsDataView(COptsData& page, const Texts& texts, QWidget* parent = nullptr);
    ~COptsDataView() override;

    void Refresh();

private:
    COptsData& m_page;
    std::unique_ptr<Ui::COptsDataView> m_ui;
    std::array<QCheckBox*, 10> m_tableBoxes{};
    platform::Connection m_changed;
};
