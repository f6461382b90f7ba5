/*
 * Shows an options page and passes the user's input to it. Each handler calls one setter on the
 * page, and the page's changed signal runs Refresh, which rewrites the lists, texts and enabled
 * states from the page. To keep that loop from feeding itself, handlers use signals of user action
 * where there are any, and the address fields are blocked while they are written. The password is
 * the exception to the refresh: it is put in once by the constructor and afterwards only travels
 * towards the page.
 */
#include "link/ui/opts_comm_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

#include "link/modem_settings.h"
#include "link/opts_comm.h"
#include "link/ui/modem_settings_view.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_opts_comm_view.h"

namespace {

// Shows a list as the page holds it; the operator's own picks come back
// through "activated" only.
void ShowChoice(QComboBox* box, const COptsComm::Choice& choice) {
    const QSignalBlocker blocker(box);
    // The entries are compared first, and the box is rebuilt only if the count or a text differs.
    // A mere change of selection therefore keeps the existing items.
    bool same = box->count() == static_cast<int>(choice.items.size());
    for (int i = 0; same && i < box->count(); ++i)
        same = box->itemText(i) == ToQString(choice.items[static_cast<std::size_t>(i)]);
    if (!same) {
        box->clear();
        for (const std::string& item : choice.items) box->addItem(ToQString(item));
    }
    // Needed after a rebuild too, since clear drops the selection and the first added item becomes
    // current. An index of -1 leaves the box without a choice.
    box->setCurrentIndex(choice.selected);
}

void ShowText(QLineEdit* edit, const std::string& text) {
    const QString shown = ToQString(text);
    if (edit->text() != shown) edit->setText(shown);  // leaves the operator's cursor alone otherwise
}

void ShowNumber(QLineEdit* edit, int value) {
    // Compares numbers, not texts, so that half-typed input survives: "007" stays as it is for the
    // value 7, and an emptied field, which toInt reads as 0, stays empty for the value 0.
    if (edit->text().toInt() != value) edit->setText(QString::number(value));
}

}  // namespace

COptsCommView::COptsCommView(COptsComm& page, const Texts& texts, QWidget* parent)
    : QWidget(parent), m_page(page), m_texts(texts), m_ui(std::make_unique<Ui::COptsCommView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // The two groups carry the names of their modes.
    std::string name;
    // The titles are set after TranslateWidgetTree, so the mode names have the last word over any
    // translated caption.
    page.GetModeName(0, name);
    m_ui->serialGroup->setTitle(ToQString(name));
    page.GetModeName(9, name);
    m_ui->gatewayGroup->setTitle(ToQString(name));
    // The field is the validator's parent and deletes it.
    m_ui->gwOwnerId->setValidator(new QIntValidator(m_ui->gwOwnerId));
    m_ui->gwTimeout->setValidator(new QIntValidator(m_ui->gwTimeout));

    // activated is emitted only when the user picks an entry, even the same one again;
    // currentIndexChanged would also answer to changes made in code.
    connect(m_ui->mode, &QComboBox::activated, this, [this](int index) { m_page.SelectModeEntry(index); });
    connect(m_ui->comPort, &QComboBox::activated, this, [this](int index) { m_page.SelectComPort(index); });
    connect(m_ui->baudRate, &QComboBox::activated, this, [this](int index) { m_page.SelectBaudRate(index); });
    connect(m_ui->modem, &QComboBox::activated, this, [this](int index) { m_page.SelectModem(index); });
    connect(m_ui->modemSettings, &QPushButton::clicked, this, [this] { RunModemSettings(); });
    connect(m_ui->autoSearch, &QCheckBox::clicked, this, [this](bool on) { m_page.SetAutoSearch(on); });
    connect(m_ui->callbackPhone, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetCallbackPhone(ToStdString(text)); });
    connect(m_ui->waitForCall, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetWaitForCall(ToStdString(text)); });
    connect(m_ui->gwUpdateList, &QCheckBox::clicked, this, [this](bool on) { m_page.SetUpdateGatewayList(on); });
    connect(m_ui->gwUserName, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetGatewayUserName(ToStdString(text)); });
    connect(m_ui->gwPassword, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetGatewayPassword(ToStdString(text)); });
    // Text that is not yet a number, such as an empty field or a lone minus sign, reaches the page
    // as 0.
    connect(m_ui->gwOwnerId, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetGatewayOwnerId(text.toInt()); });
    connect(m_ui->gwTimeout, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_page.SetGatewayTimeout(text.toInt()); });
    // QSpinBox has no signal for user edits alone, so valueChanged also fires for setValue;
    // Refresh has to block it. Whichever field changes, all four parts are sent together.
    for (QSpinBox* field : {m_ui->gwAddress1, m_ui->gwAddress2, m_ui->gwAddress3, m_ui->gwAddress4})
        connect(field, &QSpinBox::valueChanged, this, [this] {
            m_page.SetGatewayAddress({m_ui->gwAddress1->value(), m_ui->gwAddress2->value(), m_ui->gwAddress3->value(),
                                      m_ui->gwAddress4->value()});
        });

    // Filled once: the operator's typing is never overwritten by a refresh.
    const std::string_view password = m_page.GetGatewayPassword();
    // A string_view need not end in a zero byte, so the length is passed along. setText does not
    // emit textEdited, so the password is not sent straight back to the page.
    m_ui->gwPassword->setText(QString::fromUtf8(password.data(), static_cast<qsizetype>(password.size())));
    m_changed = m_page.changed.connect([this] { Refresh(); });
    Refresh();
}

