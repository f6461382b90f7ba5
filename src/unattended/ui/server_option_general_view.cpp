/*
 * Binds the General page's widgets to its page object in both directions. A user's edit goes
 * straight to a setter of the page, and the page's changed signal brings Refresh, which copies the
 * values back into the widgets. Since some widgets also signal when code sets them, m_filling
 * marks the time Refresh is running, and their handlers do nothing then.
 */
#include "unattended/ui/server_option_general_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimeEdit>

#include "model/texts.h"
#include "model/ui/browse_for_folder_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_server_option_general_view.h"
#include "unattended/server_option_general.h"

namespace {

constexpr int kBrowseTitleText = 43505;

// The pickers' format: "tt" (AM or PM) is Qt's "AP".
QString QtTimeFormat(const std::string& format) {
    QString qt = ToQString(format);
    qt.replace("tt", "AP");
    return qt;
}

// The page counts minutes from midnight: 510 becomes 8:30, and MinutesOf turns it back into 8 * 60
// + 30 = 510. The range is 0 to 1439, as 1440 would give hour 24, which is no valid QTime.
QTime TimeOf(int minutes) { return QTime(minutes / 60, minutes % 60); }
int MinutesOf(const QTime& time) { return time.hour() * 60 + time.minute(); }

}  // namespace

CServerOptionGeneralView::CServerOptionGeneralView(CServerOptionGeneral& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_texts(texts), m_ui(std::make_unique<Ui::CServerOptionGeneralView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    const QString format = QtTimeFormat(m_page.GetTimeFormat());
    m_ui->startTime->setDisplayFormat(format);
    m_ui->endTime->setDisplayFormat(format);
    // Filled before the signal is connected: the first item added to an empty combo box becomes
    // current, and that must not reach the page as a choice.
    for (const CServerOptionGeneral::IntervalChoice& choice : CServerOptionGeneral::OldIntervalChoices())
        m_ui->oldInterval->addItem(QString::fromLatin1(choice.shown));
    m_ui->oldInterval->setVisible(m_page.IsOldIntervalShown());
    m_ui->oldGenerationLabel->setVisible(m_page.IsOldIntervalShown());

    connect(m_ui->startTime, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (!m_filling) m_page.SetStartMinutes(MinutesOf(time));
    });
    connect(m_ui->endTime, &QTimeEdit::timeChanged, this, [this](const QTime& time) {
        if (!m_filling) m_page.SetEndMinutes(MinutesOf(time));
    });
    // textEdited reports typing only, not setText, so the line edits need no m_filling test.
    connect(m_ui->folder, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetFolder(ToStdString(text)); });
    connect(m_ui->browseButton, &QPushButton::clicked, this, [this] { Browse(); });
    connect(m_ui->newInterval, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetIntervalNew(ToStdString(text)); });
    connect(m_ui->oldInterval, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (!m_filling) m_page.SetOldIntervalIndex(index);
    });
    connect(m_ui->callerId, &QCheckBox::toggled, this, [this](bool on) {
        if (!m_filling) m_page.SetCallerId(on);
    });
    connect(m_ui->modemString, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetModemString(ToStdString(text)); });
    // A setter that signals a change brings Refresh back while the user is still typing, which is
    // why Refresh compares texts before it sets them.
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

CServerOptionGeneralView::~CServerOptionGeneralView() = default;

void CServerOptionGeneralView::Refresh() {
    // Without the flag, setting the first picker would write to the page and could start another
    // Refresh while the later widgets still show old values.
    m_filling = true;
    m_ui->startTime->setTime(TimeOf(m_page.GetStartMinutes()));
    m_ui->endTime->setTime(TimeOf(m_page.GetEndMinutes()));
    // Texts being typed are left alone: only a change from elsewhere shows.
    const QString folder = ToQString(m_page.GetFolder());
    // setText moves the cursor to the end, so setting an equal text would disturb typing in the
    // middle of the line.
    if (m_ui->folder->text() != folder) m_ui->folder->setText(folder);
    const QString interval = ToQString(m_page.GetIntervalNew());
    if (m_ui->newInterval->text() != interval) m_ui->newInterval->setText(interval);
    m_ui->oldInterval->setCurrentIndex(m_page.GetOldIntervalIndex());
    m_ui->callerId->setChecked(m_page.GetCallerId());
    const QString modem = ToQString(m_page.GetModemString());
    if (m_ui->modemString->text() != modem) m_ui->modemString->setText(modem);
    m_ui->callerId->setEnabled(m_page.IsCallerIdEnabled());
    m_ui->modemString->setEnabled(m_page.IsModemStringEnabled());
    m_filling = false;
}

void CServerOptionGeneralView::Browse() {
    CBrowseForFolderDlg browser;
    browser.SetOwner(this);
    browser.SetTitle(m_texts.GetText(kBrowseTitleText, "Look for Folder Where to store the new cereated files"));
    browser.SetInitialFolder(m_page.GetFolder());
    // The page changes only when DoModal returns true. The path goes through OnBrowse and not into
    // the line edit, so the page stays the one source of the shown folder.
    if (browser.DoModal()) m_page.OnBrowse(browser.GetFolderPath());
}
