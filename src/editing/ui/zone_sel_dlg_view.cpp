#include "editing/ui/zone_sel_dlg_view.h"

#include <QPushButton>
#include <QTreeWidget>

#include "editing/zone_sel_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_zone_sel_dlg_view.h"

CZoneSelDlgView::CZoneSelDlgView(CZoneSelDlg& controller, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_controller(controller), m_ui(std::make_unique<Ui::CZoneSelDlgView>()) {
    m_ui->setupUi(this);
    TranslateWidgetTree(this, texts);
    m_controller.OnInitDialog();
    setWindowTitle(ToQString(m_controller.Caption()));
    QTreeWidget* list = m_ui->zoneList;
    QStringList titles;
    for (const std::string& title : m_controller.ColumnTitles()) titles << ToQString(title);
    list->setHeaderLabels(titles);
    const int widths[] = {130, 35, 130, 70, 70};
    for (int i = 0; i < 5; ++i) list->setColumnWidth(i, widths[i]);
    for (const CZoneSelDlg::Row& row : m_controller.Rows()) {
        auto* item =
            new QTreeWidgetItem(list, QStringList{ToQString(row.name), ToQString(row.number), ToQString(row.type),
                                                  ToQString(row.enrolled), ToQString(row.chime)});
        if (m_controller.HasCheckBoxes()) item->setCheckState(0, Qt::Unchecked);
    }
    if (m_controller.Selected() >= 0) list->setCurrentItem(list->topLevelItem(m_controller.Selected()));
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

CZoneSelDlgView::~CZoneSelDlgView() = default;

void CZoneSelDlgView::accept() {
    QTreeWidget* list = m_ui->zoneList;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    m_controller.Select(selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first()));
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        m_controller.SetChecked(r, list->topLevelItem(r)->checkState(0) == Qt::Checked);
    m_controller.Choose();
    QDialog::accept();
}
