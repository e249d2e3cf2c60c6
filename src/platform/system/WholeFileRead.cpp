#include "platform/system/WholeFileRead.h"

#include <QFile>

WholeFileRead ReadWholeFileUpTo(const std::string &path, std::int64_t maxBytes)
{
    WholeFileRead read;
    QFile file(QString::fromStdString(path));
    if (!file.open(QIODevice::ReadOnly)) {
        return read;
    }
    if (file.size() > maxBytes) {
        read.status = WholeFileRead::Status::TooLarge;
        return read;
    }
    // Read in one piece into a buffer of the file's size, then checked: a short read is an error, not an end.
    read.bytes.resize(static_cast<std::size_t>(file.size()));
    const qint64 got = file.read(read.bytes.data(), file.size());
    if (got != file.size() || !file.atEnd()) {
        read.bytes.clear();
        return read;
    }
    read.status = WholeFileRead::Status::Read;
    return read;
}
