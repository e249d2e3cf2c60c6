#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds (default 5).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
seconds="${1:-5}"

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVODIVIV_FUZZ=ON -DVODIVIV_TESTS=OFF -DVODIVIV_BENCH=OFF > /dev/null
cmake --build build-fuzz -j "$(nproc)"

shopt -s nullglob
ran=0
for target in build-fuzz/fuzz/fuzz_*; do
    [ -f "$target" ] && [ -x "$target" ] || continue
    name="$(basename "$target")"
    corpus="build-fuzz/corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    [ -d "fuzz/seeds/${name#fuzz_}" ] && seeds=("fuzz/seeds/${name#fuzz_}")
    echo "fuzzing $name for ${seconds}s"
    "$target" -max_total_time="$seconds" -print_final_stats=1 "$corpus" "${seeds[@]}" 2>&1 \
        | grep -E 'stat::number_of_executed_units|ERROR|SUMMARY' || true
    # libFuzzer leaves crash-* files behind when it finds something; fail the run on them.
    if compgen -G "crash-*" > /dev/null || compgen -G "leak-*" > /dev/null || compgen -G "timeout-*" > /dev/null; then
        echo "fuzzer $name found a failure"; ls crash-* leak-* timeout-* 2>/dev/null; exit 1
    fi
    ran=$((ran + 1))
done
echo "fuzz targets run: $ran"
