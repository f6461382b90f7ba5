/*
 * Ties the form's widgets to the controller in both directions. User actions call the controller,
 * and its changed signal runs Refresh, which copies the controller's state back into the widgets.
 * While that copy runs, m_refreshing keeps the new key text from being reported as typing.
 */
#include "editing/ui/action_on_new_device_dlg_view.h"

#include <QSignalBlocker>

#include "editing/action_on_new_device_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_action_on_new_device_dlg_view.h"

ActionOnNewDeviceDlgView::ActionOnNewDeviceDlgView(ActionOnNewDeviceDlg& controller, const Texts& texts,
                                                   QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::ActionOnNewDeviceDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    // Filled before the signals are connected, because the first item added to an empty combo box
    // becomes current and would otherwise be reported as a typed key.
    for (const std::string& key : m_controller.Keys()) m_ui->keyCombo->addItem(ToQString(key));
    // lineEdit() is null unless the combo box is editable, so the form must keep it editable.
    m_ui->keyCombo->lineEdit()->setMaxLength(3);
    connect(m_ui->addRadio, &QRadioButton::clicked, this, [this] { m_controller.ChooseAdd(); });
    connect(m_ui->deleteRadio, &QRadioButton::clicked, this, [this] { m_controller.ChooseDelete(); });
    connect(m_ui->keyCombo, &QComboBox::activated, this, [this](int index) { m_controller.SelectKey(index); });
    // editTextChanged also fires when code sets the text, unlike textEdited on the ID field below,
    // hence the flag.
    connect(m_ui->keyCombo, &QComboBox::editTextChanged, this, [this](const QString& text) {
        if (!m_refreshing) m_controller.TypeKey(ToStdString(text));
    });
    connect(m_ui->idEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.SetIdText(ToStdString(text)); });
    connect(m_ui->sendButton, &QPushButton::clicked, this, [this] { m_controller.SendToPanel(); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, [this] { accept(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

ActionOnNewDeviceDlgView::~ActionOnNewDeviceDlgView() = default;

void ActionOnNewDeviceDlgView::Refresh() {
    m_refreshing = true;
    setWindowTitle(ToQString(m_controller.Caption()));
    using Choice = ActionOnNewDeviceDlg::Choice;
    m_ui->addRadio->setChecked(m_controller.choice == Choice::AddDevice);
    m_ui->deleteRadio->setChecked(m_controller.choice == Choice::DeleteDevice);
    {
        // A negative KeyIndex leaves the list position alone, and the key then shows through the
        // edit text alone.
        const QSignalBlocker blocker(m_ui->keyCombo);
        if (m_controller.KeyIndex() >= 0) m_ui->keyCombo->setCurrentIndex(m_controller.KeyIndex());
        if (m_ui->keyCombo->currentText() != ToQString(m_controller.KeyText()))
            m_ui->keyCombo->setEditText(ToQString(m_controller.KeyText()));
    }
    m_ui->keyNameLabel->setText(ToQString(m_controller.KeyName()));
    // setText moves the cursor to the end, so equal text is left untouched; otherwise typing in
    // the middle of the ID would be disturbed.
    if (m_ui->idEdit->text() != ToQString(m_controller.IdText()))
        m_ui->idEdit->setText(ToQString(m_controller.IdText()));
    m_ui->keyCombo->setEnabled(m_controller.KeyAndIdEnabled());
    m_ui->idEdit->setEnabled(m_controller.KeyAndIdEnabled());
    m_ui->resultLine->setText(ToQString(m_controller.ResultLine()));
    m_refreshing = false;
}

// When Close returns false the dialog stays open.
void ActionOnNewDeviceDlgView::accept() {
    if (m_controller.Close()) QDialog::accept();
}
