/*
 * Puts the controller's table on screen and carries the user's input back to it. The controller's
 * change signal brings a set of flag bits, and OnChanged turns them into refreshes of the tabs,
 * the layout, the in-cell editor and the focus. Clicks, keys, typed text and scrolling go the
 * other way, through Qt signals and one event filter shared by the grid and both editors. While a
 * refresh changes widgets, m_refreshing is set, so that handlers can tell the view's own changes
 * from the user's. The controller must outlive the view, whose destructor still calls it.
 */
#include "editing/ui/main_table_view.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QStyle>
#include <QTabBar>
#include <QTableView>

#include <algorithm>

#include "editing/main_table.h"
#include "editing/ui/cell_list_box.h"
#include "editing/ui/grid_cell_delegate.h"
#include "editing/ui/grid_pictures.h"
#include "model/service_grid.h"
#include "model/ui/grid_table_model.h"
#include "model/ui/qt_text.h"
#include "model/ui/translate_qt.h"
#include "ui_main_table_view.h"

namespace {

// Stands in for a negative maxLength from the controller; it is also QLineEdit's own default
// limit.
constexpr int kNoTextLimit = 32767;

// The lowest byte is red, then green, then blue, and the top byte is dropped: 0x00C0FFFF gives red
// 255, green 255, blue 192.
QColor ColourOf(std::uint32_t colour) {
    return QColor(static_cast<int>(colour & 0xFF), static_cast<int>((colour >> 8) & 0xFF),
                  static_cast<int>((colour >> 16) & 0xFF));
}

// What an edit box takes, character by character; the controller checks
// the whole value again when it is committed.
QValidator* ValidatorFor(CMainTable::EditorInput input, QObject* parent) {
    using Input = CMainTable::EditorInput;
    // The validator matches a pattern against the whole text, and each pattern also matches an
    // empty one, so the box can be cleared while typing.
    const char* pattern = nullptr;
    switch (input) {
    case Input::Number: pattern = "[0-9]*"; break;
    case Input::DialNumber: pattern = "[0-9*#]*"; break;
    case Input::Hex: pattern = "[0-9A-Fa-f]*"; break;
    // The plus sign fits only in first place: "+49" passes, "4+9" is refused.
    case Input::PhoneNumber: pattern = "\\+?[0-9A-Fa-f]*"; break;
    case Input::IpAddress: pattern = "[0-9.]*"; break;
    case Input::Time: pattern = "[0-9: APMapm]*"; break;
    case Input::Date: pattern = "[0-9/.\\-]*"; break;
    // A null validator makes QLineEdit take every character.
    case Input::Text: return nullptr;
    }
    // The edit box becomes the validator's parent; RefreshEditor deletes the old one before it
    // asks for another.
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(pattern)), parent);
}

// Zero means that the key is not the controller's and stays with the widget. Shift+Tab arrives as
// Key_Backtab and gives the same code as Tab.
int KeyCodeOf(int qt_key) {
    switch (qt_key) {
    case Qt::Key_Return:
    case Qt::Key_Enter: return CMainTable::kKeyEnter;
    case Qt::Key_Escape: return CMainTable::kKeyEscape;
    case Qt::Key_Up: return CMainTable::kKeyUp;
    case Qt::Key_Down: return CMainTable::kKeyDown;
    case Qt::Key_Tab:
    case Qt::Key_Backtab: return CMainTable::kKeyTab;
    default: return 0;
    }
}

}  // namespace

