#include "editing/ui/zone_sel_dlg_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "editing/zone_sel_dlg.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_zone_sel_dlg_view.h"

namespace {

constexpr int kIconSize = 16;
constexpr int kZoneTypeIcons = 9;

// The zone-type icons: 0 (none, or a type not in the list) a hollow ring,
// then a coloured badge per type; rows past the ninth icon share the last.
QIcon ZoneTypeIcon(int icon) {
    static const QColor kColours[kZoneTypeIcons] = {QColor(150, 150, 150), QColor(200, 60, 50),  QColor(230, 140, 30),
                                                    QColor(210, 190, 40),  QColor(80, 160, 70),  QColor(40, 150, 160),
                                                    QColor(50, 100, 200),  QColor(120, 80, 190), QColor(190, 70, 150)};
    const int index = std::clamp(icon, 0, kZoneTypeIcons - 1);
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF badge(2.5, 2.5, kIconSize - 5, kIconSize - 5);
    if (index == 0) {
        painter.setPen(QPen(kColours[0], 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(badge);
        return QIcon(pixmap);
    }
    painter.setPen(QPen(kColours[index].darker(140), 1));
    painter.setBrush(kColours[index]);
    painter.drawEllipse(badge);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(8);
    font.setBold(true);
    painter.setFont(font);
    painter.drawText(badge, Qt::AlignCenter, QString::number(index));
    return QIcon(pixmap);
}

// The two view buttons' pictures: three rows of lines (details) and a
// grid of small squares (list).
QIcon ViewIcon(bool details) {
    QPixmap pixmap(kIconSize, kIconSize);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(60, 60, 60));
    for (int row = 0; row < 3; ++row) {
        const int y = 3 + row * 4;
        if (details) {
            painter.drawRect(2, y, 3, 2);
            painter.drawRect(6, y, 8, 2);
        } else {
            painter.drawRect(2, y, 2, 2);
            painter.drawRect(5, y, 3, 2);
            painter.drawRect(9, y, 2, 2);
            painter.drawRect(12, y, 2, 2);
        }
    }
    return QIcon(pixmap);
}

}  // namespace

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
        item->setIcon(0, ZoneTypeIcon(row.icon));
        if (m_controller.HasCheckBoxes()) item->setCheckState(0, Qt::Unchecked);
    }
    m_ui->detailsButton->setIcon(ViewIcon(true));
    m_ui->listButton->setIcon(ViewIcon(false));
    connect(m_ui->detailsButton, &QToolButton::clicked, this, [this] { OnDetailsView(); });
    connect(m_ui->listButton, &QToolButton::clicked, this, [this] { OnListView(); });
    if (m_controller.Selected() >= 0) list->setCurrentItem(list->topLevelItem(m_controller.Selected()));
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this] { accept(); });
    connect(m_ui->okButton, &QPushButton::clicked, this, [this] { accept(); });
    connect(m_ui->cancelButton, &QPushButton::clicked, this, [this] { reject(); });
}

CZoneSelDlgView::~CZoneSelDlgView() = default;

void CZoneSelDlgView::OnDetailsView() {
    QTreeWidget* list = m_ui->zoneList;
    list->header()->show();
    for (int c = 1; c < list->columnCount(); ++c) list->setColumnHidden(c, false);
    m_ui->detailsButton->setChecked(true);
}

void CZoneSelDlgView::OnListView() {
    QTreeWidget* list = m_ui->zoneList;
    list->header()->hide();
    for (int c = 1; c < list->columnCount(); ++c) list->setColumnHidden(c, true);
    m_ui->listButton->setChecked(true);
}

void CZoneSelDlgView::accept() {
    QTreeWidget* list = m_ui->zoneList;
    const QList<QTreeWidgetItem*> selected = list->selectedItems();
    m_controller.Select(selected.isEmpty() ? -1 : list->indexOfTopLevelItem(selected.first()));
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        m_controller.SetChecked(r, list->topLevelItem(r)->checkState(0) == Qt::Checked);
    m_controller.Choose();
    QDialog::accept();
}
