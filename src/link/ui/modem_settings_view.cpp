/*
 * Binds the fields of a settings dialog to a controller that holds the values. The constructor
 * opens the controller, decides once which rows are shown, and connects each widget to a setter;
 * the controller's changed signal then runs Refresh, which writes the values back into the
 * widgets. The handlers listen only to signals of user action, so this round trip does not feed
 * itself. Recommended strings come from a second dialog, run by ChooseRecommended.
 */
#include "link/ui/modem_settings_view.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "link/modem_settings.h"
#include "link/modem_settings_init_strings.h"
#include "link/ui/modem_settings_init_strings_view.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_modem_settings_view.h"

CMdmSetDlgView::CMdmSetDlgView(CMdmSetDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_texts(texts), m_ui(std::make_unique<Ui::CMdmSetDlgView>()) {
    m_ui->setupUi(this);
    // Must come first: the label text and the row choices below depend on the mode's values read
    // here.
    m_controller.OnInitDialog();
    // The rings row of the GSM modes waits for the connection.
    SetTextId(m_ui->ringsLabel, m_controller.RingsLabelTextId());
    // In these modes the rings row borrows the caption of the connection row. It is copied before
    // TranslateWidgetTree runs, so both labels enter the translation with the same source text.
    if (m_controller.RingsLabelTextId() != CMdmSetDlg::kRingsLabelText)
        m_ui->ringsLabel->setText(m_ui->connectionLabel->text());
    TranslateWidgetTree(this, texts);
    const bool attempts = m_controller.IsRowShown(CMdmSetDlg::Row::DialAttempts);
    const bool rings = m_controller.IsRowShown(CMdmSetDlg::Row::ThreeRings);
    const bool connection = m_controller.IsRowShown(CMdmSetDlg::Row::WaitForConnection);
    // The casts give the braced list a single element type; without them the loop could not deduce
    // one from labels and edits.
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->dialAttemptsLabel), static_cast<QWidget*>(m_ui->dialAttempts),
                            static_cast<QWidget*>(m_ui->dialAttemptsUnit)})
        widget->setVisible(attempts);
    for (QWidget* widget : {static_cast<QWidget*>(m_ui->ringsLabel), static_cast<QWidget*>(m_ui->threeRingsTime),
                            static_cast<QWidget*>(m_ui->ringsUnit)})
        widget->setVisible(rings);
    for (QWidget* widget :
         {static_cast<QWidget*>(m_ui->connectionLabel), static_cast<QWidget*>(m_ui->waitForConnection),
          static_cast<QWidget*>(m_ui->connectionUnit)}) {
        widget->setVisible(connection);
        // The edit is disabled as well as hidden, and Refresh does not change this later, so the
        // state set here lasts as long as the dialog.
        widget->setEnabled(connection);
    }

    const std::pair<QLineEdit*, CMdmSetDlg::Text> edits[] = {
        {m_ui->dialAttempts, CMdmSetDlg::kDialAttempts},           {m_ui->threeRingsTime, CMdmSetDlg::kThreeRingsTime},
        {m_ui->waitForConnection, CMdmSetDlg::kWaitForConnection}, {m_ui->idleTime, CMdmSetDlg::kIdleTime},
        {m_ui->initCommands, CMdmSetDlg::kInitCommands},           {m_ui->firstMsgDelay, CMdmSetDlg::kFirstMsgDelay}};
    // textEdited fires for typing but not for setText, so values written by Refresh are not sent
    // back. The field is captured by an initialiser because C++17 lambdas cannot capture a
    // structured binding by name.
    for (const auto& [edit, field] : edits)
        connect(edit, &QLineEdit::textEdited, this,
                [this, field = field](const QString& text) { m_controller.SetText(field, ToStdString(text)); });
    const std::pair<QCheckBox*, CMdmSetDlg::Check> boxes[] = {{m_ui->ignoreCD, CMdmSetDlg::kIgnoreCD},
                                                              {m_ui->waitDialTone, CMdmSetDlg::kWaitDialTone},
                                                              {m_ui->disconnectIdle, CMdmSetDlg::kDisconnectIdle},
                                                              {m_ui->useOnlyAddInit, CMdmSetDlg::kUseOnlyAddInit}};
    // clicked, unlike toggled, is not emitted by setChecked, so Refresh can set the boxes without
    // calling SetCheck.
    for (const auto& [box, check] : boxes)
        connect(box, &QCheckBox::clicked, this, [this, check = check](bool on) { m_controller.SetCheck(check, on); });
    connect(m_ui->tone, &QRadioButton::clicked, this, [this] { m_controller.SetDialWay(CMdmSetDlg::kTone); });
    connect(m_ui->pulse, &QRadioButton::clicked, this, [this] { m_controller.SetDialWay(CMdmSetDlg::kPulse); });
    connect(m_ui->defaultButton, &QPushButton::clicked, this, [this] { m_controller.OnDefault(); });
    connect(m_ui->recommendedButton, &QPushButton::clicked, this, [this] { ChooseRecommended(); });
    connect(m_ui->okButton, &QPushButton::clicked, this, &CMdmSetDlgView::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // Connected after OnInitDialog, so the first display does not rely on the signal but on the
    // direct call below.
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CMdmSetDlgView::~CMdmSetDlgView() = default;

void CMdmSetDlgView::Refresh() {
    auto show_text = [this](QLineEdit* edit, CMdmSetDlg::Text field) {
        const QString text = ToQString(m_controller.GetText(field));
        // setText moves the cursor to the end. While the user types in the middle of a field, the
        // controller already holds the same text and the edit is left alone.
        if (edit->text() != text) edit->setText(text);
    };
    show_text(m_ui->dialAttempts, CMdmSetDlg::kDialAttempts);
    show_text(m_ui->threeRingsTime, CMdmSetDlg::kThreeRingsTime);
    show_text(m_ui->waitForConnection, CMdmSetDlg::kWaitForConnection);
    show_text(m_ui->idleTime, CMdmSetDlg::kIdleTime);
    show_text(m_ui->initCommands, CMdmSetDlg::kInitCommands);
    show_text(m_ui->firstMsgDelay, CMdmSetDlg::kFirstMsgDelay);
    // Both buttons are written because unchecking the checked one of an exclusive pair has no
    // effect. Going from tone to pulse, the first line changes nothing and the second checks
    // pulse, which unchecks tone.
    m_ui->tone->setChecked(m_controller.GetDialWay() == CMdmSetDlg::kTone);
    m_ui->pulse->setChecked(m_controller.GetDialWay() == CMdmSetDlg::kPulse);
    m_ui->ignoreCD->setChecked(m_controller.GetCheck(CMdmSetDlg::kIgnoreCD));
    m_ui->waitDialTone->setChecked(m_controller.GetCheck(CMdmSetDlg::kWaitDialTone));
    m_ui->disconnectIdle->setChecked(m_controller.GetCheck(CMdmSetDlg::kDisconnectIdle));
    m_ui->useOnlyAddInit->setChecked(m_controller.GetCheck(CMdmSetDlg::kUseOnlyAddInit));
    m_ui->idleTime->setEnabled(m_controller.IsIdleTimeEnabled());
    m_ui->ignoreCD->setEnabled(m_controller.AreModemChecksEnabled());
    m_ui->waitDialTone->setEnabled(m_controller.AreModemChecksEnabled());
    m_ui->okButton->setEnabled(m_controller.IsOkEnabled());
}

void CMdmSetDlgView::accept() {
    if (!m_controller.IsOkEnabled()) return;  // Enter before any change does nothing, as the greyed OK
    // When the controller refuses the values, OnOK returns false and the dialog stays open with
    // the typed text in place.
    if (m_controller.OnOK()) QDialog::accept();
}

void CMdmSetDlgView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        m_controller.OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CMdmSetDlgView::ChooseRecommended() {
    // A controller of its own for this one run. The current string and the file name must both be
    // set before the view is built, because the view's constructor opens the controller.
    CInitStringsDlg list = m_controller.RecommendedStrings();
    list.m_strInitString = m_controller.GetText(CMdmSetDlg::kInitCommands);
    list.m_strFileName = CMdmSetDlg::GetRecommendedListFile(m_controller.m_nMode);
    // A mode without a recommended list has no file name, and the button then does nothing.
    if (list.m_strFileName.empty()) return;
    CInitStringsDlgView view(list, m_texts, this);
    // The string is handed over only after OK or an accepted double click; after Cancel the
    // settings keep their old commands. The list is declared before the view, so it is still alive
    // when the view is destroyed.
    if (view.exec() == QDialog::Accepted) m_controller.OnRecommendedString(list.m_strInitString);
}
