// Reading and writing one key of the settings file, at 2 KB, 20 KB and 200 KB, for an ordinary file and for two
// crafted lines that once made the reader slow down with the square of the line's length. The settings file has no
// key; it lives in /dev/shm where there is one (see BenchFolderTemplate), otherwise in the temporary folder, where it
// stays in the page cache.
#include "BenchSupport.h"
#include "platform/profile/Profile.h"

#include <QDir>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

enum class Shape {
    Ordinary, // many sections of short key lines, the key asked for in the last one
    Brackets, // one line of a "[" and many "]" before the key's section
    Equals,   // one key line of a long key and many "=" in the key's section, before the key
};

const std::string Section = "a";
const std::string Key = "k";

// A file of about size bytes of the given shape, holding Key in Section.
std::string BenchFile(Shape shape, std::size_t size)
{
    const std::string tail = "[" + Section + "]\r\n" + Key + "=value\r\n";
    const std::size_t fill = size > tail.size() ? size - tail.size() : 0;
    switch (shape) {
    case Shape::Ordinary: {
        std::string text;
        for (int i = 0; text.size() + tail.size() < size; ++i) {
            const std::string n = std::to_string(i);
            text += "[section" + n + "]\r\nname" + n + "=value " + n + "\r\nflag" + n + "=1\r\n";
        }
        return text + tail;
    }
    case Shape::Brackets:
        return "[" + std::string(fill, ']') + "\r\n" + tail;
    case Shape::Equals:
        return "[" + Section + "]\r\n" + std::string(fill / 2, 'x') + std::string(fill - fill / 2, '=') + "\r\n" + Key +
               "=value\r\n";
    }
    return tail;
}

// The files live in memory where the system offers it, so that the figures show the reader and the writer rather
// than the disk's flush.
QString BenchFolderTemplate()
{
    return QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/vodiviv-profile-bench-XXXXXX")
                                     : QDir::tempPath() + QStringLiteral("/vodiviv-profile-bench-XXXXXX");
}

struct BenchIni
{
    QTemporaryDir dir{BenchFolderTemplate()};
    std::string path = dir.filePath(QStringLiteral("bench.ini")).toStdString();
    std::size_t bytes = 0;

    BenchIni(Shape shape, std::size_t size)
    {
        const std::string content = BenchFile(shape, size);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(content.data(), static_cast<std::streamsize>(content.size()));
        if (!dir.isValid() || !out.flush()) {
            std::abort();
        }
        bytes = content.size();
    }
};

void BM_ProfileRead(benchmark::State &state, Shape shape)
{
    const BenchIni ini(shape, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::string value = Profile::Read(ini.path, Section, Key);
        if (value != "value") {
            state.SkipWithError("the key did not read back");
            break;
        }
        benchmark::DoNotOptimize(value.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ini.bytes));
    state.SetComplexityN(state.range(0));
}

void BM_ProfileWrite(benchmark::State &state, Shape shape)
{
    const BenchIni ini(shape, static_cast<std::size_t>(state.range(0)));
    bool odd = false;
    for (auto _ : state) {
        // Alternate values of one length, so that every write really replaces the file and its size stays put.
        odd = !odd;
        if (!Profile::Write(ini.path, Section, Key, odd ? "value1" : "value2")) {
            state.SkipWithError("the write failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(ini.bytes));
    state.SetComplexityN(state.range(0));
}

void FileSizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(2 * 1024)->Arg(20 * 1024)->Arg(200 * 1024)->Unit(benchmark::kMicrosecond)->Complexity();
}

BENCHMARK_CAPTURE(BM_ProfileRead, ordinary, Shape::Ordinary)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ProfileRead, brackets, Shape::Brackets)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ProfileRead, equals, Shape::Equals)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ProfileWrite, ordinary, Shape::Ordinary)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ProfileWrite, brackets, Shape::Brackets)->Apply(FileSizes);
BENCHMARK_CAPTURE(BM_ProfileWrite, equals, Shape::Equals)->Apply(FileSizes);

} // namespace

// A failed check fails the program, which BENCHMARK_MAIN does not do.
int main(int argc, char **argv)
{
    return RunBenchmarks(argc, argv);
}
