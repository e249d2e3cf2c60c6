#include "platform/recorddb/RecordDb.h"

#include <QDir>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <unistd.h>

// Feeds arbitrary bytes to the record database's open. The first byte picks what the rest is: a whole file (header
// and ciphertext; it cannot forge the authentication, so this reaches the header checks), or the decrypted payload,
// sealed under the fixed password first (this reaches the reading of the database image behind the
// authentication). Argon2id runs at its lowest limits, which also keeps headers from asking for more.
namespace {

const std::string password = "fuzz";

const std::string &FilePath()
{
    static const std::string path = [] {
        RecordDb::SetKdfLimitsForTesting(1, 8192);
        return QDir::tempPath().toStdString() + "/fuzz_RecordFile_" + std::to_string(getpid()) + ".edb";
    }();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const std::string &path = FilePath();
    std::string bytes(reinterpret_cast<const char *>(data) + 1, size - 1);
    if (data[0] & 1) {
        bytes = RecordDb::SealPayloadForTesting(path, password, bytes);
    }
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (RecordDb::Open(path, password)) {
        for (int record = 1; RecordDb::GoTo(record); ++record) {
            for (int field = 1; field <= RecordDb::FieldCount(); ++field) {
                RecordDb::ReadField(field);
            }
        }
        RecordDb::Close(path);
    }
    return 0;
}
