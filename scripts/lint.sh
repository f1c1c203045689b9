#!/usr/bin/env bash
# clang-tidy with .clang-tidy over every source of ours in the build's compile_commands.json.
# Usage: scripts/lint.sh BUILD_DIR JOBS [FILES] (make lint, after a build: the form headers must
# exist). FILES, a regular expression over the paths from the repository root, lints only those.
# The build's sources read GCC's precompiled header, which clang cannot load: the lint reads a
# copy of the compile commands without it, so the headers are parsed as written.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
jobs=${2:-2}
files=${3:-.*}
mkdir -p "$build/lint"
sed -E 's# -include [^ ]*/cmake_pch\.hxx##g' "$build/compile_commands.json" >"$build/lint/compile_commands.json"
dirs='ui|registry|journal|link|panel|app|sim|tools|tests|bench'
# One pattern: run-clang-tidy takes a file that matches any of several.
run-clang-tidy -p "$build/lint" -j "$jobs" -quiet -header-filter="^$repo/($dirs)/" \
    "^$repo/(?=($dirs)/)($files)"
