// The record engine: load, save and key derivation at 1,000, 10,000 and 100,000 records. Its floor, the same steps
// on the bare libraries, is bench_RecordDbFloor; compare the two runs.
//
// Run: build/bench/bench_RecordDb --benchmark_repetitions=3 --benchmark_report_aggregates_only=true

#include "RecordBenchData.h"
#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>

namespace {

using namespace RecordBench;

// What a save does: open, empty the file, write every field of every record by name, close.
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
// replaces the file.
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

// What a load does: open, then every field of every record by number, moving on record by record.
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

// One Argon2id derivation at the limits new files get (opslimit 3, memlimit 64 MiB); a fresh salt each time so that
// the cache never answers.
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

BENCHMARK_MAIN();
