#!/usr/bin/env bash
# The whole check, as CI runs it: installs what is missing, checks the formatting, builds with GCC (warnings as
# errors, release hardening, tools) and runs every test, runs each benchmark once on its smallest size, then builds
# again with Clang and the sanitizers, runs every test again there and gives each fuzz target a short pass.
# With --quick it stops after the GCC build's tests: the loop to run while changing the code.
# VODIVIV_JOBS sets the parallel jobs (default: all processors).
set -euo pipefail
quick=false
case "$*" in
"") ;;
--quick) quick=true ;;
*)
    echo "usage: bash scripts/test.sh [--quick]" >&2
    exit 2
    ;;
esac
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
source scripts/sanitizer-build.sh

Step() { printf '\n== %s (%dm%02ds)\n' "$1" $((SECONDS / 60)) $((SECONDS % 60)); }

# Offscreen tests in parallel; x11 tests one at a time on a virtual display of their own (they grab global keys and
# move the focus), under a window manager as on a desktop.
RunTests()
{
    (cd "$1" && ctest --output-on-failure -j "$jobs" -LE x11)
    (cd "$1" && xvfb-run -a -s "-screen 0 1280x800x24" bash "$root/scripts/x11-session.sh" \
        ctest --output-on-failure -L x11)
}

# Every benchmark program, each family once on its smallest size: a family's instances are listed as
# "<family>/<argument>/...", and the one whose numeric arguments add up to the least is kept. One iteration
# (minimum time 0) unless the benchmark fixes its own count.
SmokeBenchmarks()
{
    local bench filter ran=0
    for bench in "$1"/bench/bench_*; do
        [ -f "$bench" ] && [ -x "$bench" ] || continue
        filter="$("$bench" --benchmark_list_tests=true | awk -F/ '
            {
                size = 0
                for (i = 2; i <= NF; ++i) {
                    if ($i ~ /^(iterations|repeats|threads|min_time|min_warmup_time):/) continue
                    if ($i ~ /^([A-Za-z_]+:)?[0-9]+$/) { sub(/^[A-Za-z_]+:/, "", $i); size += $i }
                }
                if (!($1 in best) || size < least[$1]) { best[$1] = $0; least[$1] = size }
            }
            END {
                for (family in best) {
                    name = best[family]
                    gsub(/[][\\.^$|()*+?{}]/, "\\\\&", name)
                    list = list (list == "" ? "" : "|") name
                }
                if (list != "") print "^(" list ")$"
            }')"
        [ -n "$filter" ] || { echo "$bench lists no benchmark"; exit 1; }
        "$bench" --benchmark_filter="$filter" --benchmark_min_time=0
        ran=$((ran + 1))
    done
    [ "$ran" -gt 0 ] || { echo "no benchmark program in $1/bench"; exit 1; }
}

Step "install what is missing"
bash scripts/setup.sh

Step "formatting"
bash scripts/check-format.sh

Step "GCC build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVODIVIV_WERROR=ON -DVODIVIV_TOOLS=ON > /dev/null
cmake --build build -j "$jobs"

Step "tests (GCC build)"
RunTests build

if $quick; then
    Step "quick checks passed (the full run adds the benchmarks, the sanitizer build and fuzzing)"
    exit 0
fi

Step "benchmarks, smallest size once"
SmokeBenchmarks build

Step "Clang build with AddressSanitizer and UndefinedBehaviorSanitizer"
ConfigureSanitizerBuild
cmake --build "$san_build" -j "$jobs"

Step "tests (sanitizer build)"
RunTests "$san_build"

Step "fuzzing"
bash scripts/fuzz.sh 10

Step "all checks passed"