// The order matters: the widgets and the model are set up first, then the signals are connected,
// then the surface is measured, and only then does the controller start its initial update.
// Changes it announces during that update therefore already reach OnChanged.
CMainTableView::CMainTableView(CMainTable& controller, const Texts& texts, std::function<void()> show_help,
                               QWidget* parent)
    : QWidget(parent),
      m_controller(controller),
      m_showHelp(std::move(show_help)),
      m_ui(std::make_unique<Ui::CMainTableView>()) {
    m_ui->setupUi(this);
    m_model = new GridTableModel(controller.Grid(), this);
    m_model->SetPictureSource(&GridPicture);
    QTableView* grid = m_ui->grid;
    grid->setModel(m_model);
    grid->setItemDelegate(new GridCellDelegate(grid));
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setSectionsClickable(true);
    grid->horizontalHeader()->setHighlightSections(false);
    grid->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_ui->tabs->setShape(QTabBar::RoundedSouth);
    m_ui->tabs->setExpanding(false);
    m_ui->tabs->setUsesScrollButtons(true);
    m_ui->tabs->setDrawBase(false);
    // The editors lie over the cells.
    for (QWidget* editor : {static_cast<QWidget*>(m_ui->cellEdit), static_cast<QWidget*>(m_ui->cellList)}) {
        // Out of the layout and under the viewport, an editor takes its geometry in viewport
        // coordinates, the same ones visualRect gives to PlaceEditor.
        m_ui->rows->removeWidget(editor);
        editor->setParent(grid->viewport());
        editor->hide();
        editor->installEventFilter(this);
    }
    // The open list is a widget of its own and gets the keys while it is open, so the filter on
    // the box alone would miss Escape there.
    m_ui->cellList->view()->installEventFilter(this);
    grid->installEventFilter(this);
    TranslateWidgetTree(this, texts);

    connect(grid, &QTableView::clicked, this, &CMainTableView::OnCellClicked);
    connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this, &CMainTableView::OnHeaderClicked);
    // FocusGrid moves the current cell from the controller's own values; the flag keeps that move
    // from being written back.
    connect(grid->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& index) {
        const GridTableModel::GridCell at = m_model->toGrid(index);
        if (!m_refreshing && at.row >= 0) m_controller.Grid().SetCurrentCell(at.row, at.col);
    });
    // Rebuilding the strip in RefreshTabs changes the current tab too, and that must not count as
    // the user's choice.
    connect(m_ui->tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (!m_refreshing) m_controller.OnTabChanged(index);
    });
    // This one is not held back by m_refreshing: text that RefreshEditor puts in the box reaches
    // the controller as well.
    connect(m_ui->cellEdit, &QLineEdit::textChanged, this,
            [this](const QString& text) { m_controller.SetEditorText(ToStdString(text)); });
    // The activated signal comes only from a choice by the user, even of the entry already
    // selected, so picking the same value again also commits.
    connect(m_ui->cellList, &QComboBox::activated, this, [this](int index) {
        if (m_refreshing) return;
        m_controller.SetListSelection(index);
        m_controller.CommitListBox();
    });
    connect(m_ui->cellList, &CellListBox::popupShown, this,
            [this](bool open) { m_controller.SetListDroppedDown(open); });
    // The top row is kept up to date on every scroll, in grid rows: with one heading row, view row
    // 5 at the top is grid row 6, and an empty grid gives -1 + 1 = 0. OnGridScroll is called only
    // for an open editor and outside a refresh, because PlaceEditor itself may scroll the grid to
    // reach the cell.
    auto scrolled = [this] {
        m_controller.Grid().SetTopRow(m_ui->grid->rowAt(0) + m_model->headerRows());
        if (!m_refreshing && m_controller.GetEditor().kind != CMainTable::EditorKind::None) m_controller.OnGridScroll();
    };
    connect(grid->verticalScrollBar(), &QScrollBar::valueChanged, this, scrolled);
    connect(grid->horizontalScrollBar(), &QScrollBar::valueChanged, this, scrolled);

    m_changed = m_controller.changed.connect([this](unsigned what) { OnChanged(what); });
    m_editCommand =
        m_controller.editCommand.connect([this](CMainTable::EditCommand command) { RunEditCommand(command); });
    // Typing, selecting and a change of the clipboard each alter what Undo, Cut, Copy and Paste
    // can do, so each one sends a new report.
    connect(m_ui->cellEdit, &QLineEdit::textChanged, this, &CMainTableView::ReportEditBox);
    connect(m_ui->cellEdit, &QLineEdit::selectionChanged, this, &CMainTableView::ReportEditBox);
    if (QClipboard* clipboard = QApplication::clipboard())
        connect(clipboard, &QClipboard::dataChanged, this, &CMainTableView::ReportEditBox);
    ReportSurface();
    m_controller.SetWindowCreated(true);
    // Filled when shown, once laid out in its final size; until then the
    // grid keeps its place in the layout.
    m_controller.WaitForShow();
    m_controller.OnInitialUpdate();
    // The first fill does not depend on the change signal having come during OnInitialUpdate.
    RefreshTabs();
    RefreshEditor();
}

// The controller's signals are cut first, so nothing it announces in answer to the two calls at
// the end can reach a view that is being taken down.
CMainTableView::~CMainTableView() {
    m_changed.disconnect();
    m_editCommand.disconnect();
    // The children outlive this part of the window; what they signal while
    // they go must not reach it.
    for (QObject* child : findChildren<QObject*>()) child->disconnect(this);
    m_controller.SetWindowCreated(false);
    // A default state replaces the last report, which would otherwise go on describing a box that
    // no longer exists.
    m_controller.SetEditBoxState({});
}

