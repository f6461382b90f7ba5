#include "editing/ui/sel_model_dlg_view.h"

#include <QSignalBlocker>

#include "editing/sel_model_dlg.h"
#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_sel_model_dlg_view.h"

CSelModelDlgView::CSelModelDlgView(CSelModelDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CSelModelDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    QTreeWidget& list = *m_ui->modelList;
    list.headerItem()->setText(0, ToQString(texts.GetText(33077, "Model")));
    list.headerItem()->setText(1, ToQString(texts.GetText(33078, "Version")));
    list.headerItem()->setText(2, ToQString(texts.GetText(33079, "File Name")));
    for (const CSelModelDlg::Row& row : m_controller.Rows())
        list.addTopLevelItem(
            new QTreeWidgetItem({ToQString(row.name), ToQString(row.typeKey), ToQString(row.fileName)}));
    list.setColumnWidth(0, 2 * width() / 3);
    connect(&list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        if (item) m_controller.OnItemChanged(m_ui->modelList->indexOfTopLevelItem(item));
    });
    connect(&list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (item && m_controller.OnDoubleClick(m_ui->modelList->indexOfTopLevelItem(item))) accept();
    });
    connect(m_ui->okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_ui->cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    m_changed = m_controller.changed.connect([this] { Refresh(); });
    Refresh();
}

CSelModelDlgView::~CSelModelDlgView() = default;

void CSelModelDlgView::Refresh() {
    QTreeWidget& list = *m_ui->modelList;
    if (m_controller.ChosenRow() >= 0 && m_controller.ChosenRow() < list.topLevelItemCount()) {
        const QSignalBlocker blocker(&list);
        list.setCurrentItem(list.topLevelItem(m_controller.ChosenRow()));
    }
    m_ui->descriptionText->setText(ToQString(m_controller.Description()));
}
