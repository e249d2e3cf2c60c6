// The floor of the record engine: its load and save done with the bare libraries (POSIX file calls, libsodium,
// SQLite) on the same records and the same file, so that what the engine adds on top of them shows. SQLite runs on
// its own allocator here: the engine's, which wipes every block it frees, is never installed in this program. Like
// the engine, the floor keeps its buffers from one pass to the next, so that neither measures the kernel's first
// touch of fresh pages. BM_FloorOpenAndReadAll bounds bench_RecordDb's BM_OpenAndReadAll, BM_FloorSave its BM_Close.
// As there, every file is made with the cheap test key setting (Argon2id at opslimit 1 and 8 KiB), its key is taken
// from the key cache before the clock starts (no derivation is timed), and the file is in the page cache.
//
// Run: build/bench/bench_RecordDbFloor --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"
#include "RecordBenchData.h"
#include "platform/recorddb/RecordFile.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sodium.h>
#include <sqlite3.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using namespace RecordBench;
using RecordFile::headerSize;
using RecordFile::nonceOffset;
constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;

// The file's key, as the engine derived it (from the cache, without a derivation).
std::shared_ptr<const SecureKey> FileKeyOf(const std::string &path)
{
    FileKey key;
    auto payload = RecordFile::Read(path, "", key);
    return payload ? key.key : nullptr;
}

// Every value of every record through one SELECT; the sum of their sizes, or -1 when SQLite fails.
std::int64_t SelectEveryValue(sqlite3 *db)
{
    sqlite3_stmt *fields = nullptr;
    sqlite3_stmt *records = nullptr;
    std::int64_t bytes = 0;
    if (sqlite3_prepare_v2(db, "SELECT name, width FROM fields ORDER BY no", -1, &fields, nullptr) == SQLITE_OK) {
        while (sqlite3_step(fields) == SQLITE_ROW) {
            bytes += sqlite3_column_bytes(fields, 0);
        }
    }
    const char *select = "SELECT deleted, f1, f2, f3, f4, f5, f6, f7, f8 FROM records ORDER BY no";
    if (sqlite3_prepare_v2(db, select, -1, &records, nullptr) != SQLITE_OK) {
        bytes = -1;
    }
    while (bytes >= 0 && sqlite3_step(records) == SQLITE_ROW) {
        bytes += sqlite3_column_int(records, 0);
        for (int column = 1; column <= fieldCount; ++column) {
            benchmark::DoNotOptimize(sqlite3_column_blob(records, column));
            bytes += sqlite3_column_bytes(records, column);
        }
    }
    sqlite3_finalize(fields);
    sqlite3_finalize(records);
    return bytes;
}

// Read the file, decrypt it in place, hand the image to SQLite without a copy and select every value. Key cached, file
// in the page cache.
void BM_FloorOpenAndReadAll(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, count);
    const auto key = FileKeyOf(file.path);
    if (!key) {
        state.SkipWithError("no key");
        return;
    }
    std::int64_t bytes = 0;
    std::vector<unsigned char> data;
    for (auto _ : state) {
        // The buffer keeps its memory from one pass to the next, as the engine's buffers do: a fresh one each pass
        // would measure the kernel's first touch of its pages instead of the load.
        const std::optional<std::size_t> imageSize =
            ReadWholeFile(file.path, data) ? DecryptRecordFileInPlace(data, *key) : std::nullopt;
        if (!imageSize) {
            state.SkipWithError("decryption failed");
            break;
        }
        sqlite3 *db = nullptr;
        sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr);
        const auto length = static_cast<sqlite3_int64>(*imageSize);
        // Pages read where they lie, not copied into SQLite's page cache.
        if (sqlite3_deserialize(db, "main", data.data() + headerSize, length, length, SQLITE_DESERIALIZE_READONLY) !=
                SQLITE_OK ||
            sqlite3_exec(db, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr) != SQLITE_OK) {
            state.SkipWithError("deserialize failed");
        }
        const std::int64_t read = SelectEveryValue(db);
        sqlite3_close(db);
        if (read < 0) {
            state.SkipWithError("select failed");
            break;
        }
        bytes += read;
    }
    benchmark::DoNotOptimize(bytes);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// Write and sync an unnamed file in the folder, name it, rename it over the old file and sync the folder: the least a
// save that must not lose the old file can do (an unnamed file's sync has no folder entry to commit).
bool WriteFileSafely(const std::string &path, const unsigned char *header, const unsigned char *image, std::size_t size,
                     const unsigned char *tag)
{
    const std::string folder = path.substr(0, path.rfind('/'));
    const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        return false;
    }
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    const std::string temporary = path + ".saving";
    bool ok = ::write(fd, header, headerSize) == static_cast<ssize_t>(headerSize) &&
              ::write(fd, image, size) == static_cast<ssize_t>(size) &&
              ::write(fd, tag, tagSize) == static_cast<ssize_t>(tagSize) && ::fsync(fd) == 0 &&
              ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temporary.c_str(), AT_SYMLINK_FOLLOW) == 0;
    ok = ::close(fd) == 0 && ok && ::rename(temporary.c_str(), path.c_str()) == 0;
    const int folderFd = ok ? ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    ok = folderFd >= 0 && ::fsync(folderFd) == 0;
    if (folderFd >= 0) {
        ::close(folderFd);
    }
    return ok;
}

