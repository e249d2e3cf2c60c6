/*
 * Keeps a two-field window's state mirrored in a file. The constructor connects both fields' text
 * changes and the application's focus changes to Report, and changeEvent adds activation changes.
 * Report calls WriteState and turns a failed write into the writeFailed signal. WriteState
 * rebuilds the whole three-line text from the current activity and field texts each time, so every
 * write stands alone.
 */
#include "FillTarget.h"

#include <QApplication>
#include <QByteArray>
#include <QEvent>
#include <QFile>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdio>

FillTarget::FillTarget(const QString &stateFilePath)
    : statePath(stateFilePath), first(new QLineEdit(this)), second(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("fill target"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(first);
    layout->addWidget(second);
    resize(300, 100);
    first->setFocus();
    connect(first, &QLineEdit::textChanged, this, &FillTarget::Report);
    connect(second, &QLineEdit::textChanged, this, &FillTarget::Report);
    // Activation and the focus of the first field arrive in either order; the later one completes the pair.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now == first && isActiveWindow()) {
            Report();
        }
    });
}

bool FillTarget::WriteState()
{
    const QByteArray state = "active=" + QByteArray(isActiveWindow() ? "1" : "0") +
                             "\nfirst=" + first->text().toUtf8() + "\nsecond=" + second->text().toUtf8() + "\n";
    const QString temporary = statePath + QStringLiteral(".tmp");
    QFile file(temporary);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(state) != state.size()) {
        return false;
    }
    file.close();
    // Renaming the finished .tmp file over the state path means a reader sees either the old file
    // or the new one whole; a failed rename returns false.
    return std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(statePath).constData()) == 0;
}

void FillTarget::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::ActivationChange && (!isActiveWindow() || first->hasFocus())) {
        Report();
    }
    QWidget::changeEvent(event);
}

void FillTarget::Report()
{
    if (!WriteState()) {
        emit writeFailed();
    }
}
