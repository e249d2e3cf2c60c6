#!/usr/bin/env bash
# Rebuilds the README's screenshots (docs/*.png) from the real windows, drawn offscreen.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$root"
cmake -S . -B build-tools -G Ninja -DVODIVIV_TOOLS=ON -DVODIVIV_TESTS=OFF -DVODIVIV_BENCH=OFF > /dev/null
cmake --build build-tools --target vodiviv_screenshots
./build-tools/tools/screenshots/vodiviv_screenshots docs
