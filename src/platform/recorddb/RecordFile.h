#pragma once

#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/SecretBuffer.h"

#include <QByteArray>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The key of one file together with the Argon2id parameters it was derived with, which its header carries.
struct FileKey
{
    KdfParams params;
    std::shared_ptr<const SecureKey> key;
};

// A decrypted payload where it lies in the bytes of its file, so that a large image is never copied in clear.
struct Payload
{
    SecretBuffer fileBytes;
    std::size_t offset = 0;
    std::size_t size = 0;

    char *Data() { return fileBytes.Data() + offset; }
};

// A record file on disk: a 64-byte header (magic "VDVRECDB", format version, Argon2id opslimit and memlimit, salt,
// nonce; integers little-endian) followed by the XChaCha20-Poly1305 ciphertext of the payload, with the header as
// associated data. A wrong password and a damaged byte anywhere both fail the authentication.
namespace RecordFile {

// The header's size and where its nonce starts; the nonce runs to the header's end.
inline constexpr std::size_t headerSize = 64;
inline constexpr std::size_t nonceOffset = 40;

// Limits for the keys made from now on, and the most a header may then ask for; the program keeps the defaults
// (opslimit 3 and memlimit 64 MiB for new keys; a header may ask for up to 16 and 256 MiB).
void SetKdfLimits(unsigned long long opsLimit, std::size_t memLimit);

// A key under a fresh salt with the current limits; nullopt when the derivation fails.
std::optional<FileKey> NewKey(const std::string &path, const std::string &password);

// Why Read gave no payload: the file's bytes could not be read at all (missing, not a regular file, an I/O error),
// the file is a regular one larger than RecordDb::maxFileSize, or it was read and failed (damaged, wrong password).
enum class ReadFailure { none, unreadable, tooLarge, rejected };

// The decrypted payload, with the file's key in key; nullopt on a missing, too large or damaged file or a wrong
// password. When given, failure tells which.
std::optional<Payload> Read(const std::string &path, const std::string &password, FileKey &key,
                            ReadFailure *failure = nullptr);

// The file's bytes for the payload, encrypted under a fresh nonce; the key must be valid.
QByteArray Seal(const FileKey &key, std::string_view payload);

// Seals the payload, encrypting it in place (no copy of a large image, and no clear text left in the buffer), and
// replaces the file with it atomically; false when that fails, leaving the earlier file as it was.
bool Write(const std::string &path, const FileKey &key, char *payload, std::size_t size);

} // namespace RecordFile
