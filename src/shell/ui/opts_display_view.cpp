/*
 * Binds the Display page's colours, alignment, language and file-naming option to its COptsDisplay
 * object. The operator's choices go to the page's setters, and its changed signal runs Refresh to
 * show the resulting state. A second signal, appearanceChanged, repaints the whole application
 * instead of this window alone.
 */
#include "shell/ui/opts_display_view.h"

#include <QApplication>
#include <QColorDialog>

#include "model/ui/qt_colour.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "shell/opts_display.h"
#include "ui_opts_display_view.h"

COptsDisplayView::COptsDisplayView(COptsDisplay& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_ui(std::make_unique<Ui::COptsDisplayView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_ui->alignment->SetOwner(this);  // keys it hands over are not used here
    QStringList alignments;
    for (const std::string& text : page.AlignmentTexts()) alignments << ToQString(text);
    m_ui->alignment->addItems(alignments);
    for (int slot = 0; slot < COptsDisplay::kColourCount; ++slot)
        connect(Swatch(slot), &CColStatic::clicked, this, [this, slot] { PickColour(slot); });
    // activated fires only for the operator's choice, so setCurrentIndex in Refresh does not call
    // the setters again.
    connect(m_ui->alignment, &QComboBox::activated, this, [this](int index) { m_page.SetAlignment(index); });
    connect(m_ui->language, &QComboBox::activated, this, [this](int index) { m_page.SetLanguageIndex(index); });
    connect(m_ui->fileNameIncludesAccount, &QCheckBox::clicked, this,
            [this](bool checked) { m_page.SetFileNameIncludesAccount(checked); });
    m_changed = m_page.changed.connect([this] { Refresh(); });
    // Walks all top-level windows and their descendants, since the colours are used outside this
    // sheet as well. update() only schedules the painting, so nothing is drawn inside this
    // handler.
    m_appearance = m_page.appearanceChanged.connect([] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            window->update();
            for (QWidget* child : window->findChildren<QWidget*>()) child->update();
        }
    });
    Refresh();
}

COptsDisplayView::~COptsDisplayView() = default;

CColStatic* COptsDisplayView::Swatch(int slot) const {
    switch (slot) {
    case COptsDisplay::kZebra: return m_ui->zebraSwatch;
    case COptsDisplay::kDisabled: return m_ui->disabledSwatch;
    case COptsDisplay::kBackground: return m_ui->backgroundSwatch;
    // Every slot without its own case lands on the normal text swatch, so a new colour slot needs
    // a case here or it would share that one.
    default: return m_ui->normalTextSwatch;
    }
}

void COptsDisplayView::PickColour(int slot) {
    const auto which = static_cast<COptsDisplay::ColourSlot>(slot);
    const QColor picked = QColorDialog::getColor(ToQColor(m_page.GetColour(which)), this);
    // Cancelling the picker returns an invalid colour, and the page then keeps its current one.
    if (picked.isValid()) m_page.SetColour(which, ToColorRef(picked));
}

void COptsDisplayView::Refresh() {
    for (int slot = 0; slot < COptsDisplay::kColourCount; ++slot) {
        CColStatic* swatch = Swatch(slot);
        swatch->SetColors(0, m_page.GetColour(static_cast<COptsDisplay::ColourSlot>(slot)));
        swatch->update();
    }
    // The alignment list is drawn on the chosen background colour, so it changes along with that
    // swatch.
    m_ui->alignment->SetColors(0, m_page.GetColour(COptsDisplay::kBackground));
    m_ui->alignment->setCurrentIndex(m_page.GetAlignment());
    QStringList languages;
    for (const std::string& language : m_page.GetLanguages()) languages << ToQString(language);
    QStringList listed;
    for (int i = 0; i < m_ui->language->count(); ++i) listed << m_ui->language->itemText(i);
    // The list is refilled only when its texts differ, so an ordinary refresh leaves the existing
    // items alone.
    if (listed != languages) {
        m_ui->language->clear();
        m_ui->language->addItems(languages);
    }
    // This follows the refill because clear() drops the selection.
    m_ui->language->setCurrentIndex(m_page.GetLanguageIndex());
    m_ui->language->setEnabled(m_page.IsLanguageListEnabled());
    m_ui->fileNameIncludesAccount->setChecked(m_page.GetFileNameIncludesAccount());
}
