#pragma once

#include <QPointer>
#include <QWidget>

// Marks a command of a window as running for its whole length, so that a second start meanwhile (from the nested
// event loop of a box or dialog) is refused. The mark is cleared at the end unless the window went meanwhile, taking
// the mark's memory with it.
class CommandGuard
{
public:
    CommandGuard(bool &runningFlag, QWidget *ownerWindow)
        : flag(runningFlag), window(ownerWindow), entered(!runningFlag)
    {
        flag = true;
    }
    ~CommandGuard()
    {
        if (entered && window) {
            flag = false;
        }
    }
    CommandGuard(const CommandGuard &) = delete;
    CommandGuard &operator=(const CommandGuard &) = delete;

    // False when the command was running already: the caller stops.
    bool Entered() const { return entered; }

private:
    bool &flag;
    QPointer<QWidget> window;
    bool entered;
};
