#pragma once

#include <QObject>
#include <functional>

// What the table showed when a window left the screen: each time a top-level window of this application is hidden,
// and once the event loop has turned after it (a table tells its view of new rows at the next turn), report gets
// the window's X id and the rows the main window's records table shows, what its view has been told; -1 when there
// is no such table. Installed as an event filter on the application.
class ShownRowsProbe : public QObject
{
public:
    using Report = std::function<void(unsigned long window, int rows)>;

    explicit ShownRowsProbe(Report onReport, QObject *parent = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Report report;
};
