#!/usr/bin/env bash
# Builds the fuzz targets in the sanitizer build (see sanitizer-build.sh) and runs each for the given number of
# seconds (default 10). Fails on a fuzzer's non-zero exit and on any crash, leak, timeout or out-of-memory input it
# leaves. Corpora, artifacts, logs and the targets' temporary files stay in the build folder (build-san/fuzzing).
# Extra libFuzzer options of a target, one a line, come from fuzz/<Name>Fuzz.options.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/sanitizer-build.sh
seconds="${1:-10}"

ConfigureSanitizerBuild
mapfile -t targets < <(cd fuzz && ls -1 ./*Fuzz.cpp | sed 's|^\./\(.*\)Fuzz\.cpp$|fuzz_\1|')
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target in fuzz/"; exit 1; }
cmake --build "$san_build" -j "$jobs" --target "${targets[@]}"

work="$san_build/fuzzing"
failed=()
for name in "${targets[@]}"; do
    stem="${name#fuzz_}"
    corpus="$work/corpus/$stem"
    artifacts="$work/artifacts/$stem"
    log="$work/logs/$stem.log"
    # Artifacts of an earlier run are not this run's findings; their folder is emptied, the corpus kept.
    rm -rf "$artifacts" "$work/tmp/$stem"
    mkdir -p "$corpus" "$artifacts" "$work/logs" "$work/tmp/$stem"
    seeds=()
    [ -d "fuzz/seeds/$stem" ] && seeds=("fuzz/seeds/$stem")
    options=()
    [ -f "fuzz/${stem}Fuzz.options" ] && mapfile -t options < <(grep -v -e '^#' -e '^$' "fuzz/${stem}Fuzz.options")

    echo "fuzzing $stem for ${seconds}s"
    status=0
    TMPDIR="$work/tmp/$stem" "$san_build/fuzz/$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/" "${options[@]}" "$corpus" "${seeds[@]}" > "$log" 2>&1 ||
        status=$?
    grep -E '^stat::number_of_executed_units|^stat::peak_rss_mb' "$log" || true
    found="$(find "$artifacts" -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'timeout-*' -o -name 'oom-*' \))"
    if [ "$status" -ne 0 ] || [ -n "$found" ]; then
        echo "fuzz target $stem failed (exit $status); log: $log"
        grep -E -A 30 '^==[0-9]+==|ERROR: libFuzzer|runtime error|check failed' "$log" | head -60 || true
        [ -z "$found" ] || echo "inputs kept: $found"
        failed+=("$stem")
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "fuzz targets failed: ${failed[*]}"
    exit 1
fi
echo "fuzz targets run: ${#targets[@]}"
