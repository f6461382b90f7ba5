#pragma once
// The window of the table grid: the grid of the current table over the
// strip of table tabs, and the in-cell editors (an edit box that takes what
// the column takes, a drop-down list) laid over the cell being edited. It
// shows what the controller (CMainTable) holds and hands every click, key
// and typed text to it; the main window places it in its right pane.

#include <QWidget>

#include <functional>
#include <memory>

#include "editing/main_table.h"
#include "platform/signal.h"

class GridTableModel;
class QModelIndex;
class Texts;

namespace Ui {
class CMainTableView;
}

class CMainTableView : public QWidget {
    Q_OBJECT
public:
    // show_help: the guide's contents (F1 in the grid).
    CMainTableView(CMainTable& controller, const Texts& texts, std::function<void()> show_help,
                   QWidget* parent = nullptr);
    ~CMainTableView() override;

    CMainTable& Controller() { return m_controller; }
    GridTableModel& Model() { return *m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnChanged(unsigned what);
    void RefreshTabs();
    void RefreshLayout();
    void RefreshEditor();
    // Tells the controller what the edit box offers the Edit menu, and
    // carries out the menu's commands.
    void ReportEditBox();
    void RunEditCommand(CMainTable::EditCommand command);
    void PlaceEditor(QWidget* editor);
    void FocusGrid();
    void ReportSurface();
    void OnCellClicked(const QModelIndex& index);
    void OnHeaderClicked(int section);
    bool OnEditBoxKey(int key);
    bool OnListKey(int key);

    CMainTable& m_controller;
    std::function<void()> m_showHelp;
    std::unique_ptr<Ui::CMainTableView> m_ui;
    GridTableModel* m_model = nullptr;  // owned by the view (Qt parent)
    platform::Connection m_changed;
    platform::Connection m_editCommand;
    int m_shownEditor = 0;
    bool m_refreshing = false;
    bool m_committing = false;
};
