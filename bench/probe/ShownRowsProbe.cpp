/*
 * Reports the records table's row count each time a window is hidden, once the event loop has
 * turned. ShownRecordRows looks for the named table among all top-level windows.
 */
#include "ShownRowsProbe.h"

#include "records/MainWindow.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QEvent>
#include <QTableView>
#include <QWidget>
#include <utility>

namespace {

int ShownRecordRows()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const auto *table = window->findChild<QTableView *>(QString::fromUtf8(MainWindowNames::table));
        // The first top-level window holding the named table with a model supplies the count.
        if (table && table->model()) {
            return table->model()->rowCount();
        }
    }
    return -1;
}

} // namespace

ShownRowsProbe::ShownRowsProbe(Report onReport, QObject *parent) : QObject(parent), report(std::move(onReport)) {}

bool ShownRowsProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Hide && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow()) {
        const auto window = static_cast<unsigned long>(static_cast<QWidget *>(watched)->internalWinId());
        // The report is queued so that rows the model has not yet passed to its view are counted
        // as well.
        QMetaObject::invokeMethod(
            this, [this, window] { report(window, ShownRecordRows()); }, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
