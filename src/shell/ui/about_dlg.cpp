/*
 * Builds and fills the About dialog. The constructor creates the widgets, translates them,
 * connects the OK button and the logo, and lets OnInitDialog fill in the content that AboutBox
 * computes from the texts, settings and model. The texts and the model are used only during
 * construction, but the settings are kept by reference and read again on a click, so they must
 * outlive the dialog. ShowAboutBox wraps all this in one blocking call.
 */
#include "shell/ui/about_dlg.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QStyle>

#include "model/ui/picture_helpers.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "platform/shell_open.h"
#include "shell/about_box.h"
#include "ui_about_dlg.h"

namespace {

// The program's own pictures, drawn: the banner across the top and the
// maker's logo.
QPixmap Banner(int width, int height, const QString& title) {
    // A new pixmap has undefined content, so the gradient has to cover the whole rectangle before
    // the title is drawn on it.
    QPixmap picture(width, height);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, width, 0);
    gradient.setColorAt(0, QColor(18, 52, 96));
    gradient.setColorAt(1, QColor(64, 128, 176));
    painter.fillRect(picture.rect(), gradient);
    QFont font = painter.font();
    font.setPointSizeF(font.pointSizeF() * 1.6);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(picture.rect().adjusted(14, 0, -14, 0), Qt::AlignVCenter | Qt::AlignLeft, title);
    return picture;
}

QPixmap MakerLogo(int width, int height) {
    QPixmap picture(width, height);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(18, 52, 96), 2));
    // The two-pixel pen is centred on the outline, one pixel to each side. Moving the outline in
    // by 1 keeps the stroke whole: at width 100 it runs from 1 to 99 and the stroke covers 0 to
    // 100.
    painter.drawRoundedRect(QRectF(picture.rect()).adjusted(1, 1, -1, -1), 6, 6);
    QFont font = painter.font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() * 1.3);
    painter.setFont(font);
    painter.drawText(picture.rect(), Qt::AlignCenter, "CORVELL");
    return picture;
}

}  // namespace

CAboutDlg::CAboutDlg(const Texts& texts, const ProfileSettings& settings, const CTarvModel* model, QWidget* parent,
                     LinkOpener opener)
    : QDialog(parent), m_ui(std::make_unique<Ui::CAboutDlg>()), m_settings(settings), m_opener(std::move(opener)) {
    // An empty opener is replaced here, so OnLinkClicked can call m_opener without a check;
    // calling an empty std::function would throw.
    if (!m_opener) m_opener = [](const std::string& address) { platform::shellOpen(address); };
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->logoLink, &CStaticLink::clicked, this, &CAboutDlg::OnLinkClicked);
    // Runs last: it needs the widgets from setupUi, and its texts must replace those that the form
    // and the translation put there.
    OnInitDialog(texts, model);
}

// Defined here, where the generated form class is complete; the header only declares it, and
// unique_ptr cannot delete an incomplete type.
CAboutDlg::~CAboutDlg() = default;

void CAboutDlg::OnInitDialog(const Texts& texts, const CTarvModel* model) {
    const AboutBoxContent content = AboutBox::Content(texts, m_settings, model);
    setWindowTitle(ToQString(content.caption));
    ApplyLayoutDirection(this, texts);
    m_ui->programIcon->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(32, 32));
    m_ui->banner->setPixmap(Banner(440, 56, ToQString(content.title)));
    QFont title_font = m_ui->titleText->font();
    title_font.setBold(true);
    m_ui->titleText->setFont(title_font);
    m_ui->titleText->setText(ToQString(content.title));
    m_ui->versionText->setText(ToQString(content.version));
    m_ui->noticeText->setText(ToQString(content.makerNotice));
    m_ui->productInfoText->setText(ToQString(content.productInfo));
    m_ui->logoLink->setToolTip(ToQString(AboutBox::LinkAddress(m_settings)));
    m_ui->warningText->setText(ToQString(content.warning));
    // Without site content the running text, logo picture and custom text keep what the form gave
    // them.
    if (content.fromSite) {
        m_ui->runningText->setText(ToQString(content.running));
        const QSize size = m_ui->logoLink->minimumSize();
        QPixmap logo;
        // The drawn logo stands in both when no file is named and when loading yields a null
        // pixmap. The minimum size is used because the layout has not yet settled the real one.
        if (!content.logoFile.empty()) logo = LoadBitmapFile(ToQString(content.logoFile), size.width(), size.height());
        if (logo.isNull()) logo = MakerLogo(size.width(), size.height());
        m_ui->logoLink->SetBitmap(logo);
        m_ui->customText->setText(ToQString(content.customText));
        QPalette palette = m_ui->customText->palette();
        const unsigned colour = AboutBox::kCustomTextColour;
        // The colour number holds red in its lowest byte, while QColor takes red first: 0xC08040
        // becomes red 64, green 128, blue 192.
        palette.setColor(QPalette::WindowText, QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
        m_ui->customText->setPalette(palette);
    }
    m_ui->okButton->setFocus();
}

void CAboutDlg::OnLinkClicked() { m_opener(AboutBox::LinkAddress(m_settings)); }

void ShowAboutBox(const Texts& texts, const ProfileSettings& settings, const CTarvModel* model, QWidget* parent) {
    // The dialog lives on the stack and exec returns only once it is closed, so the references
    // passed in need to last just for this call.
    CAboutDlg dialog(texts, settings, model, parent);
    dialog.exec();
}