// Several bits may come in one call, and the order of the steps matters. The layout comes before
// the editor, so that the editor is placed over a cell of the new size. The popup comes last,
// since it opens only if RefreshEditor has already made the list visible.
void CMainTableView::OnChanged(unsigned what) {
    if (what & CMainTable::kTabsChanged) RefreshTabs();
    if (what & CMainTable::kLayoutChanged) RefreshLayout();
    if (what & CMainTable::kEditorChanged) RefreshEditor();
    if (what & CMainTable::kFocusGrid) FocusGrid();
    if ((what & CMainTable::kShowListPopup) && m_ui->cellList->isVisible()) m_ui->cellList->showPopup();
}

// Starts from the controller's present surface, so fields not set here keep their values. The
// header's height is added because the grid's row 0 is drawn by the header, outside the viewport.
// With a 16-pixel icon and a focus margin of 2, the picture width is 16 + 2 * (2 + 1) + 4 = 26.
void CMainTableView::ReportSurface() {
    TableGridSurface surface = m_controller.Surface();
    QTableView* grid = m_ui->grid;
    surface.width_px = grid->viewport()->width();
    surface.height_px = grid->viewport()->height() + grid->horizontalHeader()->height();
    surface.dpi_x = grid->logicalDpiX();
    surface.dpi_y = grid->logicalDpiY();
    surface.scrollBar_px = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    surface.listHeight_px = m_ui->cellList->sizeHint().height();
    // A cell picture takes an icon's room and the margins around it.
    surface.pictureWidth_px = style()->pixelMetric(QStyle::PM_SmallIconSize) +
                              2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 4;
    QFont bold = grid->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    // The metrics are captured by value, so the function can still be called after this method has
    // returned.
    surface.textWidth_px = [metrics](const std::string& text) { return metrics.horizontalAdvance(ToQString(text)); };
    m_controller.SetSurface(surface);
}

// The base class goes first, then the new measurements are stored, and OnSize gets the figures
// just stored rather than those of the event.
void CMainTableView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ReportSurface();
    m_controller.OnSize(m_controller.Surface().width_px, m_controller.Surface().height_px);
}

// The filling put off by WaitForShow can start here; the surface is measured again first, because
// the size in the constructor was not yet the final one.
void CMainTableView::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    ReportSurface();
    m_controller.OnShow();
}

void CMainTableView::RefreshTabs() {
    m_refreshing = true;
    QTabBar* tabs = m_ui->tabs;
    const auto& wanted = m_controller.Tabs();
    // The strip is rebuilt only when the number, an id or a text differs; otherwise the tabs stay
    // and just the selection is set. Comparing the counts first keeps the index into the wanted
    // tabs in range.
    bool same = tabs->count() == static_cast<int>(wanted.size());
    for (int i = 0; same && i < tabs->count(); ++i)
        same = tabs->tabData(i).toInt() == wanted[static_cast<std::size_t>(i)].tableId &&
               tabs->tabText(i) == ToQString(wanted[static_cast<std::size_t>(i)].text);
    if (!same) {
        while (tabs->count() > 0) tabs->removeTab(0);
        for (const CMainTable::Tab& tab : wanted) {
            const int index = tabs->addTab(ToQString(tab.text));
            tabs->setTabData(index, tab.tableId);
        }
    }
    // A negative selection leaves the strip's current tab as it is.
    if (m_controller.SelectedTab() >= 0) tabs->setCurrentIndex(m_controller.SelectedTab());
    m_refreshing = false;
}

void CMainTableView::RefreshLayout() {
    // New sizes can move the scroll bars, and the flag keeps that from reaching the controller as
    // a scroll by the user.
    m_refreshing = true;
    QTableView* grid = m_ui->grid;
    const GridModel& cells = m_controller.Grid();
    setLayoutDirection(m_controller.IsRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight);
    GridTableModel::ApplySizes(*grid, cells);
    // Row 0 is the heading row, so its height goes to the header. A twip is 1/1440 inch: 300 twips
    // at 96 dpi are 20 pixels. The lower bound keeps at least one pixel.
    if (cells.Rows() > 0)
        grid->horizontalHeader()->setFixedHeight(std::max(TwipsToPixels(cells.RowHeight(0), grid->logicalDpiY()), 1));
    // The last column takes the room left, whatever the scroll bars leave.
    const bool stretch = m_controller.GetColumnMode() == kGridFitLastFills;
    QHeaderView* header = grid->horizontalHeader();
    header->setStretchLastSection(stretch);
    // The last section's own width drops to the minimum, so that its stored size does not hold it
    // wider than the room left.
    if (stretch && header->count() > 0) header->resizeSection(header->count() - 1, header->minimumSectionSize());
    grid->setVisible(m_controller.IsGridVisible());
    m_refreshing = false;
}

