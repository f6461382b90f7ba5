#include "editing/ui/zone_name_update_dlg_view.h"

#include <QSignalBlocker>

#include "editing/zone_name_update_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_zone_name_update_dlg_view.h"

CZoneNameUpdateDLgView::CZoneNameUpdateDLgView(CZoneNameUpdateDLg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CZoneNameUpdateDLgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_controller.OnInitDialog();
    connect(m_ui->entryCombo, &QComboBox::activated, this, [this](int entry) { m_controller.OnSelectEntry(entry); });
    connect(m_ui->newNameEdit, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.newName = ToStdString(text); });
    connect(m_ui->sendButton, &QPushButton::clicked, this, [this] { m_controller.OnSend(); });
    connect(m_ui->exitButton, &QPushButton::clicked, this, [this] { reject(); });
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
    m_ui->newNameEdit->setFocus();
}

CZoneNameUpdateDLgView::~CZoneNameUpdateDLgView() = default;

void CZoneNameUpdateDLgView::reject() {
    // Not while a name is on its way: the controls are off then.
    if (m_controller.ControlsEnabled()) QDialog::reject();
}

void CZoneNameUpdateDLgView::Refresh() {
    const QSignalBlocker quiet(m_ui->entryCombo);
    QStringList entries;
    for (const std::string& entry : m_controller.Entries()) entries << ToQString(entry);
    QStringList shown;
    for (int i = 0; i < m_ui->entryCombo->count(); ++i) shown << m_ui->entryCombo->itemText(i);
    if (shown != entries) {
        m_ui->entryCombo->clear();
        m_ui->entryCombo->addItems(entries);
    }
    m_ui->entryCombo->setCurrentIndex(m_controller.Selected());
    if (m_ui->newNameEdit->text() != ToQString(m_controller.newName))
        m_ui->newNameEdit->setText(ToQString(m_controller.newName));
    const bool enabled = m_controller.ControlsEnabled();
    const bool offered = !m_controller.Entries().empty();
    m_ui->entryCombo->setEnabled(enabled && offered);
    m_ui->newNameEdit->setEnabled(enabled && offered);
    m_ui->sendButton->setEnabled(enabled && offered);
    m_ui->exitButton->setEnabled(enabled);
}
