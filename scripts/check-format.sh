#!/usr/bin/env bash
# Checks that every C++ file of the source tree is formatted as .clang-format says; lists the files that are not.
# The files are those git tracks, or, in a source archive without its repository (or where git is not installed),
# every one outside .git and the build folders.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd -P)"
cd "$root"

SourceFiles()
{
    if command -v git > /dev/null && [ "$(git rev-parse --show-toplevel 2> /dev/null)" = "$root" ]; then
        git ls-files -z '*.cpp' '*.h'
    else
        find . \( -path ./.git -o -path ./build -o -path './build-*' -o -path ./run \) -prune \
            -o -type f \( -name '*.cpp' -o -name '*.h' \) -print0
    fi
}

files=()
while IFS= read -r -d '' file; do
    files+=("$file")
done < <(SourceFiles)
[ ${#files[@]} -gt 0 ] || { echo "no C++ file found under $root" >&2; exit 1; }
clang-format --dry-run --Werror "${files[@]}"
