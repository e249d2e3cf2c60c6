/*
 * Wraps a QTableView around a KitTableModel and turns the view's 0-based rows and columns into the
 * program's 1-based numbers. It also turns mouse and key events into the signals the program
 * answers. Changes that only touch the store (appended rows, cell texts, selection marks, a scroll
 * request) set syncQueued and queue one SyncView for the next event-loop turn. SyncView runs the
 * model's Sync, lays the view out and applies pendingScrollRow. Layout-dependent reads and pointer
 * events call SyncView directly instead of waiting. Deletions and reorders notify the view at once
 * through the model, so they queue nothing.
 */
#include "platform/kit/KitTable.h"

#include "platform/kit/KitGridModel.h"
#include "platform/kit/KitTableDelegate.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <utility>

namespace {

constexpr int defaultRowHeight = 30;

// These are the events whose handling maps a pointer position to a row, so the rows the view knows
// must first match the store.
bool BringsViewUpToDate(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::ContextMenu:
        return true;
    default:
        return false;
    }
}

} // namespace

KitTable::KitTable(QWidget *parent, const QString &objectName, const QRect &geometry, KitTableModel *model)
    : QTableView(parent), cells(model ? model : new KitGridModel(this))
{
    // Makes the table the owner of a model passed in, as of the default one, so either is deleted
    // with the table.
    cells->setParent(this);
    setObjectName(objectName);
    setGeometry(geometry);
    setModel(cells);
    setItemDelegate(new KitTableDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    setWordWrap(false);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    viewport()->setMouseTracking(true); // for the pointing hand over link cells

    // Fixed, uniform rows keep the layout independent of the row count.
    verticalHeader()->hide();
    // Lowers the header's floor so that small heights passed to SetRowHeight, down to 1 pixel, can
    // take effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
    horizontalHeader()->setStretchLastSection(false);
    SetRowHeight(defaultRowHeight);

    // A press on a title cell arrives as a 0-based section, so the first column reports row 0,
    // column 1.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this](int section) { emit cellPressed(0, section + 1); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { emit scrolled(); });
}

int KitTable::InsertColumn(int width, const std::string &title, int kind)
{
    const int column = cells->InsertColumn(title, kind);
    // The model numbers columns from 1 and the header from 0: the first column inserted gets
    // number 1 and header section 0.
    horizontalHeader()->resizeSection(column - 1, width);
    return column;
}

int KitTable::ColumnCount() const
{
    return cells->ColumnCount();
}

int KitTable::ColumnWidth(int column) const
{
    return column >= 1 && column <= ColumnCount() ? columnWidth(column - 1) : 0;
}

int KitTable::ColumnKindOf(int column) const
{
    return cells->ColumnKindOf(column);
}

int KitTable::RowCount() const
{
    return cells->RowCount();
}

int KitTable::AppendRow()
{
    const int row = cells->AppendRow();
    // The new row exists only in the store until the queued SyncView announces it.
    ScheduleSync();
    return row;
}

std::string KitTable::CellText(int row, int column) const
{
    return cells->CellText(row, column);
}

void KitTable::SetCellText(int row, int column, std::string gbk, bool repaint)
{
    cells->SetCellText(row, column, std::move(gbk));
    if (repaint) {
        // With repaint false the row stays in the model's dirty range and goes out with whichever
        // sync runs next.
        ScheduleSync();
    }
}

void KitTable::DeleteRow(int row)
{
    // Nothing is queued here: the model's removal notice reaches the view at once.
    cells->DeleteRow(row);
}

void KitTable::DeleteAllRows()
{
    // A queued scroll towards a row that is about to vanish is dropped.
    pendingScrollRow = 0;
    cells->DeleteAllRows();
}

void KitTable::DeleteSelectedRows()
{
    const int scrollValue = verticalScrollBar()->value();
    cells->DeleteSelectedRows();
    // A removal of many stretches resets the model, which would send the view back to the top.
    executeDelayedItemsLayout();
    // After the forced layout the bar's range fits the remaining rows, so the old value is kept,
    // or clamped to the new maximum when fewer rows remain.
    verticalScrollBar()->setValue(scrollValue);
}

bool KitTable::ReorderRows(const std::vector<std::size_t> &order)
{
    const int scrollValue = verticalScrollBar()->value();
    if (!cells->ReorderRows(order)) {
        return false;
    }
    executeDelayedItemsLayout();
    verticalScrollBar()->setValue(scrollValue);
    return true;
}

void KitTable::EnsureVisible(int row)
{
    if (row < 1 || row > RowCount()) {
        return;
    }
    // Scrolled with the next sync, so that a load that scrolls to each new row lays the table out once.
    pendingScrollRow = row;
    ScheduleSync();
}

void KitTable::Refresh()
{
    ScheduleSync();
    // The viewport repaint covers the whole table, not only the rows in the model's dirty range.
    viewport()->update();
}

void KitTable::SetRowHeight(int pixels)
{
    if (pixels < 1) {
        return;
    }
    verticalHeader()->setDefaultSectionSize(pixels);
    horizontalHeader()->setFixedHeight(pixels);
    updateGeometries(); // moves the viewport below the new title row now, not at the next layout
}

int KitTable::RowHeight() const
{
    return verticalHeader()->defaultSectionSize();
}

int KitTable::VerticalScrollOffset() const
{
    SyncView();
    return verticalScrollBar()->value();
}

QRect KitTable::CellRect(int row, int column) const
{
    if (row < 0 || column < 1 || column > ColumnCount()) {
        return {};
    }
    // Column positions and the scroll value are current only once pending rows are laid out.
    SyncView();
    const int left = viewport()->x() + columnViewportPosition(column - 1);
    const int width = columnWidth(column - 1);
    if (row == 0) {
        return {left, horizontalHeader()->y(), width, horizontalHeader()->height()};
    }
    // The top is computed from the uniform row height rather than asked of the view, so rows
    // beyond the last get a place too. Example: with the viewport at y 30, rows 30 high and 50
    // pixels scrolled, row 3 starts at 30 + 60 - 50 = 40.
    const int top = viewport()->y() + (row - 1) * RowHeight() - verticalScrollBar()->value();
    return {left, top, width, RowHeight()};
}

bool KitTable::IsRowSelected(int row) const
{
    return cells->IsRowSelected(row);
}

void KitTable::SelectRow(int row)
{
    cells->SetRowSelected(row, true);
    ScheduleSync();
}

void KitTable::UnselectRow(int row)
{
    cells->SetRowSelected(row, false);
    ScheduleSync();
}

void KitTable::SelectOnlyRow(int row)
{
    // The row is checked before anything is unselected, so a bad row leaves the selection as it
    // was.
    if (row < 1 || row > RowCount()) {
        return;
    }
    cells->UnselectAllRows();
    cells->SetRowSelected(row, true);
    ScheduleSync();
}

void KitTable::UnselectAllRows()
{
    cells->UnselectAllRows();
    ScheduleSync();
}

int KitTable::SelectedRowCount() const
{
    return cells->SelectedRowCount();
}

void KitTable::ScheduleSync()
{
    // Any number of changes in one event-loop turn share one queued sync.
    if (syncQueued) {
        return;
    }
    syncQueued = true;
    // Queued, so it runs after the current handler returns. A direct SyncView before then clears
    // syncQueued, and the queued call then finds little left to do.
    QMetaObject::invokeMethod(
        this, [this] { SyncView(); }, Qt::QueuedConnection);
}

void KitTable::SyncView() const
{
    // Logically const: the view only catches up with the store.
    auto *self = const_cast<KitTable *>(this);
    self->syncQueued = false;
    if (cells->HasPendingChanges()) {
        cells->Sync();
    }
    self->executeDelayedItemsLayout();
    // The scroll comes after the layout, so the bar's range already covers the row.
    if (pendingScrollRow > 0) {
        const int row = pendingScrollRow;
        self->pendingScrollRow = 0;
        self->ScrollRowIntoView(row);
    }
}

void KitTable::ScrollRowIntoView(int row)
{
    // rowCount() is the announced count, which equals the store's after the Sync in SyncView.
    if (row < 1 || row > cells->rowCount()) {
        return;
    }
    const int top = (row - 1) * RowHeight();
    const int bottom = top + RowHeight();
    QScrollBar *bar = verticalScrollBar();
    const int visibleHeight = viewport()->height();
    // Scrolls only as far as needed. Example: rows 30 high, 100 visible pixels, bar at 0 and row 5
    // give top 120 and bottom 150, so the bar goes to 50 and row 5 ends at the viewport's bottom
    // edge.
    if (top < bar->value()) {
        bar->setValue(top);
    } else if (bottom > bar->value() + visibleHeight) {
        bar->setValue(bottom - visibleHeight);
    }
}

KitTable::CellPos KitTable::CellAt(const QPoint &viewportPos) const
{
    // rowAt and columnAt give -1 outside the rows and columns, which becomes row 0, column 0.
    const int row = rowAt(viewportPos.y());
    const int column = columnAt(viewportPos.x());
    if (row < 0 || column < 0) {
        return {};
    }
    return {row + 1, column + 1};
}

bool KitTable::viewportEvent(QEvent *event)
{
    if (BringsViewUpToDate(event->type())) {
        SyncView();
    }
    return QTableView::viewportEvent(event);
}

void KitTable::mousePressEvent(QMouseEvent *event)
{
    QTableView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const CellPos cell = CellAt(event->position().toPoint());
    pressedCell = cell;
    pressActive = true;
    // The drag starts from the pressed row, so rowEnteredWithButton fires only once the pointer
    // leaves it.
    lastEnteredRow = cell.row;
    if (cell.row > 0) {
        emit cellPressed(cell.row, cell.column);
    }
}

void KitTable::mouseMoveEvent(QMouseEvent *event)
{
    QTableView::mouseMoveEvent(event);
    const CellPos cell = CellAt(event->position().toPoint());
    UpdatePointerShape(cell);
    // Any held button counts, not only the left. Leaving the rows sets lastEnteredRow to 0 without
    // a signal, so coming back onto a row reports it again.
    if (event->buttons() == Qt::NoButton || cell.row == lastEnteredRow) {
        return;
    }
    lastEnteredRow = cell.row;
    if (cell.row > 0) {
        emit rowEnteredWithButton(cell.row);
    }
}

void KitTable::mouseReleaseEvent(QMouseEvent *event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const CellPos cell = CellAt(event->position().toPoint());
    // A click needs the press and release on the same data cell, with the press still active; a
    // double-click clears that.
    const bool click = pressActive && cell.row > 0 && cell == pressedCell;
    pressActive = false;
    lastEnteredRow = 0;
    emit cellReleased(cell.row, cell.column);
    if (click) {
        emit cellClicked(cell.row, cell.column);
    }
}

void KitTable::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    const CellPos cell = CellAt(event->position().toPoint());
    if (!(cell == pressedCell)) {
        // The second press landed elsewhere: it is a press of its own there, not a double-click.
        mousePressEvent(event);
        return;
    }
    pressActive = false; // its release is not a click
    if (cell.row > 0) {
        emit cellDoubleClicked(cell.row, cell.column);
    }
}

