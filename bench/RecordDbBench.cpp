// The record engine's own steps at 1,000, 10,000 and 100,000 records: an open with a read of every field, the closing
// write, the writes and close of a save, and the key derivation. Their floors, the same steps on the bare libraries,
// are in bench_RecordDbFloor; compare the two runs. The program's own load and save, with what they do around the
// engine, are bench_SignIn's BM_LoadRecordRows and BM_SaveRecordRows.
//
// Except BM_KeyDerivation, every benchmark here runs on a file made with the cheap test key setting (Argon2id at
// opslimit 1 and 8 KiB) whose key is in the key cache before the clock starts, so that no derivation is timed; the
// file was written just before, so it is in the page cache, and the engine keeps its buffers from one pass to the
// next, as in a session.
//
// Run: build/bench/bench_RecordDb --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "BenchSupport.h"
#include "RecordBenchData.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

using namespace RecordBench;

// The second half of the engine's part of a save: every field of every record written by name into the open,
// emptied database, and the close that writes the file. The open and the emptying (marking every record deleted and
// purging them) run before, with the clock stopped; the lock and checks of the program's save are not here at all
// (bench_SignIn's BM_SaveRecordRows times the whole save). Weighed against bench_RecordDbFloor's
// BM_SqliteInsertAndSave.
void BM_WriteAndClose(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, 0);
    for (auto _ : state) {
        state.PauseTiming();
        RecordDb::Open(file.path, "");
        RecordDb::MarkAllDeleted();
        RecordDb::Purge();
        state.ResumeTiming();
        FillRecords(count, file.fields);
        if (!RecordDb::Close(file.path)) {
            state.SkipWithError("close failed");
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// The closing write of a save alone: the records are in the engine already; it builds the image, encrypts it and
// replaces the file. Its floor is bench_RecordDbFloor's BM_FloorSave.
void BM_Close(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, count);
    std::int64_t round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A value the record did not hold, so that the close writes.
        if (!RecordDb::Open(file.path, "") || !RecordDb::WriteField(1, std::to_string(++round))) {
            state.SkipWithError("open failed");
            break;
        }
        state.ResumeTiming();
        if (!RecordDb::Close(file.path)) {
            state.SkipWithError("close failed");
        }
    }
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// The engine's open, then every field of every record read by number, moving on record by record, as a caller that
// opens a file reads it (the program's load of the records reads through RecordDb::ReadRecords instead, timed by
// bench_SignIn's BM_LoadRecordRows). Its floor is bench_RecordDbFloor's BM_FloorOpenAndReadAll.
void BM_OpenAndReadAll(benchmark::State &state)
{
    const int count = static_cast<int>(state.range(0));
    BenchFile file;
    MakeFile(file, count);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        if (!RecordDb::Open(file.path, "")) {
            state.SkipWithError("open failed");
            break;
        }
        const int records = RecordDb::RecordCount();
        for (int r = 0; r < records; ++r) {
            if (r > 0) {
                RecordDb::Next();
            }
            for (int f = 1; f <= fieldCount; ++f) {
                std::string value = RecordDb::ReadField(f);
                bytes += static_cast<std::int64_t>(value.size());
                benchmark::DoNotOptimize(value);
            }
        }
        RecordDb::Close(file.path);
    }
    benchmark::DoNotOptimize(bytes);
    state.SetComplexityN(count);
    state.SetItemsProcessed(state.iterations() * count);
}

// One Argon2id derivation at the program's own setting, the one its files get (opslimit 3, memlimit 64 MiB); a fresh
// salt each time, so that the key cache never answers.
void BM_KeyDerivation(benchmark::State &state)
{
    KdfParams params;
    params.opsLimit = 3;
    params.memLimit = 64U << 20;
    static std::uint64_t round = 0; // across repetitions too
    for (auto _ : state) {
        ++round;
        for (std::size_t i = 0; i < sizeof(round); ++i) {
            params.salt[i] = static_cast<unsigned char>(round >> (8 * i));
        }
        if (!KeyCache::Derive("bench", "password", params)) {
            state.SkipWithError("derivation failed");
        }
    }
}

} // namespace

BENCHMARK(BM_OpenAndReadAll)->Apply(Sizes);
BENCHMARK(BM_Close)->Apply(Sizes);
BENCHMARK(BM_WriteAndClose)->Apply(Sizes);
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

// A failed check fails the program, which BENCHMARK_MAIN does not do.
int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
