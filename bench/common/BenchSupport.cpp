/*
 * Provides the benchmarks' shared helpers: test rows and records files filled with numbered
 * entries, a default Qt platform, a benchmark runner whose exit status reflects errors, and
 * reading and decrypting a records file with the bare libraries. ReadWholeFile and
 * DecryptRecordFileInPlace are meant to run one after the other on the same buffer, so the
 * decrypted image ends up where the ciphertext was read. FillSignedInRecords drives RecordDb in
 * its open, append, write and close order.
 */
#include "BenchSupport.h"

#include "core/AppState.h"
#include "core/Paths.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/RecordFile.h"
#include "platform/recorddb/SecureKey.h"
#include "text/Encoding.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sodium.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

std::vector<RecordRow> BenchRows(int count, std::initializer_list<const char *> categories)
{
    const std::vector<const char *> names(categories);
    std::vector<RecordRow> rows(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        // The category cycles through the list, so with three categories entry 4 takes names[1].
        // The phone number's suffix is 1000 + i % 9000, always four digits, so entries 1 and 9001
        // share a phone number.
        rows[static_cast<std::size_t>(i)].texts = {ConvertUtf8ToGbk(names[static_cast<std::size_t>(i) % names.size()]),
                                                   "player" + n,
                                                   "Xk9#p" + n + "vQ2!",
                                                   "1380013" + std::to_string(1000 + i % 9000),
                                                   "player" + n + "@example.com",
                                                   Gbk("主账号，绑定了手机和邮箱"),
                                                   Gbk("张三的备用账号") + n,
                                                   "https://www.example.com/account/login?from=" + n};
    }
    return rows;
}

void UseOffscreenUnlessSet()
{
    // An exported platform is left as it is; only an unset variable becomes offscreen.
    if (!std::getenv("QT_QPA_PLATFORM")) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}

namespace {

// The display the command line asks for (console, JSON or CSV), noting whether a run ended in an error: a benchmark
// whose check fails (SkipWithError) fails its program, not only its line of the report.
class ErrorNotingReporter : public benchmark::BenchmarkReporter
{
public:
    bool ReportContext(const Context &context) override { return shown->ReportContext(context); }

    void ReportRuns(const std::vector<Run> &runs) override
    {
        // The flag is sticky: once any run in any batch reports an error, later batches cannot
        // clear it.
        failed = failed || std::any_of(runs.begin(), runs.end(), [](const Run &run) { return run.error_occurred; });
        shown->ReportRuns(runs);
    }

    void Finalize() override { shown->Finalize(); }

    bool Failed() const { return failed; }

private:
    // Made as RunSpecifiedBenchmarks makes its own display, which it then owns, as this does.
    std::unique_ptr<benchmark::BenchmarkReporter> shown{benchmark::CreateDefaultDisplayReporter()};
    bool failed = false;
};

} // namespace

int RunBenchmarks(int argc, char **argv)
{
    // Initialize removes the flags it recognises from argc and argv, so only unknown arguments
    // remain to be checked.
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ErrorNotingReporter reporter;
    // Our reporter is passed as the display reporter, so every run passes through ReportRuns
    // before it is shown.
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}

bool FillSignedInRecords(const AppState &state, int count)
{
    // The path and the key both come from state.signedIn, so the file opens under that account's
    // own key.
    const std::string path = RecordsDatabasePath(state, state.signedIn);
    if (!RecordDb::Open(path, RecordsKey(state.signedIn))) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        // Each WriteField goes to the row that was just appended, so fields 1 to 8 fill entry i.
        RecordDb::AppendBlank();
        const std::string n = std::to_string(i);
        RecordDb::WriteField(1, Gbk("邮箱") + n);
        RecordDb::WriteField(2, "user" + n);
        RecordDb::WriteField(3, "pw" + n);
        RecordDb::WriteField(4, "1380000" + n);
        RecordDb::WriteField(5, "user" + n + "@example.invalid");
        RecordDb::WriteField(6, Gbk("备注一") + n);
        RecordDb::WriteField(7, Gbk("备注二"));
        RecordDb::WriteField(8, "https://example.invalid/" + n);
    }
    // The result is whatever Close returns, even when every write before it ran.
    return RecordDb::Close(path);
}

bool ReadWholeFile(const std::string &path, std::vector<unsigned char> &bytes)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat info
    {
    };
    // One branch handles both a failed open and a failed fstat, and it closes the descriptor only
    // when it did open.
    if (fd < 0 || ::fstat(fd, &info) != 0) {
        if (fd >= 0) {
            ::close(fd);
        }
        return false;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // read may return fewer bytes than asked, so the loop continues. A return of 0 or -1 stops it
    // with done short of the size.
    while (done < bytes.size()) {
        const ssize_t got = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (got <= 0) {
            break;
        }
        done += static_cast<std::size_t>(got);
    }
    ::close(fd);
    // For example, a 100-byte file of which only 60 bytes are read returns false, with bytes still
    // sized to 100.
    return done == bytes.size();
}

std::optional<std::size_t> DecryptRecordFileInPlace(std::vector<unsigned char> &bytes, const SecureKey &key)
{
    using RecordFile::headerSize;
    using RecordFile::nonceOffset;
    constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
    unsigned long long imageSize = 0;
    // The output and the ciphertext share one address, both starting at headerSize, so the image
    // replaces the ciphertext in place. The whole header is the associated data, and its nonce
    // sits at nonceOffset. On success, imageSize is bytes.size() - headerSize - tagSize. A file of
    // exactly headerSize + tagSize bytes gives an image of size 0. The tag bytes stay at the end
    // of the vector.
    if (bytes.size() < headerSize + tagSize ||
        crypto_aead_xchacha20poly1305_ietf_decrypt(bytes.data() + headerSize, &imageSize, nullptr,
                                                   bytes.data() + headerSize, bytes.size() - headerSize, bytes.data(),
                                                   headerSize, bytes.data() + nonceOffset, key.Data()) != 0) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(imageSize);
}
