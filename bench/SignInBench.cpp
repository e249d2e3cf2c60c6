// Start to the sign-in window, sign-in to the filled table, the load and the save of the records, in this process, on a
// folder made for each figure. Every folder is made with the program's own key settings: the accounts file DL.edb and
// the records file under Argon2id at opslimit 3 and 64 MiB, the sign-in password hashed at libsodium's interactive
// setting (opslimit 2, 64 MiB). It was written just before it is timed, so its files are in the page cache.
//
// Run: build/bench/bench_SignIn --benchmark_repetitions=3 --benchmark_report_aggregates_only=true
#include "BenchSupport.h"
#include "accounts/SignInWindow.h"
#include "app/Program.h"
#include "app/ProgramEntry.h"
#include "core/AccountsDatabase.h"
#include "core/AppState.h"
#include "core/Paths.h"
#include "core/RecordsStore.h"
#include "platform/kit/KitEditBox.h"
#include "platform/kit/KitTable.h"
#include "platform/kit/KitTestSeam.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"
#include "platform/recorddb/RecordFile.h"
#include "platform/recorddb/SecretBuffer.h"
#include "platform/system/RecordingServices.h"
#include "records/MainWindow.h"
#include "records/RecordsTable.h"
#include "text/Encoding.h"

#include <QApplication>
#include <QTemporaryDir>
#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <malloc.h>
#include <memory>
#include <optional>
#include <sodium.h>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

// A program folder with the account "alice" / "secret1" and a records database of the given size.
struct PreparedFolder
{
    QTemporaryDir dir;
    RecordingServices services;
    AppState state;
    Program program{state, [] {}};

    explicit PreparedFolder(int records)
    {
        state.programFolder = dir.path().toStdString();
        state.executablePath = state.programFolder + "/Vodiviv";
        state.services = &services;
        FirstRunSetup(state);
        RegisterAccount(state, "alice", "secret1");
        state.signedIn.account = "alice";
        state.signedIn.passwordPrefix = "secret1";
        FillSignedInRecords(state, records);
    }

    void CloseWindows()
    {
        DeleteRemainingWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// The resident memory now and its high-water mark since the last ResetPeakResident, from /proc/self/status.
struct Resident
{
    double nowMB = 0;
    double peakMB = 0;
};

Resident ResidentNow()
{
    Resident resident;
    FILE *status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = 0;
    while (status && std::fgets(line, sizeof(line), status)) {
        if (std::sscanf(line, "VmRSS: %ld kB", &kib) == 1) {
            resident.nowMB = static_cast<double>(kib) / 1024.0;
        } else if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) {
            resident.peakMB = static_cast<double>(kib) / 1024.0;
        }
    }
    if (status) {
        std::fclose(status);
    }
    return resident;
}

// False when the high-water mark could not be reset: it would then be the process's whole life's, not the measured
// step's.
bool ResetPeakResident()
{
    FILE *clear = std::fopen("/proc/self/clear_refs", "w");
    if (!clear) {
        return false;
    }
    const bool written = std::fputs("5", clear) >= 0;
    return std::fclose(clear) == 0 && written;
}

void RecordSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
}

// Notes when the window it watches has been painted: the moment the first event after its first paint reaches it
// (the paint itself reaches its children after it, so the paint event alone would stop the clock too soon).
class FirstPaint : public QObject
{
public:
    bool painted = false;
    std::optional<std::chrono::steady_clock::time_point> done;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (painted && !done && event->type() != QEvent::Paint) {
            done = std::chrono::steady_clock::now();
        }
        painted = painted || event->type() == QEvent::Paint;
        return QObject::eventFilter(watched, event);
    }
};

