// Usage: vodiviv_fill_target <state-file>
//
// Shows the fill target window (see FillTarget.h) on the X display. It exits when its standard input closes, so
// that a test that dies leaves no window behind to take the focus of later tests (QProcess keeps the pipe open
// until the test ends; closeWriteChannel() asks it to go). SIGTERM's default action ends it too: the state file is
// never half written, so it needs no clean-up. It exits with 1 when the state file cannot be written.

#include "FillTarget.h"

#include <QApplication>
#include <QFile>
#include <QSocketNotifier>
#include <cerrno>
#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "xcb"); // it stands for a program on the X display, whatever the caller runs on
    QApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <state-file>\n", argv[0]);
        return 2;
    }
    FillTarget target(QFile::decodeName(argv[1]));
    QObject::connect(&target, &FillTarget::writeFailed, &app, [&] {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        app.exit(1);
    });

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &app, [&] {
        char buffer[256];
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got == 0 || (got < 0 && errno != EINTR && errno != EAGAIN)) {
            app.quit();
        }
    });

    if (!target.WriteState()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    target.show();
    return app.exec();
}