// Scrolling comes before measuring, since it moves the cell's rectangle. A grid cell without an
// index in the model leaves the editor where it was.
void CMainTableView::PlaceEditor(QWidget* editor) {
    const CMainTable::Editor& state = m_controller.GetEditor();
    const QModelIndex index = m_model->fromGrid(state.gridRow, state.gridCol);
    if (!index.isValid()) return;
    m_ui->grid->scrollTo(index);
    const QRect cell = m_ui->grid->visualRect(index);
    editor->setGeometry(cell);
}

// Hides the editor that is no longer wanted, then fills and opens the wanted one if it is new. The
// colours, the text and the place are all set before the editor is shown.
void CMainTableView::RefreshEditor() {
    const CMainTable::Editor& state = m_controller.GetEditor();
    QLineEdit* edit = m_ui->cellEdit;
    CellListBox* list = m_ui->cellList;
    // Hiding an editor that has the focus sends it a FocusOut; with the flag set, eventFilter does
    // not take that for the user leaving the cell.
    m_refreshing = true;
    if (state.kind != CMainTable::EditorKind::EditBox && edit->isVisible()) edit->hide();
    if (state.kind != CMainTable::EditorKind::List && list->isVisible()) {
        list->hidePopup();
        list->hide();
    }
    // The generation tells a newly opened editor from one already shown. When it is unchanged, the
    // fields are left alone, so a further kEditorChanged does not overwrite typed text or move the
    // cursor.
    if (state.kind != CMainTable::EditorKind::None && state.generation != m_shownEditor) {
        m_shownEditor = state.generation;
        QPalette palette;
        if (state.kind == CMainTable::EditorKind::EditBox) {
            // setValidator does not delete the validator it replaces, and without this one more
            // would stay under the box at each opening.
            delete edit->validator();
            edit->setValidator(ValidatorFor(state.input, edit));
            edit->setMaxLength(state.maxLength < 0 ? kNoTextLimit : state.maxLength);
            edit->setText(ToQString(state.text));
            edit->setPlaceholderText(ToQString(state.format));
            palette = edit->palette();
            palette.setColor(QPalette::Base, ColourOf(state.backColour));
            palette.setColor(QPalette::Text, ColourOf(state.textColour));
            edit->setPalette(palette);
            PlaceEditor(edit);
            edit->show();
            edit->raise();
            // With everything selected, the first typed character replaces the old value.
            edit->selectAll();
            edit->setFocus(Qt::OtherFocusReason);
        } else {
            list->clear();
            for (const std::string& option : state.options) list->addItem(ToQString(option));
            list->setCurrentIndex(state.selected);
            palette = list->palette();
            palette.setColor(QPalette::Base, ColourOf(state.backColour));
            palette.setColor(QPalette::Text, ColourOf(state.textColour));
            list->setPalette(palette);
            PlaceEditor(list);
            // The popup may be wider than the cell, while the box keeps the cell's width. For a
            // cell of 80 pixels and a longest option of 120, the list gets max(80, 120 + 24) =
            // 144.
            int widest = list->width();
            const QFontMetrics metrics(list->font());
            for (const std::string& option : state.options)
                widest = std::max(widest, metrics.horizontalAdvance(ToQString(option)) + 24);
            list->view()->setMinimumWidth(widest);
            list->show();
            list->raise();
            list->setFocus(Qt::OtherFocusReason);
        }
    }
    m_refreshing = false;
    // Text is set before the box is shown, and setting an equal text sends no signal at all, so
    // the final state is reported here.
    ReportEditBox();
}