// What a user waits for at each start: from the program's start to the sign-in window painted. Every start begins
// with no key cached, as a new process does, so that a key derived before the window is drawn would be timed too
// (none is: DL.edb's is derived after the first paint, and BM_StartToSignInReady times it).
void BM_StartToSignInWindow(benchmark::State &bench)
{
    PreparedFolder folder(0);
    for (auto _ : bench) {
        RecordDb::ForgetKeys();
        FirstPaint paint;
        const auto start = std::chrono::steady_clock::now();
        folder.program.Start();
        QWidget *window = folder.program.Window(WindowId::SignIn);
        window->installEventFilter(&paint);
        // Something reaches the window after its paint at the latest when it is closed.
        for (int round = 0; round < 1000 && !paint.done; ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        folder.CloseWindows();
        if (!paint.done) {
            bench.SkipWithError("the window was never painted");
            break;
        }
        bench.SetIterationTime(std::chrono::duration<double>(*paint.done - start).count());
    }
}
BENCHMARK(BM_StartToSignInWindow)->Unit(benchmark::kMillisecond)->UseManualTime();

// From the start until a sign-in may begin: the window drawn and the check of DL.edb answered, with no key cached as
// in a new process (one Argon2id run, DL.edb's key).
void BM_StartToSignInReady(benchmark::State &bench)
{
    PreparedFolder folder(0);
    for (auto _ : bench) {
        bench.PauseTiming();
        RecordDb::ForgetKeys();
        bench.ResumeTiming();
        folder.program.Start();
        auto *window = static_cast<SignInWindow *>(folder.program.Window(WindowId::SignIn));
        for (int round = 0; round < 1000 && !window->AccountsCheckAnswered(); ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!window->AccountsCheckAnswered()) {
            bench.SkipWithError("the check never answered");
            break;
        }
        bench.PauseTiming();
        folder.CloseWindows();
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_StartToSignInReady)->Unit(benchmark::kMillisecond);

// What a user waits for from the sign-in click to every row in the table: two Argon2id runs (the check of the sign-in
// password against its hash, and the records file's key, which is derived afresh: the keys are forgotten before each
// sign-in, as a new process has none), the main window's 500 ms pause, the load and the filling of the table. The
// window is up and its check of DL.edb answered before the click, as when a user signs in: that check's derivation
// (BM_StartToSignInReady) is made with the clock stopped and leaves DL.edb's key cached for the sign-in. The counter
// file_keys is the number of file keys derived with the clock running, each time 1; sign_in_peak_MB is the resident
// memory the sign-in added at its most (the derivations' 64 MiB one after the other, the load, the main window and
// its table): this benchmark's own, not this process's since its start.
void BM_SignInToFilledTable(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    int fileKeys = 0;
    double peakMB = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        RecordDb::ForgetKeys();
        folder.program.Start();
        auto *signIn = static_cast<SignInWindow *>(folder.program.Window(WindowId::SignIn));
        for (int round = 0; round < 1000 && !signIn->AccountsCheckAnswered(); ++round) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::accountBox))->SetText("alice");
        signIn->findChild<KitEditBox *>(QString::fromUtf8(SignInWindowNames::passwordBox))->SetText("secret1");
        const int derivedBefore = KeyCache::DerivationCount();
        if (!ResetPeakResident()) {
            bench.SkipWithError("the resident high-water mark cannot be reset");
            break;
        }
        const Resident before = ResidentNow();
        bench.ResumeTiming();
        signIn->SignIn();
        auto *main = static_cast<MainWindow *>(folder.program.Window(WindowId::Main));
        QCoreApplication::processEvents();
        bench.PauseTiming();
        peakMB = std::max(peakMB, ResidentNow().peakMB - before.nowMB);
        fileKeys = KeyCache::DerivationCount() - derivedBefore;
        if (!main || main->Table()->RowCount() != records) {
            bench.SkipWithError("the table was not filled");
            break;
        }
        if (fileKeys != 1) {
            bench.SkipWithError("the records file's key was not derived once");
            break;
        }
        folder.CloseWindows();
        bench.ResumeTiming();
    }
    bench.counters["file_keys"] = fileKeys;
    bench.counters["sign_in_peak_MB"] = peakMB;
}
BENCHMARK(BM_SignInToFilledTable)->Apply(RecordSizes)->Iterations(3);