COptsCommView::~COptsCommView() = default;

void COptsCommView::Refresh() {
    using Control = COptsComm::Control;
    ShowChoice(m_ui->mode, m_page.GetModes());
    ShowChoice(m_ui->comPort, m_page.GetComPorts());
    ShowChoice(m_ui->baudRate, m_page.GetBaudRates());
    ShowChoice(m_ui->parity, m_page.GetParities());
    ShowChoice(m_ui->stopBits, m_page.GetStopBits());
    ShowChoice(m_ui->modem, m_page.GetModems());
    m_ui->comPort->setEnabled(m_page.IsEnabled(Control::ComPort));
    m_ui->baudRate->setEnabled(m_page.IsEnabled(Control::BaudRate));
    m_ui->parity->setEnabled(m_page.IsEnabled(Control::Parity));
    m_ui->stopBits->setEnabled(m_page.IsEnabled(Control::StopBits));
    m_ui->autoSearch->setEnabled(m_page.IsEnabled(Control::AutoSearch));
    m_ui->autoSearch->setChecked(m_page.GetAutoSearch());
    m_ui->modem->setEnabled(m_page.IsEnabled(Control::Modem));
    m_ui->modemSettings->setEnabled(m_page.IsEnabled(Control::ModemSettings));
    m_ui->callbackPhone->setEnabled(m_page.IsEnabled(Control::Callback));
    m_ui->waitForCall->setEnabled(m_page.IsEnabled(Control::Callback));
    ShowText(m_ui->callbackPhone, m_page.GetCallbackPhone());
    ShowText(m_ui->waitForCall, m_page.GetWaitForCall());

    // One flag of the page switches all the login fields together. The list names its type because
    // the widgets are of different classes.
    const bool gateway = m_page.IsEnabled(Control::Gateway);
    for (QWidget* control : std::initializer_list<QWidget*>{m_ui->gwUserName, m_ui->gwPassword, m_ui->gwOwnerId,
                                                            m_ui->gwTimeout, m_ui->gwUpdateList, m_ui->gwAddress1,
                                                            m_ui->gwAddress2, m_ui->gwAddress3, m_ui->gwAddress4})
        control->setEnabled(gateway);
    m_ui->gwUpdateList->setChecked(m_page.GetUpdateGatewayList());
    ShowText(m_ui->gwUserName, m_page.GetGatewayUserName());
    ShowNumber(m_ui->gwOwnerId, m_page.GetGatewayOwnerId());
    ShowNumber(m_ui->gwTimeout, m_page.GetGatewayTimeout());
    const std::array<int, 4>& address = m_page.GetGatewayAddress();
    // The order must match the one in which the constructor's handler sends the parts.
    QSpinBox* fields[] = {m_ui->gwAddress1, m_ui->gwAddress2, m_ui->gwAddress3, m_ui->gwAddress4};
    for (std::size_t i = 0; i < address.size(); ++i) {
        const QSignalBlocker blocker(fields[i]);
        fields[i]->setValue(address[i]);
    }
}

void COptsCommView::RunModemSettings() {
    // Declared before the view, which keeps a reference to it, and so destroyed after it.
    const std::unique_ptr<CMdmSetDlg> settings = m_page.MakeModemSettings();
    // The parent is the top-level window, not this page, so the dialog belongs to the whole
    // options window.
    CMdmSetDlgView view(*settings, m_texts, window());
    // The result is not needed here: on OK the view has the settings controller take the values
    // before it closes.
    view.exec();
}