// Encrypt the database's image, where SQLite keeps it, into out (which keeps its memory from one save to the next,
// as the engine's buffers do) and write the file; false when a step fails.
bool SaveDatabase(sqlite3 *db, const std::string &path, const SecureKey &key, std::vector<unsigned char> &out)
{
    sqlite3_int64 size = 0;
    const unsigned char *image = sqlite3_serialize(db, "main", &size, SQLITE_SERIALIZE_NOCOPY);
    if (!image) {
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    unsigned char header[headerSize] = {};
    unsigned char tag[tagSize];
    randombytes_buf(header + nonceOffset, headerSize - nonceOffset);
    crypto_aead_xchacha20poly1305_ietf_encrypt_detached(out.data(), tag, nullptr, image, out.size(), header, headerSize,
                                                        nullptr, header + nonceOffset, key.Data());
    return WriteFileSafely(path, header, out.data(), out.size(), tag);
}

// A fresh in-memory database of the engine's tables, every value inserted; nullptr when SQLite fails.
sqlite3 *InsertEveryValue(const std::vector<std::string> &values, const std::vector<FieldInf> &fields)
{
    sqlite3 *db = nullptr;
    sqlite3_stmt *insert = nullptr;
    const char *schema =
        "PRAGMA journal_mode=OFF; CREATE TABLE fields(no INTEGER PRIMARY KEY, name BLOB NOT NULL, type INTEGER NOT "
        "NULL, width INTEGER NOT NULL); CREATE TABLE records(no INTEGER PRIMARY KEY, deleted INTEGER NOT NULL, f1 "
        "BLOB NOT NULL, f2 BLOB NOT NULL, f3 BLOB NOT NULL, f4 BLOB NOT NULL, f5 BLOB NOT NULL, f6 BLOB NOT NULL, f7 "
        "BLOB NOT NULL, f8 BLOB NOT NULL); BEGIN;";
    // An empty image handed to SQLite makes the database one whose pages lie in one block, which a save can encrypt
    // from where it lies.
    bool ok = sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
              sqlite3_deserialize(db, "main", nullptr, 0, 0,
                                  SQLITE_DESERIALIZE_RESIZEABLE | SQLITE_DESERIALIZE_FREEONCLOSE) == SQLITE_OK &&
              sqlite3_exec(db, schema, nullptr, nullptr, nullptr) == SQLITE_OK;
    for (std::size_t f = 0; ok && f < fields.size(); ++f) {
        const std::string sql = "INSERT INTO fields VALUES(" + std::to_string(f + 1) + ", '" + std::to_string(f) +
                                "', 10, " + std::to_string(fields[f].width) + ")";
        ok = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
    }
    ok = ok && sqlite3_prepare_v2(db, "INSERT INTO records VALUES(?, 0, ?, ?, ?, ?, ?, ?, ?, ?)", -1, &insert,
                                  nullptr) == SQLITE_OK;
    const std::size_t records = values.size() / fieldCount;
    for (std::size_t r = 0; ok && r < records; ++r) {
        sqlite3_bind_int64(insert, 1, static_cast<sqlite3_int64>(r + 1));
        for (int f = 0; f < fieldCount; ++f) {
            const std::string &value = values[r * fieldCount + static_cast<std::size_t>(f)];
            sqlite3_bind_blob(insert, f + 2, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        }
        ok = sqlite3_step(insert) == SQLITE_DONE && sqlite3_reset(insert) == SQLITE_OK;
    }
    sqlite3_finalize(insert);
    ok = ok && sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

std::vector<std::string> AllValues(int count)
{
    std::vector<std::string> all;
    for (int i = 0; i < count; ++i) {
        for (std::string &value : RecordValues(i)) {
            all.push_back(std::move(value));
        }
    }
    return all;
}

// Serialize, encrypt, write: the records are in an SQLite database already, as they are in the engine before its
// closing write. Key cached.
void BM_FloorSave(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, 0);
    const auto key = FileKeyOf(file.path);
    sqlite3 *db = InsertEveryValue(AllValues(count), file.fields);
    if (!key || !db) {
        state.SkipWithError("no key or no database");
        sqlite3_close(db);
        return;
    }
    std::vector<unsigned char> out;
    for (auto _ : state) {
        if (!SaveDatabase(db, file.path, *key, out)) {
            state.SkipWithError("save failed");
            break;
        }
    }
    sqlite3_close(db);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// The same with the values inserted first into a fresh database: a save through SQLite's own inserts, beside which
// bench_RecordDb's BM_WriteAndClose, whose closing write lays out the records' pages itself, can be weighed. Not a
// floor: the engine's way is the quicker one. Key cached.
void BM_SqliteInsertAndSave(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, 0);
    const auto key = FileKeyOf(file.path);
    const std::vector<std::string> values = AllValues(count);
    std::vector<unsigned char> out;
    for (auto _ : state) {
        sqlite3 *db = InsertEveryValue(values, file.fields);
        const bool saved = key && db && SaveDatabase(db, file.path, *key, out);
        sqlite3_close(db);
        if (!saved) {
            state.SkipWithError("save failed");
            break;
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

} // namespace

BENCHMARK(BM_FloorOpenAndReadAll)->Apply(Sizes);
BENCHMARK(BM_FloorSave)->Apply(Sizes);
BENCHMARK(BM_SqliteInsertAndSave)->Apply(Sizes);

int main(int argc, char **argv)
{
    // Before the engine's first database: SQLite then keeps its own allocator, as a bare program has it.
    if (sqlite3_initialize() != SQLITE_OK) {
        return 1;
    }
    return RunBenchmarks(argc, argv);
}
