#include "platform/recorddb/KeyCache.h"
#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <string>
#include <vector>

// The records database of an account: eight text fields with the widths the main window uses, filled with values of
// the lengths real entries have. Keys are derived once outside the timed loops, as the key cache makes it in a
// session; the derivation alone has its own benchmark.
namespace {

std::vector<FieldInf> RecordFields()
{
    const char *names[] = {"账号类别", "账号", "密码", "绑定手机号", "绑定邮箱", "绑定身份证", "身份证姓名", "网址"};
    const int widths[] = {30, 20, 30, 100, 100, 100, 100, 100};
    std::vector<FieldInf> fields;
    for (int i = 0; i < 8; ++i) {
        fields.push_back({ConvertUtf8ToGbk(names[i]), 10, widths[i]});
    }
    return fields;
}

std::vector<std::string> RecordValues(int i)
{
    const std::string n = std::to_string(i);
    return {Gbk("网络游戏"),
            "player" + n,
            "Xk9#p" + n + "vQ2!",
            "1380013" + std::to_string(1000 + i % 9000),
            "player" + n + "@example.com",
            Gbk("主账号，绑定了手机和邮箱，二〇二三年注册"),
            Gbk("张三的备用账号") + n,
            "https://www.example.com/account/login?from=" + n};
}

struct BenchFile
{
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/bench.edb";
    std::vector<FieldInf> fields = RecordFields();
};

void FillRecords(int count, const std::vector<FieldInf> &fields)
{
    for (int i = 0; i < count; ++i) {
        RecordDb::AppendBlank();
        const auto values = RecordValues(i);
        for (std::size_t f = 0; f < fields.size(); ++f) {
            RecordDb::WriteField(fields[f].name, values[f]);
        }
    }
}

// A file of count records; its key is in the cache afterwards.
void MakeFile(const BenchFile &file, int count)
{
    RecordDb::Create(file.path, file.fields);
    RecordDb::Open(file.path, "");
    FillRecords(count, file.fields);
    RecordDb::Close(file.path);
}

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
            for (int f = 1; f <= 8; ++f) {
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

BENCHMARK(BM_WriteAndClose)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_OpenAndReadAll)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity();
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
