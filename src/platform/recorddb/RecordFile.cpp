#include "platform/recorddb/RecordFile.h"

#include "platform/recorddb/RecordDb.h"
#include "platform/system/AtomicFile.h"
#include "platform/system/WholeFileRead.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr char magic[8] = {'V', 'D', 'V', 'R', 'E', 'C', 'D', 'B'};
constexpr std::uint32_t formatVersion = 1;
constexpr std::size_t saltOffset = 24;
using RecordFile::headerSize;
using RecordFile::nonceOffset;

// Limits of the keys made for new files.
unsigned long long kdfOpsLimit = 3;
std::size_t kdfMemLimit = 64U << 20;
// What a header may ask for: anything beyond would let a crafted file make us spend minutes or gigabytes.
std::uint64_t maxOpsLimit = 16;
std::uint64_t maxMemLimit = 256ULL << 20;

static_assert(crypto_pwhash_SALTBYTES == 16);
static_assert(crypto_aead_xchacha20poly1305_ietf_NPUBBYTES == headerSize - nonceOffset);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == SecureKey::size);

void PutLittleEndian(unsigned char *out, std::uint64_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i) {
        out[i] = static_cast<unsigned char>(value >> (8 * i));
    }
}

std::uint64_t GetLittleEndian(const unsigned char *in, int bytes)
{
    std::uint64_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) {
        value = (value << 8) | in[i];
    }
    return value;
}

void WriteHeader(unsigned char *header, const KdfParams &params)
{
    std::memcpy(header, magic, sizeof(magic));
    PutLittleEndian(header + 8, formatVersion, 4);
    PutLittleEndian(header + 12, params.opsLimit, 4);
    PutLittleEndian(header + 16, params.memLimit, 8);
    std::memcpy(header + saltOffset, params.salt.data(), params.salt.size());
    randombytes_buf(header + nonceOffset, headerSize - nonceOffset);
}

// The header's parameters when they are within bounds; nothing in it is trusted beyond that until decryption.
std::optional<KdfParams> ReadHeader(const unsigned char *header)
{
    KdfParams params;
    params.opsLimit = static_cast<std::uint32_t>(GetLittleEndian(header + 12, 4));
    params.memLimit = GetLittleEndian(header + 16, 8);
    std::memcpy(params.salt.data(), header + saltOffset, params.salt.size());
    bool valid = std::memcmp(header, magic, sizeof(magic)) == 0 && GetLittleEndian(header + 8, 4) == formatVersion &&
                 params.opsLimit >= crypto_pwhash_OPSLIMIT_MIN && params.opsLimit <= maxOpsLimit &&
                 params.memLimit >= crypto_pwhash_MEMLIMIT_MIN && params.memLimit <= maxMemLimit;
    return valid ? std::optional(params) : std::nullopt;
}

// An open file descriptor, closed when it goes. Opened without blocking, so that a FIFO in a file's place cannot hold
// the program; Size refuses anything but a regular file.
class OpenFile
{
public:
    explicit OpenFile(const std::string &path) : fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~OpenFile()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    // The size of a regular file the engine reads; nothing for anything else or when it can't be told, and then
    // tooLarge tells a regular file past the engine's limit apart.
    std::optional<std::size_t> Size(bool &tooLarge) const
    {
        struct stat info
        {
        };
        tooLarge = false;
        if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            return std::nullopt;
        }
        if (info.st_size > RecordDb::maxFileSize) {
            tooLarge = true;
            return std::nullopt;
        }
        return static_cast<std::size_t>(info.st_size);
    }

    // Reads count bytes; false on an error or an early end.
    bool ReadFully(void *into, std::size_t count) const { return ReadExactly(fd, into, count); }

private:
    int fd;
};

