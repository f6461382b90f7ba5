#pragma once
// The Reports page's window: a box per table of the open site, in two
// columns.

#include <QWidget>

#include <memory>
#include <vector>

#include "platform/signal.h"

class COptsReports;
class QCheckBox;
class Texts;

namespace Ui {
class COptsReportsView;
}

class COptsReportsView : public QWidget {
    Q_OBJECT
public:
    explicit COptsReportsView(COptsReports& page, const Texts& texts, QWidget* parent = nullptr);
    ~COptsReportsView() override;

    void Refresh();

private:
    COptsReports& m_page;
    std::unique_ptr<Ui::COptsReportsView> m_ui;
    std::vector<QCheckBox*> m_boxes;
    platform::Connection m_changed;
};
