#!/usr/bin/env bash
# clang-format with the repository's .clang-format over every tracked C++ source.
# Usage: scripts/format.sh          rewrites the files in place (make format)
#        scripts/format.sh --check  changes nothing and fails on the first file that differs (CI)
set -euo pipefail
cd "$(dirname "$0")/.."
if [[ "${1:-}" == --check ]]; then
    mode=(--dry-run --Werror)
else
    mode=(-i)
fi
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format "${mode[@]}"