// Each load (and each pass of its floor, and each save) starts as the first one of a process does: the engine keeps no
// block of an earlier one and the allocator's free pages have gone back to the system, so that each counts the pages
// it needs, not those an earlier one left.
void StartOnFreshMemory()
{
    SecretBuffer::ReleaseSpares();
    malloc_trim(0);
}

// The program's load of the records, LoadRecordRows as the main window runs it at sign-in: the file read, decrypted
// and turned into rows, with the records file's key cached (as the sign-in has derived it). The counters are the
// resident memory the load added at its most (load_peak_MB, the rows it returns included) and what stays of it while
// the rows are held (rows_MB). Its floor is BM_LoadRecordRowsFloor.
void BM_LoadRecordRows(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    double peakMB = 0;
    double rowsMB = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        StartOnFreshMemory();
        if (!ResetPeakResident()) {
            bench.SkipWithError("the resident high-water mark cannot be reset");
            break;
        }
        const Resident before = ResidentNow();
        bench.ResumeTiming();
        RecordsLoad load = LoadRecordRows(folder.state, folder.state.signedIn);
        bench.PauseTiming();
        const Resident after = ResidentNow();
        peakMB = std::max(peakMB, after.peakMB - before.nowMB);
        rowsMB = std::max(rowsMB, after.nowMB - before.nowMB);
        if (load.rows.size() != static_cast<std::size_t>(records)) {
            bench.SkipWithError("the rows were not read");
            break;
        }
        load = {};
        bench.ResumeTiming();
    }
    bench.counters["load_peak_MB"] = peakMB;
    bench.counters["rows_MB"] = rowsMB;
}
BENCHMARK(BM_LoadRecordRows)->Apply(RecordSizes);

// Where a value lies in the decrypted bytes of a records file.
struct ValuePlace
{
    std::size_t offset = 0;
    std::size_t size = 0;
};

// An SQLite varint at p, which moves past it; false when it runs past end.
bool ReadVarint(const unsigned char *&p, const unsigned char *end, std::uint64_t &value)
{
    value = 0;
    for (int i = 0; i < 9 && p < end; ++i) {
        const unsigned char byte = *p++;
        if (i == 8) {
            value = (value << 8) | byte;
            return true;
        }
        value = (value << 7) | (byte & 0x7f);
        if ((byte & 0x80) == 0) {
            return true;
        }
    }
    return false;
}

std::size_t Get16(const unsigned char *p)
{
    return (std::size_t{p[0]} << 8) | p[1];
}

// The bytes a value of the serial type takes in a record's body.
std::size_t SerialSize(std::uint64_t type)
{
    static constexpr std::size_t small[] = {0, 1, 2, 3, 4, 6, 8, 8, 0, 0, 0, 0};
    return type < 12 ? small[type] : static_cast<std::size_t>((type - 12) / 2);
}

