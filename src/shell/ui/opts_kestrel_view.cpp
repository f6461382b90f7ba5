/*
 * Binds the Kestrel page's check boxes and refresh period to its COptsKestrel object. Clicks, list
 * choices and typing go to the page's setters, and its changed signal runs Refresh, which must not
 * disturb a period being typed.
 */
#include "shell/ui/opts_kestrel_view.h"

#include <QLineEdit>

#include "model/ui/qt_text.h"
#include "shell/opts_kestrel.h"
#include "ui_opts_kestrel_view.h"

COptsKestrelView::COptsKestrelView(COptsKestrel& page, QWidget* parent)
    : QWidget(parent), m_page(page), m_ui(std::make_unique<Ui::COptsKestrelView>()) {
    m_ui->setupUi(this);  // its texts are never translated
    // The order must match COptsKestrel::Box, because a box's index is cast to that enum.
    m_boxes = {m_ui->troubleRefresh, m_ui->uploadOnLogin, m_ui->initEnrollDevices, m_ui->autoUploadAfterEnrollment,
               m_ui->quickLogin};
    m_ui->initEnrollDevices->hide();  // set only from the profile
    for (const std::string& text : COptsKestrel::PeriodTexts()) m_ui->period->addItem(ToQString(text));
    for (int box = 0; box < COptsKestrel::kBoxCount; ++box)
        connect(m_boxes[static_cast<std::size_t>(box)], &QCheckBox::clicked, this,
                [this, box](bool checked) { m_page.SetBox(static_cast<COptsKestrel::Box>(box), checked); });
    connect(m_ui->period, &QComboBox::activated, this,
            [this](int index) { m_page.SetPeriodText(ToStdString(m_ui->period->itemText(index))); });
    // The period arrives by two routes: activated for a pick from the list, textEdited for typing.
    // Both hand over plain text.
    connect(m_ui->period->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetPeriodText(ToStdString(text)); });
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

COptsKestrelView::~COptsKestrelView() = default;

void COptsKestrelView::Refresh() {
    for (int box = 0; box < COptsKestrel::kBoxCount; ++box)
        m_boxes[static_cast<std::size_t>(box)]->setChecked(m_page.GetBox(static_cast<COptsKestrel::Box>(box)));
    const QString period = ToQString(m_page.GetPeriodText());
    // Setting the same text again would move the cursor while the operator types.
    if (m_ui->period->currentText() == period) return;  // the operator is typing it
    const int index = m_page.GetPeriodIndex();
    m_ui->period->setCurrentIndex(index);
    // A negative index means the period is not in the list. Selecting it empties the edit field,
    // so the text is put in afterwards.
    if (index < 0) m_ui->period->setEditText(period);
}
