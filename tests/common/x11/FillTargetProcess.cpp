/*
 * Runs the fill target as a child QProcess with its stderr forwarded, and follows it only through
 * the state file the target writes. StateBecomes polls that file until it matches or WaitMs
 * passes. Start waits for the state the target shows at startup, and Finish closes its stdin and
 * waits for a normal exit.
 */
#include "FillTargetProcess.h"

#include <QFile>
#include <QTest>
#include <utility>

FillTargetProcess::FillTargetProcess(std::string stateFilePath) : statePath(std::move(stateFilePath))
{
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
}

FillTargetProcess::~FillTargetProcess()
{
    if (process.state() != QProcess::NotRunning) {
        Finish();
    }
}

bool FillTargetProcess::Start()
{
    process.start(QStringLiteral(VODIVIV_FILL_TARGET), {QString::fromStdString(statePath)});
    return process.waitForStarted(WaitMs) && StateBecomes("active=1\nfirst=\nsecond=\n");
}

std::string FillTargetProcess::State() const
{
    QFile file(QString::fromStdString(statePath));
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string();
}

bool FillTargetProcess::StateBecomes(const std::string &expected) const
{
    // qWaitFor keeps the event loop running between polls.
    return QTest::qWaitFor([&] { return State() == expected; }, WaitMs);
}

bool FillTargetProcess::Finish()
{
    process.closeWriteChannel();
    return process.waitForFinished(WaitMs) && process.exitStatus() == QProcess::NormalExit;
}
