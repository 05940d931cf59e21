#!/usr/bin/env bash
# Every C and C++ file of the repository as clang-format writes it (the root .clang-format).
# Lists the files that differ; mend them with: clang-format -i <file>
set -uo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || { echo "clang-format is not installed (tools/deps.sh)"; exit 1; }
bad=$(git ls-files -z '*.h' '*.hpp' '*.c' '*.cc' '*.cpp' | xargs -0 clang-format --dry-run 2>&1 |
    grep -oE '^[^:]+:[0-9]+:[0-9]+: (warning|error)' | cut -d: -f1 | sort -u)
if [ -n "$bad" ]; then
    echo "not formatted (clang-format -i <file>):"
    echo "$bad" | sed 's/^/  /'
    exit 1
fi
echo "format: ok"
