/*
 * Fills the list from the stored texts at each DoModal and copies the selected text to m_result
 * whenever the selection changes. Title and items must therefore be set before the run, and the
 * result is a copy that outlasts the list's items.
 */
#include "model/ui/dlg_list.h"

#include <QListWidget>
#include <QPushButton>

#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_dlg_list.h"

CDlgList::CDlgList(const Texts& texts, QWidget* parent) : QDialog(parent), m_ui(std::make_unique<Ui::CDlgList>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ui->items, &QListWidget::itemSelectionChanged, this, &CDlgList::OnSelectionChanged);
    connect(m_ui->items, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        // The pick is stored before accept closes the dialog, so the caller finds it there.
        OnSelectionChanged();
        if (!m_result.empty()) accept();
    });
}

CDlgList::~CDlgList() = default;

int CDlgList::DoModal() {
    m_ui->items->clear();
    for (const std::string& item : m_items) m_ui->items->addItem(ToQString(item));
    // Disabled anew on each run, because an earlier one may have left it enabled.
    m_ui->okButton->setEnabled(false);
    setWindowTitle(ToQString(m_title));
    return exec() == QDialog::Accepted ? 1 : 2;
}

void CDlgList::OnSelectionChanged() {
    const QList<QListWidgetItem*> selected = m_ui->items->selectedItems();
    m_ui->okButton->setEnabled(!selected.isEmpty());
    // Losing the selection disables OK but keeps the last picked text.
    if (!selected.isEmpty()) m_result = {ToStdString(selected.front()->text())};
}
