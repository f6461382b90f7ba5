/*
 * Binds the report dialog's widgets to its controller. Clicks and date changes go to the
 * controller, which holds the chosen kind, the options and the start date and decides which
 * controls are enabled. Its changed signal calls Refresh, which sets the widgets from those
 * values, so the view keeps no choice of its own. The constructor connects first, then initialises
 * the controller, and reads the date format and the first values after that.
 */
#include "unattended/ui/sql_enterprise_manager_view.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_sql_enterprise_manager_view.h"

namespace {
constexpr int kIndent = 24;  // options sit under their kind's radio button
}

CSQLEnterpriseManagerView::CSQLEnterpriseManagerView(CSQLEnterpriseManager& controller, const Texts& texts,
                                                     QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CSQLEnterpriseManagerView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_ui->kinds->setColumnMinimumWidth(0, kIndent);
    using C = CSQLEnterpriseManager;
    const std::pair<QRadioButton*, int> kinds[] = {{m_ui->periodicStatusRadio, C::kPeriodicCheckStatus},
                                                   {m_ui->periodicByAccountRadio, C::kPeriodicCheckByAccount},
                                                   {m_ui->batchStatusRadio, C::kBatchStatus},
                                                   {m_ui->batchByAccountRadio, C::kBatchStatusByAccount}};
    // clicked is used since it comes from the user only; setChecked in Refresh does not raise it,
    // so these handlers need no m_refreshing test. The kind is copied into the capture and stays
    // valid after the array is gone.
    for (const auto& [radio, kind] : kinds)
        connect(radio, &QRadioButton::clicked, this, [this, kind = kind] { m_controller.SetKind(kind); });
    ConnectOption(m_ui->excelBox, C::kExcel);
    ConnectOption(m_ui->wordBox, C::kWord);
    ConnectOption(m_ui->htmlBox, C::kHtml);
    ConnectOption(m_ui->periodicErrorsBox, C::kPeriodicErrors);
    ConnectOption(m_ui->periodicMissedBox, C::kPeriodicMissed);
    ConnectOption(m_ui->onlyFailedBox, C::kOnlyFailedAccounts);
    ConnectOption(m_ui->addDetailsBox, C::kAddBatchDetails);
    // dateChanged also comes when Refresh sets the date, so without the test the controller's own
    // date would be written back to it in the middle of a refresh.
    connect(m_ui->startDateEdit, &QDateEdit::dateChanged, this, [this](const QDate& date) {
        if (!m_refreshing) m_controller.SetStartDate(date.year(), date.month(), date.day());
    });
    connect(m_ui->selectAccountsPeriodicButton, &QPushButton::clicked, this,
            [this] { m_controller.OnSelectAccounts(); });
    // Both account buttons call the same method. They differ only in their place on the form and
    // in the control that enables them.
    connect(m_ui->selectAccountsBatchButton, &QPushButton::clicked, this, [this] { m_controller.OnSelectAccounts(); });
    connect(m_ui->selectBatchesButton, &QPushButton::clicked, this, [this] { m_controller.OnSelectBatches(); });
    connect(m_ui->removeButton, &QPushButton::clicked, this, [this] { m_controller.OnRemove(); });
    connect(m_ui->runButton, &QPushButton::clicked, this, [this] { m_controller.OnRun(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    // After the connection, so that changes signalled while initialising are shown, and before the
    // format and the final Refresh, which read what the controller has then.
    m_controller.OnInitDialog();
    m_ui->startDateEdit->setDisplayFormat(ToQString(m_controller.GetDateFormat()));
    Refresh();
}

CSQLEnterpriseManagerView::~CSQLEnterpriseManagerView() = default;

// Tells the controller which option was clicked, not the state the box now has. The controller
// settles the result, and the next Refresh sets the box to what GetOption returns.
void CSQLEnterpriseManagerView::ConnectOption(QAbstractButton* box, CSQLEnterpriseManager::Option option) {
    connect(box, &QAbstractButton::clicked, this, [this, option] { m_controller.OnOption(option); });
}

// Sets every choice from the controller, whichever of them changed. m_refreshing stays set over
// the whole pass, although only the date handler tests it.
void CSQLEnterpriseManagerView::Refresh() {
    m_refreshing = true;
    using C = CSQLEnterpriseManager;
    const int kind = m_controller.GetKind();
    m_ui->periodicStatusRadio->setChecked(kind == C::kPeriodicCheckStatus);
    m_ui->periodicByAccountRadio->setChecked(kind == C::kPeriodicCheckByAccount);
    m_ui->batchStatusRadio->setChecked(kind == C::kBatchStatus);
    m_ui->batchByAccountRadio->setChecked(kind == C::kBatchStatusByAccount);
    const std::pair<QCheckBox*, C::Option> boxes[] = {{m_ui->excelBox, C::kExcel},
                                                      {m_ui->wordBox, C::kWord},
                                                      {m_ui->htmlBox, C::kHtml},
                                                      {m_ui->periodicErrorsBox, C::kPeriodicErrors},
                                                      {m_ui->periodicMissedBox, C::kPeriodicMissed},
                                                      {m_ui->onlyFailedBox, C::kOnlyFailedAccounts},
                                                      {m_ui->addDetailsBox, C::kAddBatchDetails}};
    for (const auto& [box, option] : boxes) box->setChecked(m_controller.GetOption(option));
    // Pairs each widget with the control the controller is asked about. The radio buttons, the
    // three output format boxes and Run are not listed, so their enabled state is left as the form
    // set it. A new control that depends on the kind needs an entry here.
    const std::pair<QWidget*, C::Control> controls[] = {
        {m_ui->periodicErrorsBox, C::kPeriodicErrorsBox},
        {m_ui->periodicMissedBox, C::kPeriodicMissedBox},
        {m_ui->startDateEdit, C::kStartDatePicker},
        {m_ui->selectAccountsPeriodicButton, C::kSelectAccountsForPeriodic},
        {m_ui->removeButton, C::kRemove},
        {m_ui->selectBatchesButton, C::kSelectBatches},
        {m_ui->onlyFailedBox, C::kOnlyFailedBox},
        {m_ui->selectAccountsBatchButton, C::kSelectAccountsForBatch},
        {m_ui->addDetailsBox, C::kAddDetailsBox}};
    for (const auto& [widget, control] : controls) widget->setEnabled(m_controller.IsEnabled(control));
    // The fields go to QDate as they are, with months counted from 1, the same way the dateChanged
    // handler passes them back: year 2001, month 2, day 3 is 3 February 2001.
    const DateTimeFields& start = m_controller.GetStartDate();
    m_ui->startDateEdit->setDate(QDate(start.year, start.month, start.day));
    m_refreshing = false;
}
