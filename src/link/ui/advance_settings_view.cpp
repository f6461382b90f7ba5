/*
 * Binds the widgets of the Advanced page to its page object. The operator's edits go to the page
 * at once through its setters, and the page's changed signal brings Refresh, which copies the
 * page's values back. The pause and the two times are left out of Refresh: they are read from the
 * page once, in the constructor.
 */
#include "link/ui/advance_settings_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

#include "link/advance_settings.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_advance_settings_view.h"

namespace {

// The pickers' format: "tt" (AM or PM) is Qt's "AP".
QString QtTimeFormat(const std::string& format) {
    // For example "hh:mm tt" becomes "hh:mm AP".
    QString qt = ToQString(format);
    qt.replace("tt", "AP");
    return qt;
}

// Minutes count from midnight, 0 to 1439: 510 gives 510 / 60 = 8 and 510 % 60 = 30, so 08:30, and
// MinutesOf turns it back into 510.
QTime TimeOf(int minutes) { return QTime(minutes / 60, minutes % 60); }
int MinutesOf(const QTime& time) { return time.hour() * 60 + time.minute(); }

}  // namespace

CAdvanceSettingsView::CAdvanceSettingsView(CAdvanceSettings& page, const Texts& texts, DatabaseChooser choose_database,
                                           QWidget* parent)
    : QWidget(parent),
      m_page(page),
      m_chooseDatabase(std::move(choose_database)),
      m_ui(std::make_unique<Ui::CAdvanceSettingsView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    const QString format = QtTimeFormat(m_page.GetTimeFormat());
    m_ui->startTime->setDisplayFormat(format);
    m_ui->endTime->setDisplayFormat(format);
    // Filled once: the operator's typing is never overwritten.
    m_ui->waitBetweenJobs->setText(ToQString(m_page.GetWaitBetweenJobs()));
    // Both times are set before timeChanged is connected below; otherwise setting the first would
    // store it together with the second picker's still unfilled value.
    m_ui->startTime->setTime(TimeOf(m_page.GetStartMinutes()));
    m_ui->endTime->setTime(TimeOf(m_page.GetEndMinutes()));

    // The signals clicked and textEdited come only from the operator, not from setChecked or
    // setText, so Refresh does not write back to the page.
    connect(m_ui->requestStatus, &QCheckBox::clicked, this, [this](bool on) { m_page.SetRequestStatus(on); });
    connect(m_ui->waitBetweenJobs, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetWaitBetweenJobs(ToStdString(text)); });
    for (QTimeEdit* picker : {m_ui->startTime, m_ui->endTime})
        connect(picker, &QTimeEdit::timeChanged, this, [this] {
            // The page takes the hours as a pair, so a change of either picker sends both.
            m_page.SetWorkingHours(MinutesOf(m_ui->startTime->time()), MinutesOf(m_ui->endTime->time()));
        });
    connect(m_ui->selectNewDb, &QPushButton::clicked, this, [this] { SelectNewDatabase(); });
    connect(m_ui->disableDb, &QPushButton::clicked, this, [this] { m_page.OnDisableDb(); });
    connect(m_ui->serverSettings, &QPushButton::clicked, this, [this] { m_page.OnServerSettings(); });
    connect(m_ui->createDefault, &QCheckBox::clicked, this, [this](bool on) { m_page.OnCreateDefault(on); });
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

CAdvanceSettingsView::~CAdvanceSettingsView() = default;

void CAdvanceSettingsView::Refresh() {
    const bool unattended = m_page.ShowsUnattendedGroups();
    m_ui->databaseGroup->setVisible(unattended);
    m_ui->admGroup->setVisible(unattended);
    m_ui->serverGroup->setVisible(unattended);
    m_ui->programmerGroup->setVisible(m_page.ShowsCreateDefault());
    m_ui->requestStatus->setChecked(m_page.GetRequestStatus());
    m_ui->dbSettings->setText(ToQString(m_page.GetShownDbSettings()));
    m_ui->createDefault->setChecked(m_page.GetCreateDefault());
}

// The chooser gets the top-level window as owner. Without a chooser the page is told the same as
// after a cancelled prompt: no connection string.
void CAdvanceSettingsView::SelectNewDatabase() {
    // Nothing is stored before Apply.
    m_page.OnSelectNewDb(m_chooseDatabase ? m_chooseDatabase(window()) : std::nullopt);
}
