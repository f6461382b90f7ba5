/*
 * Binds the Data page's widgets to its COptsData object. Edits and clicks go straight to the
 * page's setters, and the page's changed signal runs Refresh, which copies its state back to the
 * boxes and buttons. The two text fields are left out of Refresh and are filled only in the
 * constructor.
 */
#include "shell/ui/opts_data_view.h"

#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/opts_data.h"
#include "ui_opts_data_view.h"

COptsDataView::COptsDataView(COptsData& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_ui(std::make_unique<Ui::COptsDataView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // Set after the translation so that the arrows stay; without a translated text the buttons
    // read "Next ->" and "<- Prev".
    m_ui->nextButton->setText(ToQString(texts.GetText(32897, "Next") + " ->"));
    m_ui->backButton->setText(ToQString("<- " + texts.GetText(32896, "Prev")));
    // A box's position is its slot number, so table3 must stay at index 3; the array holds exactly
    // ten.
    m_tableBoxes = {m_ui->table0, m_ui->table1, m_ui->table2, m_ui->table3, m_ui->table4,
                    m_ui->table5, m_ui->table6, m_ui->table7, m_ui->table8, m_ui->table9};
    // Filled once: the operator's typing is never overwritten.
    const std::string_view code = m_page.GetDownloadCode();
    // The code is a view, so its length is passed along instead of relying on a terminator.
    m_ui->downloadCode->setText(QString::fromUtf8(code.data(), static_cast<qsizetype>(code.size())));
    m_ui->delayAfterAck->setText(ToQString(m_page.GetDelayAfterAck()));
    // textEdited reports only the operator's typing, so filling the field by setText does not
    // write back to the page.
    connect(m_ui->downloadCode, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetDownloadCode(ToStdString(text)); });
    connect(m_ui->delayAfterAck, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetDelayAfterAck(ToStdString(text)); });
    connect(m_ui->autoSend, &QCheckBox::clicked, this, [this](bool checked) { m_page.SetAutoSend(checked); });
    connect(m_ui->customize, &QCheckBox::clicked, this, [this](bool checked) { m_page.SetCustomize(checked); });
    // The lambda keeps the slot, not a table: after Next or Back the same box can stand for
    // another table.
    for (int slot = 0; slot < COptsData::kTableSlots; ++slot)
        connect(m_tableBoxes[static_cast<std::size_t>(slot)], &QCheckBox::clicked, this,
                [this, slot](bool checked) { m_page.SetSlotChecked(slot, checked); });
    connect(m_ui->nextButton, &QPushButton::clicked, this, [this] { m_page.ShowNextTables(); });
    connect(m_ui->backButton, &QPushButton::clicked, this, [this] { m_page.ShowPreviousTables(); });
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

COptsDataView::~COptsDataView() = default;

void COptsDataView::Refresh() {
    m_ui->autoSend->setChecked(m_page.GetAutoSend());
    // An older model shows neither the customize box nor the table area with its two buttons.
    const bool newer = !m_page.IsOlderModel();
    m_ui->customize->setVisible(newer);
    m_ui->customize->setEnabled(newer);
    m_ui->customize->setChecked(m_page.GetCustomize());
    m_ui->tableArea->setVisible(newer);
    m_ui->backButton->setVisible(newer);
    m_ui->nextButton->setVisible(newer);
    for (int slot = 0; slot < COptsData::kTableSlots; ++slot) {
        const COptsData::TableSlot& table = m_page.GetSlots()[static_cast<std::size_t>(slot)];
        QCheckBox* box = m_tableBoxes[static_cast<std::size_t>(slot)];
        // A slot without a table hides its box, as on a partly filled set of tables.
        box->setVisible(table.tableId != COptsData::kEmptySlot);
        box->setText(ToQString(table.name));
        box->setChecked(table.checked);
        // The table boxes can be changed only while customize is on; otherwise they just show the
        // state.
        box->setEnabled(m_page.GetCustomize());
    }
    m_ui->backButton->setEnabled(m_page.CanGoBack());
    m_ui->nextButton->setEnabled(m_page.CanGoNext());
}
