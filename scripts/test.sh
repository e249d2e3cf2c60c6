#!/usr/bin/env bash
# Installs what is missing, builds everything with warnings as errors, and runs every test.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"

bash scripts/setup.sh

jobs="$(nproc)"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVODIVIV_WERROR=ON
cmake --build build -j "$jobs"

# A short pass of every fuzz target (clang build of its own).
bash scripts/fuzz.sh 5

# Tests marked x11 need a real X server: a virtual one, started for the run.
cd build
xvfb-run -a -s "-screen 0 1280x800x24" ctest --output-on-failure -j "$jobs"