void KitTable::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Copy)) {
        // The program decides what reaches the clipboard (and marks secrets); the view's own copy would not.
        event->ignore();
        return;
    }
    // Syncing first lets navigation keys reach rows appended this turn.
    SyncView();
    // Compares the view's current row before and after its own key handling; only a move onto
    // another row is reported, as a 1-based row.
    const int before = currentIndex().row();
    QTableView::keyPressEvent(event);
    const int after = currentIndex().row();
    if (after >= 0 && after != before) {
        emit rowChosen(after + 1);
    }
}

void KitTable::contextMenuEvent(QContextMenuEvent *event)
{
    // Also reached from the title row, whose header passes the event on in its own coordinates.
    const QPoint pos = viewport()->mapFromGlobal(event->globalPos());
    CellPos cell;
    // Only the title row lies above the viewport, so a negative y is looked up among the header's
    // sections.
    if (pos.y() < 0) {
        const int section = horizontalHeader()->logicalIndexAt(pos.x());
        cell = section >= 0 ? CellPos{0, section + 1} : CellPos{};
    } else {
        cell = CellAt(pos);
    }
    emit contextMenuRequested(cell.row, cell.column, event->globalPos());
    event->accept();
}

void KitTable::UpdatePointerShape(const CellPos &cell)
{
    // Row 0 is excluded, so the title cell of a link column keeps the normal pointer.
    const bool overLink = cell.row > 0 && ColumnKindOf(cell.column) == LinkColumn;
    // Only a change of state touches the cursor, not every move.
    if (overLink == pointerOverLink) {
        return;
    }
    pointerOverLink = overLink;
    if (overLink) {
        viewport()->setCursor(Qt::PointingHandCursor);
    } else {
        viewport()->unsetCursor();
    }
}
