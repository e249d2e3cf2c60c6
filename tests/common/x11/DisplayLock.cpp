/*
 * The constructor takes an exclusive flock on a per-display file in the temp folder and blocks
 * while another process holds it. The destructor closes the file, which frees the lock. A failed
 * open or flock leaves fd at -1, and then Held() is false.
 */
#include "DisplayLock.h"

#include <QDir>
#include <QString>
#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

DisplayLock::DisplayLock()
{
    const char *display = std::getenv("DISPLAY");
    QString name = QStringLiteral("vodiviv-x11-keyboard-%1.lock").arg(QString::fromLocal8Bit(display ? display : ""));
    // ':' and '/' become '_' so the display name fits in one file name.
    name.replace(QLatin1Char(':'), QLatin1Char('_')).replace(QLatin1Char('/'), QLatin1Char('_'));
    const QByteArray path = QDir(QDir::tempPath()).filePath(name).toLocal8Bit();
    fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd >= 0 && flock(fd, LOCK_EX) != 0) {
        close(fd);
        fd = -1;
    }
}

DisplayLock::~DisplayLock()
{
    if (fd >= 0) {
        close(fd); // releases the flock
    }
}