void CMainTableView::ReportEditBox() {
    const QLineEdit* edit = m_ui->cellEdit;
    CMainTable::EditBoxState state;
    // isHidden tests only whether the box itself was hidden, so a box whose window is not on
    // screen still counts here.
    state.visible = !edit->isHidden() && m_controller.GetEditor().kind == CMainTable::EditorKind::EditBox;
    state.hasSelection = edit->hasSelectedText();
    state.canUndo = edit->isUndoAvailable();
    // Paste counts only while the box is shown; reading the clipboard asks
    // the window system (and the clipboard's owner) each time.
    const QClipboard* clipboard = state.visible ? QApplication::clipboard() : nullptr;
    state.clipboardHasText = clipboard && !clipboard->text().isEmpty();
    m_controller.SetEditBoxState(state);
}

void CMainTableView::RunEditCommand(CMainTable::EditCommand command) {
    QLineEdit* edit = m_ui->cellEdit;
    if (edit->isHidden()) return;
    switch (command) {
    case CMainTable::EditCommand::Cut: edit->cut(); break;
    case CMainTable::EditCommand::Copy: edit->copy(); break;
    case CMainTable::EditCommand::Paste: edit->paste(); break;
    case CMainTable::EditCommand::Undo: edit->undo(); break;
    }
    // A command can change the selection, the undo state and the clipboard, so the Edit menu's
    // state is sent again.
    ReportEditBox();
}

// The flag is cleared before the focus moves: an edit box still open then loses the focus as it
// would to a click, and eventFilter commits it.
void CMainTableView::FocusGrid() {
    QTableView* grid = m_ui->grid;
    const GridModel& cells = m_controller.Grid();
    const QModelIndex current = m_model->fromGrid(cells.Row(), cells.Col());
    m_refreshing = true;
    if (current.isValid()) grid->setCurrentIndex(current);
    m_refreshing = false;
    grid->setFocus(Qt::OtherFocusReason);
}

void CMainTableView::OnCellClicked(const QModelIndex& index) {
    const GridTableModel::GridCell at = m_model->toGrid(index);
    if (at.row >= 0) m_controller.OnGridClick(at.row, at.col);
}

// Header clicks count as clicks in grid row 0; with one heading column, section 2 is grid column
// 3.
void CMainTableView::OnHeaderClicked(int section) { m_controller.OnGridClick(0, section + m_model->headerCols()); }

// True stops the key before QLineEdit sees it; keys with code 0, such as digits and Left or Right,
// go on to the box.
bool CMainTableView::OnEditBoxKey(int key) {
    if (key == 0) return false;
    m_controller.OnEditorKey(key);
    return true;
}

// Up and Down go to the controller too, so they do not step through the choices of the closed box
// as a QComboBox would by itself.
bool CMainTableView::OnListKey(int key) {
    if (key == 0) return false;
    // The box has the keys only while its list is closed.
    m_controller.SetListDroppedDown(false);
    m_controller.OnEditorKey(key);
    return true;
}

// Returning true swallows the event, and false lets the widget handle it as well. The FocusOut
// branches return false so that the editor can still finish its own focus handling.
bool CMainTableView::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched == m_ui->cellEdit) {
        if (type == QEvent::KeyPress) return OnEditBoxKey(KeyCodeOf(static_cast<QKeyEvent*>(event)->key()));
        if (type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Switching to another window or opening a context menu leaves the editor open; any
            // other loss of focus outside a refresh commits the text.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_refreshing &&
                m_controller.GetEditor().kind == CMainTable::EditorKind::EditBox)
                m_controller.CommitEditBox();
        }
        return false;
    }
    if (watched == m_ui->cellList) {
        if (type == QEvent::KeyPress) return OnListKey(KeyCodeOf(static_cast<QKeyEvent*>(event)->key()));
        if (type == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            // Opening the drop-down list can take the focus from the box, so a visible list does
            // not count as leaving the cell.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_refreshing &&
                !m_ui->cellList->view()->isVisible())
                m_controller.OnListKillFocus();
        }
        return false;
    }
    if (watched == m_ui->cellList->view() && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        // Esc in the open list leaves the cell without a choice.
        m_ui->cellList->hidePopup();
        // As in OnListKey, the controller hears that the list is closed before it gets the key.
        m_controller.SetListDroppedDown(false);
        m_controller.OnEditorKey(CMainTable::kKeyEscape);
        return true;
    }
    // Enter is handed over on the press, though the controller's entry is named for the release.
    // F1 is swallowed even when no help callback was given.
    if (watched == m_ui->grid && type == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            m_controller.OnGridKeyUp(CMainTable::kKeyEnter);
            return true;
        }
        if (key == Qt::Key_F1) {
            if (m_showHelp) m_showHelp();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
