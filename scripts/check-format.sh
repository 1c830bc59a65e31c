#!/usr/bin/env bash
# Fails when a C++ file of the repository differs from the layout .clang-format gives it, and
# names the files. `clang-format -i FILE` lays a file out.
set -uo pipefail
cd "$(dirname "$0")/.."
mapfile -t files < <(git ls-files '*.cpp' '*.h')
[ ${#files[@]} -gt 0 ] || exit 0
if ! out=$(clang-format --dry-run --Werror "${files[@]}" 2>&1); then
    echo "These files differ from .clang-format (clang-format -i them):"
    grep -o '^[^:]*:[0-9]*:[0-9]*: error' <<<"$out" | cut -d: -f1 | sort -u | sed 's/^/  /'
    exit 1
fi
echo "every C++ file follows .clang-format"
