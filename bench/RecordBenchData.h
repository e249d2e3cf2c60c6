#pragma once

// What the record benchmarks share: the records of an account, a file of them, the sizes measured.
//
// Keys are derived with a cheap Argon2id setting (opslimit 1, memlimit 8 KiB) and once, outside the timed loops,
// as the key cache makes it in a session: at the program's setting a derivation alone takes longer than a whole
// load of 100,000 records and would hide the rest. The derivation at that setting has its own benchmark.

#include "platform/recorddb/RecordDb.h"
#include "text/Encoding.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <string>
#include <vector>

namespace RecordBench {

constexpr int fieldCount = 8;

// The eight text fields of an account's records with the widths the program gives them.
inline std::vector<FieldInf> RecordFields()
{
    const char *names[] = {"账号类别", "账号",          "密码",          "绑定手机号",
                           "绑定邮箱", "账号信息备注1", "账号信息备注2", "网址"};
    const int widths[] = {30, 20, 30, 100, 100, 100, 100, 100};
    std::vector<FieldInf> fields;
    for (int i = 0; i < fieldCount; ++i) {
        fields.push_back({ConvertUtf8ToGbk(names[i]), 10, widths[i]});
    }
    return fields;
}

// Values of the lengths real entries have: Chinese and ASCII mixed, some notes empty.
inline std::vector<std::string> RecordValues(int i)
{
    const std::string categories[] = {Gbk("腾讯QQ"),   Gbk("淘宝"),     Gbk("百度网盘"), "Steam",
                                      Gbk("招商银行"), Gbk("网易邮箱"), "GitHub",        Gbk("网络游戏")};
    const std::string notes[] = {Gbk("实名认证已完成，绑定了手机和邮箱"), Gbk("密保问题：小学名字"), "",
                                 Gbk("主账号，二〇二三年注册")};
    const std::string n = std::to_string(i);
    return {categories[i % 8],
            (i % 3 == 0 ? "zhang.san" : "user") + n,
            "Xk9#p" + n + "vQ2!",
            "138" + std::to_string(10000000 + i),
            "zhangsan" + n + "@example.com",
            notes[i % 4],
            i % 5 == 0 ? std::string() : Gbk("张三的备用账号") + n,
            "https://www.example.com/account/login?from=" + n};
}

struct BenchFile
{
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/bench.edb";
    std::vector<FieldInf> fields = RecordFields();
};

inline void FillRecords(int count, const std::vector<FieldInf> &fields)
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
inline void MakeFile(const BenchFile &file, int count)
{
    RecordDb::SetKdfLimitsForTesting(1, 8192);
    RecordDb::Create(file.path, file.fields);
    RecordDb::Open(file.path, "");
    FillRecords(count, file.fields);
    RecordDb::Close(file.path);
}

inline void Sizes(benchmark::internal::Benchmark *bench)
{
    bench->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace RecordBench
