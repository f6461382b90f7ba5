/*
 * Shows the Reports page as a fixed set of check boxes made once in the constructor. Refresh then
 * gives them the titles and states of the page's current entries, and clicks return to the page by
 * index.
 */
#include "shell/ui/opts_reports_view.h"

#include <QCheckBox>
#include <QGridLayout>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/opts_reports.h"
#include "ui_opts_reports_view.h"

COptsReportsView::COptsReportsView(COptsReports& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_ui(std::make_unique<Ui::COptsReportsView>()) {
    m_ui->setupUi(this);
    // The title is set before the translation so that the walk includes it; the boxes are created
    // after it.
    m_ui->reportGroup->setTitle(ToQString(page.GroupTitle()));
    TranslateWidgetTree(this, texts);
    for (int i = 0; i < COptsReports::kBoxCount; ++i) {
        auto* box = new QCheckBox(m_ui->reportGroup);
        box->setObjectName(QString("report%1").arg(i));
        box->setVisible(false);
        const bool first_column = i < COptsReports::kFirstColumnBoxes;
        // The second column starts again at row 0: box kFirstColumnBoxes goes to row 0, column 1.
        m_ui->reportBoxes->addWidget(box, first_column ? i : i - COptsReports::kFirstColumnBoxes, first_column ? 0 : 1);
        connect(box, &QCheckBox::clicked, this, [this, i](bool checked) { m_page.SetChecked(i, checked); });
        m_boxes.push_back(box);
    }
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

COptsReportsView::~COptsReportsView() = default;

void COptsReportsView::Refresh() {
    const auto& boxes = m_page.GetBoxes();
    for (std::size_t i = 0; i < m_boxes.size(); ++i) {
        // Spare boxes are hidden, not deleted: with three entries, boxes 0 to 2 show.
        const bool used = i < boxes.size();
        m_boxes[i]->setVisible(used);
        if (!used) continue;
        m_boxes[i]->setText(ToQString(boxes[i].title));
        m_boxes[i]->setChecked(boxes[i].checked);
    }
}