// Where each value of every record lies in a decrypted image (offsets counted from base), record after record, field
// after field: the cells of the records table read off the image's table leaf pages as SQLite's file format lays them
// out, the records being the rows of ten columns (the number, the deletion mark, the eight values). Nothing when a
// cell is not whole on its page or runs past it.
std::optional<std::vector<ValuePlace>> FindValuePlaces(const unsigned char *image, std::size_t size, std::size_t base)
{
    constexpr std::size_t columns = 2 + RecordRow::textCount;
    if (size < 100) {
        return std::nullopt;
    }
    const std::size_t pageSize = Get16(image + 16) == 1 ? 65536 : Get16(image + 16);
    const std::size_t usable = pageSize - image[20];
    std::vector<std::pair<std::uint64_t, std::array<ValuePlace, RecordRow::textCount>>> records;
    for (std::size_t start = 0; pageSize >= 512 && start + pageSize <= size; start += pageSize) {
        const unsigned char *page = image + start;
        const unsigned char *header = page + (start == 0 ? 100 : 0);
        if (header[0] != 0x0D) { // not a table leaf
            continue;
        }
        const unsigned char *end = page + usable;
        for (std::size_t cell = 0; cell < Get16(header + 3); ++cell) {
            const unsigned char *p = page + Get16(header + 8 + 2 * cell);
            std::uint64_t payload = 0;
            std::uint64_t rowid = 0;
            if (p >= end || !ReadVarint(p, end, payload) || !ReadVarint(p, end, rowid) || payload > usable - 35 ||
                static_cast<std::size_t>(end - p) < payload) {
                return std::nullopt;
            }
            const unsigned char *record = p;
            std::uint64_t headerSize = 0;
            if (!ReadVarint(p, end, headerSize)) {
                return std::nullopt;
            }
            const unsigned char *body = record + headerSize;
            std::vector<std::uint64_t> types;
            for (std::uint64_t type = 0; p < body && ReadVarint(p, body, type);) {
                types.push_back(type);
            }
            if (types.size() != columns) { // a row of the schema or of the field list
                continue;
            }
            auto &places = records.emplace_back(rowid, std::array<ValuePlace, RecordRow::textCount>{}).second;
            for (std::size_t column = 0; column < columns; ++column) {
                const std::size_t bytes = SerialSize(types[column]);
                if (column >= 2) {
                    places[column - 2] = {base + static_cast<std::size_t>(body - image), bytes};
                }
                body += bytes;
            }
            if (body > record + payload) {
                return std::nullopt;
            }
        }
    }
    std::sort(records.begin(), records.end(), [](const auto &a, const auto &b) { return a.first < b.first; });
    std::vector<ValuePlace> all;
    for (const auto &record : records) {
        all.insert(all.end(), record.second.begin(), record.second.end());
    }
    return all;
}

// The floor of BM_LoadRecordRows, measured the same way (the same file, its key cached, each pass on memory given back
// to the system): what no load can leave out. The file read whole, decrypted in place, every value copied into its row
// and the decrypted bytes wiped, as every decrypted block must be. Only the finding of the values in the image is left
// out: where each lies was found before the clock started, and checked against the rows the program's load gives. The
// floor's buffer is zero-filled before the read, which the engine's is not: a little more than it need do.
void BM_LoadRecordRowsFloor(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    const std::string path = RecordsDatabasePath(folder.state, folder.state.signedIn);
    FileKey key;
    RecordFile::Read(path, RecordsKey(folder.state.signedIn), key);
    std::vector<unsigned char> bytes;
    const std::optional<std::size_t> imageSize =
        key.key && ReadWholeFile(path, bytes) ? DecryptRecordFileInPlace(bytes, *key.key) : std::nullopt;
    const std::optional<std::vector<ValuePlace>> places =
        imageSize ? FindValuePlaces(bytes.data() + RecordFile::headerSize, *imageSize, RecordFile::headerSize)
                  : std::nullopt;
    std::vector<RecordRow> loaded = LoadRecordRows(folder.state, folder.state.signedIn).rows;
    bool found = places && loaded.size() == static_cast<std::size_t>(records) &&
                 places->size() == loaded.size() * RecordRow::textCount;
    for (std::size_t value = 0; found && value < places->size(); ++value) {
        const ValuePlace &place = (*places)[value];
        found = loaded[value / RecordRow::textCount].texts[value % RecordRow::textCount] ==
                std::string_view(reinterpret_cast<const char *>(bytes.data()) + place.offset, place.size);
    }
    sodium_memzero(bytes.data(), bytes.size());
    bytes = {};
    WipeRows(loaded);
    if (!found) {
        bench.SkipWithError("the values were not found where the load reads them");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        StartOnFreshMemory();
        bench.ResumeTiming();
        std::vector<RecordRow> rows;
        if (ReadWholeFile(path, bytes) && DecryptRecordFileInPlace(bytes, *key.key)) {
            const auto *text = reinterpret_cast<const char *>(bytes.data());
            rows.reserve(static_cast<std::size_t>(records));
            for (std::size_t value = 0; value < places->size(); value += RecordRow::textCount) {
                RecordRow &row = rows.emplace_back();
                for (std::size_t field = 0; field < RecordRow::textCount; ++field) {
                    const ValuePlace &place = (*places)[value + field];
                    row.texts[field].assign(text + place.offset, place.size);
                }
            }
        }
        sodium_memzero(bytes.data(), bytes.size());
        bytes = {};
        bench.PauseTiming();
        if (rows.size() != static_cast<std::size_t>(records)) {
            bench.SkipWithError("the file was not decrypted");
            break;
        }
        rows = {};
        bench.ResumeTiming();
    }
}
BENCHMARK(BM_LoadRecordRowsFloor)->Apply(RecordSizes);

