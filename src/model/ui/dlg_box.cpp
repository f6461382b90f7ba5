/*
 * Builds the form once in the constructor and fills it anew on each Show, so one box can be run
 * repeatedly. While it runs, each change of the text field is copied to m_value, which the caller
 * reads after Show returns.
 */
#include "model/ui/dlg_box.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QStyle>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_dlg_box.h"

namespace {

// The program's pictures by their old resource numbers.
QPixmap ProgramPicture(const QWidget& window, int bitmap_id) {
    if (bitmap_id == CDlgBox::kNewSitePicture)
        return window.style()->standardIcon(QStyle::SP_FileDialogNewFolder).pixmap(48, 48);
    // Other numbers give a null picture, and Show then hides the picture label.
    return {};
}

}  // namespace

CDlgBox::CDlgBox(const Texts& texts, std::string title, std::function<void()> show_help, QWidget* parent)
    : QDialog(parent),
      m_ui(std::make_unique<Ui::CDlgBox>()),
      m_title(std::move(title)),
      m_showHelp(std::move(show_help)) {
    m_ui->setupUi(this);
    // The widgets exist only after setupUi, so translating has to follow it.
    TranslateWidgetTree(this, texts);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->value, &QLineEdit::textChanged, this, [this](const QString& text) { m_value = ToStdString(text); });
}

// Defined here because the unique_ptr needs the complete Ui::CDlgBox to delete it.
CDlgBox::~CDlgBox() = default;

int CDlgBox::Show(const std::string& prompt, const std::string& value, int bitmap_id) {
    const QPixmap picture = bitmap_id != 0 ? ProgramPicture(*this, bitmap_id) : QPixmap();
    m_ui->picture->setPixmap(picture);
    m_ui->picture->setVisible(!picture.isNull());
    // Set directly, since setText signals only when the text differs from what the field holds.
    m_value = value;
    setWindowTitle(ToQString(m_title));
    m_ui->prompt->setText(ToQString(prompt));
    m_ui->value->setText(ToQString(value));
    m_ui->value->raise();
    m_ui->value->setFocus();
    adjustSize();
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgBox::keyPressEvent(QKeyEvent* event) {
    // F1 is consumed even without a help function; other keys go on to QDialog, which handles
    // Enter and Escape.
    if (event->key() == Qt::Key_F1) {
        if (m_showHelp) m_showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}
