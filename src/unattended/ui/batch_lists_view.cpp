/*
 * Fills and lays out the four-column lists for the windows that share them. A setup function is
 * called once for titles and icon size, then a fill function replaces the rows each time the data
 * changes and refits the columns. Rows are added in the order of the given vector, so a row's
 * index in the widget is also its index in the data.
 */
#include "unattended/ui/batch_lists_view.h"

#include <algorithm>

#include <QHeaderView>
#include <QTreeWidget>

#include "model/texts.h"
#include "model/ui/qt_text.h"
#include "unattended/ui/status_images.h"

namespace {

void SetTitles(QTreeWidget* list, const Texts& texts, const std::pair<int, const char*> (&titles)[4]) {
    QStringList labels;
    // Setting the labels also gives the tree its four columns.
    for (const auto& [id, fallback] : titles) labels << ToQString(texts.GetText(id, fallback));
    list->setHeaderLabels(labels);
    list->header()->setStretchLastSection(true);
    list->setIconSize(QSize(16, 16));
}

}  // namespace

void SetupChangeList(QTreeWidget* list, const Texts& texts) {
    SetTitles(list, texts, {{33070, "Table"}, {43206, "Field"}, {43207, "Record"}, {33067, "Value"}});
}

void SetupBatchList(QTreeWidget* list, const Texts& texts) {
    SetTitles(list, texts, {{43230, "Task#"}, {43271, "Creator"}, {33021, "Type"}, {33066, "Description"}});
}

void FillChangeList(QTreeWidget* list, const std::vector<CRecord>& lines) {
    // Clearing deletes the old items and drops the selection. Callers that listen for selection
    // changes must suppress their handlers meanwhile and select again afterwards.
    list->clear();
    // Passing the list as parent appends the item and gives the tree ownership of it.
    for (const CRecord& line : lines)
        new QTreeWidgetItem(list, {ToQString(line.TableName), ToQString(line.Field), ToQString(line.Record),
                                   ToQString(line.Data)});
    FitColumns(list);
}

void FillBatchList(QTreeWidget* list, const std::vector<BatchListRow>& rows) {
    list->clear();
    for (const BatchListRow& row : rows) {
        auto* item = new QTreeWidgetItem(list, {ToQString(row.taskText), ToQString(row.creator),
                                                ToQString(row.typeName), ToQString(row.description)});
        // A row without a picture keeps its place, so the numbers line up.
        item->setIcon(0, row.image < 0 ? BlankStatusIcon() : BatchStatusIcon(row.image));
    }
    FitColumns(list);
}

void FitColumns(QTreeWidget* list) {
    for (int column = 0; column < list->columnCount(); ++column) {
        // The widest text (picture included) or the title, with a margin.
        list->resizeColumnToContents(column);
        const int title = list->header()->fontMetrics().horizontalAdvance(list->headerItem()->text(column)) + 16;
        // Contents of 80 pixels become 86 with the margin; if the title measures 84, its 16 extra
        // pixels make 100, and the column gets 100.
        list->setColumnWidth(column, std::max(list->columnWidth(column) + 6, title));
    }
}