// Whether the records file, read back by the engine under key, holds the rows and nothing else: as many records (those
// marked deleted counted too), each value in the field of its name.
bool FileHoldsRows(const std::string &path, const std::string &key, const std::vector<RecordRow> &rows)
{
    std::array<std::string, RecordRow::textCount> names;
    for (std::size_t field = 0; field < names.size(); ++field) {
        names[field] = ConvertUtf8ToGbk(RecordFields()[field].name);
    }
    if (!RecordDb::Open(path, key)) {
        return false;
    }
    bool same = RecordDb::RecordCount() == static_cast<int>(rows.size());
    for (std::size_t row = 0; same && row < rows.size(); ++row) {
        same = RecordDb::GoTo(static_cast<int>(row) + 1);
        for (std::size_t field = 0; same && field < names.size(); ++field) {
            same = RecordDb::ReadField(names[field]) == rows[row].texts[field];
        }
    }
    RecordDb::Discard(path);
    return same;
}

// The program's whole save, SaveRecordRows as the save command runs it once the user has confirmed: the widths
// checked, the records lock taken, the file opened, emptied and filled with the rows, and the close's write (the image
// built, encrypted, written to a temporary file and synced, renamed over the file, the folder synced). The records
// file's key is cached, as the sign-in has derived it, and each save starts as the first one after the sign-in does,
// with no block of an earlier one kept. The command's copy of the table's rows before it and their wipe after it are
// not timed. Every save really writes: the file is a new one afterwards; and once the saves are done, the file read
// back must hold the rows saved.
void BM_SaveRecordRows(benchmark::State &bench)
{
    const int records = static_cast<int>(bench.range(0));
    PreparedFolder folder(records);
    const std::string path = RecordsDatabasePath(folder.state, folder.state.signedIn);
    std::vector<RecordRow> rows = LoadRecordRows(folder.state, folder.state.signedIn).rows;
    if (rows.size() != static_cast<std::size_t>(records)) {
        bench.SkipWithError("the rows were not read");
        return;
    }
    for (auto _ : bench) {
        bench.PauseTiming();
        StartOnFreshMemory();
        struct stat before
        {
        };
        ::stat(path.c_str(), &before);
        bench.ResumeTiming();
        const RecordsSave save = SaveRecordRows(folder.state, folder.state.signedIn, rows);
        bench.PauseTiming();
        struct stat after
        {
        };
        if (save.status != RecordsSave::Status::Saved || ::stat(path.c_str(), &after) != 0 ||
            after.st_ino == before.st_ino) {
            bench.SkipWithError("the save did not write the file");
            break;
        }
        bench.ResumeTiming();
    }
    if (!bench.error_occurred() && !FileHoldsRows(path, RecordsKey(folder.state.signedIn), rows)) {
        bench.SkipWithError("the file read back does not hold the rows saved");
    }
    WipeRows(rows);
}
BENCHMARK(BM_SaveRecordRows)->Apply(RecordSizes);

} // namespace

int main(int argc, char **argv)
{
    UseOffscreenUnlessSet();
    QApplication app(argc, argv);
    KitTestSeam::Enable(); // boxes answer at once instead of waiting for a person
    return RunBenchmarks(argc, argv);
}
