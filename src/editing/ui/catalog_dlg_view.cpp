/*
 * Fills the labels once, in the constructor, from the controller's texts. No reference to the
 * controller is kept, so later changes to it do not show in an open window.
 */
#include "editing/ui/catalog_dlg_view.h"

#include "editing/catalog_dlg.h"
#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_catalog_dlg_view.h"

CCatalogDlgView::CCatalogDlgView(const CCatalogDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_ui(std::make_unique<Ui::CCatalogDlgView>()) {
    m_ui->setupUi(this);
    // The caption's text id is put on the window before the translation pass that follows.
    SetTextId(this, CCatalogDlg::kCaptionText);
    TranslateWidgetTree(this, texts);
    const CatalogTexts& shown = controller.Texts();
    m_ui->epromText->setText(ToQString(shown.eprom));
    m_ui->softwareText->setText(ToQString(shown.software));
    m_ui->isdText->setText(ToQString(shown.isd));
    m_ui->productText->setText(ToQString(shown.product));
    m_ui->modelText->setText(ToQString(shown.model));
    m_ui->noAnswerText->setText(controller.PanelAnswered()
                                    ? QString()
                                    : ToQString(texts.GetText(CCatalogDlg::kNoAnswerText,
                                                              "The panel did not answer: no catalog "
                                                              "and serial numbers were read.")));
    // Hidden as well as emptied when the panel answered, so that the label takes no room in the
    // layout.
    m_ui->noAnswerText->setVisible(!controller.PanelAnswered());
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
}

// Defined here because the unique_ptr needs the complete form class to delete it, and the header
// only declares that class.
CCatalogDlgView::~CCatalogDlgView() = default;