// The decrypted payload of the file; failure tells why there is none.
std::optional<Payload> ReadPayload(const std::string &path, const std::string &password, FileKey &key,
                                   RecordFile::ReadFailure &failure)
{
    using RecordFile::ReadFailure;
    constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    failure = ReadFailure::unreadable;
    const OpenFile file(path);
    bool tooLarge = false;
    const std::optional<std::size_t> size = file.Size(tooLarge);
    unsigned char header[headerSize] = {};
    if (!size || !file.ReadFully(header, std::min(*size, headerSize))) {
        failure = tooLarge ? ReadFailure::tooLarge : ReadFailure::unreadable;
        return std::nullopt;
    }
    failure = ReadFailure::rejected;
    if (*size < headerSize + tagSize || !EnsureSodium()) {
        return std::nullopt;
    }
    auto params = ReadHeader(header);
    if (!params) {
        return std::nullopt;
    }
    // The key before the rest of the file, so that the file's bytes are not resident beside Argon2id's memory.
    auto derived = KeyCache::Derive(path, password, *params);
    if (!derived) {
        return std::nullopt;
    }
    // Read into a buffer of the file's size and decrypted in place: no second copy of tens of megabytes, and only one
    // buffer to wipe.
    SecretBuffer bytes;
    bytes.Resize(*size);
    auto *data = reinterpret_cast<unsigned char *>(bytes.Data());
    std::memcpy(data, header, headerSize);
    if (!file.ReadFully(data + headerSize, *size - headerSize)) {
        failure = ReadFailure::unreadable;
        return std::nullopt;
    }
    unsigned long long payloadSize = 0;
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(data + headerSize, &payloadSize, nullptr, data + headerSize,
                                                   *size - headerSize, data, headerSize, data + nonceOffset,
                                                   derived->Data()) != 0) {
        return std::nullopt;
    }
    key = FileKey{*params, std::move(derived)};
    failure = ReadFailure::none;
    return Payload{std::move(bytes), headerSize, static_cast<std::size_t>(payloadSize)};
}

// Fills the header, encrypts the payload where it lies and puts the authentication tag in tag.
void SealInPlace(const FileKey &key, unsigned char *header, unsigned char *payload, std::size_t size,
                 unsigned char *tag)
{
    WriteHeader(header, key.params);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(payload, tag, nullptr, payload, size, header, headerSize,
                                                        nullptr, header + nonceOffset, key.key->Data());
}

} // namespace

namespace RecordFile {

void SetKdfLimits(unsigned long long opsLimit, std::size_t memLimit)
{
    kdfOpsLimit = opsLimit;
    kdfMemLimit = memLimit;
    maxOpsLimit = opsLimit;
    maxMemLimit = memLimit;
}

std::optional<FileKey> NewKey(const std::string &path, const std::string &password)
{
    if (!EnsureSodium()) {
        return std::nullopt;
    }
    FileKey made;
    randombytes_buf(made.params.salt.data(), made.params.salt.size());
    made.params.opsLimit = static_cast<std::uint32_t>(kdfOpsLimit);
    made.params.memLimit = kdfMemLimit;
    made.key = KeyCache::Derive(path, password, made.params);
    return made.key ? std::optional(std::move(made)) : std::nullopt;
}

std::optional<Payload> Read(const std::string &path, const std::string &password, FileKey &key, ReadFailure *failure)
{
    ReadFailure why = ReadFailure::unreadable;
    auto payload = ReadPayload(path, password, key, why);
    if (failure != nullptr) {
        *failure = why;
    }
    return payload;
}

QByteArray Seal(const FileKey &key, std::string_view payload)
{
    constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    QByteArray bytes(static_cast<qsizetype>(headerSize + payload.size() + tagSize), Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(bytes.data());
    std::memcpy(out + headerSize, payload.data(), payload.size());
    SealInPlace(key, out, out + headerSize, payload.size(), out + headerSize + payload.size());
    return bytes;
}

bool Write(const std::string &path, const FileKey &key, char *payload, std::size_t size)
{
    if (!key.key || !EnsureSodium()) {
        return false;
    }
    unsigned char header[headerSize];
    unsigned char tag[crypto_aead_xchacha20poly1305_ietf_ABYTES];
    SealInPlace(key, header, reinterpret_cast<unsigned char *>(payload), size, tag);
    return WriteFileAtomically(path, {std::string_view(reinterpret_cast<const char *>(header), sizeof(header)),
                                      std::string_view(payload, size),
                                      std::string_view(reinterpret_cast<const char *>(tag), sizeof(tag))});
}

} // namespace RecordFile
