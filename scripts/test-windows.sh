#!/usr/bin/env bash
# `make windows-test`: the Windows build, run under Wine on this machine.
#   1. cross-builds the project, its folder and its installer (scripts/build-windows.sh; Qt
#      comes from the cache);
#   2. runs every test of the Windows build under Wine (CTest's emulator, one entry per test,
#      listed from each program when CTest starts), headless (the window tests' main chooses the
#      offscreen platform), in a private Wine prefix inside the build folder, and prints the counts;
#   3. installs, starts and uninstalls the installer in a fresh Wine prefix
#      (scripts/windows-installer-check.sh);
#   4. with WINDOWS_PANEL_CHECK=1 (the default), runs the real panel under Wine on Xvfb against
#      the Linux simulator (scripts/windows-panel-check.sh).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR_WIN:-$repo/build-windows}
[[ "$build" = /* ]] || build=$repo/$build
jobs=${JOBS:-2}
started=$(date +%s)

"$repo/scripts/build-windows.sh" all

printf '\n==> Testes sob Wine (prefixo %s)\n' "$build/wine"
export WINEPREFIX=$build/wine
. "$repo/scripts/windows/wine-common.sh"
[[ -f "$WINEPREFIX/system.reg" ]] || echo "    criando o prefixo do Wine (uma vez por pasta de build)"
prepare_prefix || { echo "ERRO: o prefixo do Wine não foi criado" >&2; exit 1; }
tests_started=$(date +%s)
log=$build/ctest-wine.log
status=0
# Each test once, in a process of its own: a test that fails fails the run.
(cd "$build" && ctest --output-on-failure -V -j "$wine_test_jobs" >"$log" 2>&1) || status=$?
stop_wine

# GoogleTest's own summary lines ("[  SKIPPED ] 1 test, listed below:").
read -r entries passed failed skipped < <(awk '
    match($0, /^[0-9]+: \[==========\] [0-9]+ tests? from .* ran/) {
        n = $1; seen[n] = 1; f[n] = 0; k[n] = 0 }
    match($0, /^[0-9]+: \[  PASSED  \] [0-9]+ test/) { p[$1] = $5 + 0 }
    match($0, /^[0-9]+: \[  FAILED  \] [0-9]+ test/) { f[$1] = $5 + 0 }
    match($0, /^[0-9]+: \[  SKIPPED \] [0-9]+ test/) { k[$1] = $5 + 0 }
    END { for (n in seen) { c++; P += p[n]; F += f[n]; K += k[n] } print c + 0, P + 0, F + 0, K + 0 }' "$log")
grep -E 'tests passed|tests failed' "$log" | tail -1 | sed 's/^/    CTest: /'
echo "    GoogleTest: $entries testes executados, $passed passaram, $failed falharam, $skipped pulados"
# Programs that did not end after their tests had reported (scripts/wine-run.sh), counted aloud.
unended=$(grep -c 'não terminou .* depois do resumo dos testes' "$log" || true)
[[ "$unended" == 0 ]] || echo "    programas que o Wine não terminou depois dos testes (encerrados): $unended"
echo "    testes sob Wine: $(( $(date +%s) - tests_started )) s"
grep -hoE '^[0-9]+: Beep\(1000, 100\).*' "$log" | sed 's/^[0-9]*: /    /' || true
if [[ $status -ne 0 ]]; then
    grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Exception|Not Run)' "$log" | sed 's/^/    falhou: /' || true
    echo "ERRO: testes sob Wine falharam; registro completo em $log" >&2
    exit 1
fi

"$repo/scripts/windows-installer-check.sh"
if [[ "${WINDOWS_PANEL_CHECK:-1}" == 1 ]]; then
    "$repo/scripts/windows-panel-check.sh"
fi
echo "    make windows-test: $(( $(date +%s) - started )) s"
