#pragma once

#include <QString>
#include <QWidget>

class QLineEdit;

// Another program's sign-in form, for the tests that type into a program of someone else: a window titled
// "fill target" with two fields, the first one focused. It tells what it sees through a state file, always
// replaced whole (written to <file>.tmp, then renamed), of three lines:
//     active=<1 while the window is the active one, else 0>
//     first=<text of the first field, UTF-8>
//     second=<text of the second field, UTF-8>
// written when asked, each time the window becomes active with the first field focused, when it stops being
// active, and on every text change of either field.
class FillTarget : public QWidget
{
    Q_OBJECT

public:
    explicit FillTarget(const QString &stateFilePath);

    // False when the state file could not be replaced.
    bool WriteState();

signals:
    void writeFailed();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Report();

    QString statePath;
    QLineEdit *first;
    QLineEdit *second;
};
