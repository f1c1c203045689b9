#!/usr/bin/env bash
# `make windows-test-runs RUNS=20`: the whole Windows test suite under Wine as `make
# windows-test` runs it (every CTest entry once, in the build's Wine prefix, WINE_TEST_JOBS at a
# time), RUNS times in a row (20 unless told); stops at the first failure and prints each run's
# time. A test that fails now and then shows here, where one run would rarely catch it.
# Builds nothing: run `make windows-test` first.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR_WIN:-$repo/build-windows}
[[ "$build" = /* ]] || build=$repo/$build
runs=${RUNS:-20}
[[ -f "$build/CTestTestfile.cmake" && -f "$build/wine/system.reg" ]] ||
    { echo "ERRO: rode make windows-test antes (falta $build ou seu prefixo do Wine)" >&2; exit 1; }
export WINEPREFIX=$build/wine WINEDEBUG=${WINEDEBUG:--all}
. "$repo/scripts/windows/wine-common.sh"
prepare_prefix || { echo "ERRO: o prefixo do Wine $WINEPREFIX não foi criado" >&2; exit 1; }
trap stop_wine EXIT
started=$(date +%s)
for run in $(seq 1 "$runs"); do
    run_started=$(date +%s)
    log=$build/windows-test-run.log
    if ! (cd "$build" && ctest --output-on-failure -j "$wine_test_jobs" >"$log" 2>&1); then
        grep -E '^\s*[0-9]+ - .*\((Failed|Timeout|SEGFAULT|Exception|Not Run)' "$log" |
            sed 's/^/    falhou: /' >&2 || true
        echo "ERRO: a execução $run de $runs falhou; registro em $log" >&2
        exit 1
    fi
    unended=$(grep -c 'não terminou .* depois do resumo dos testes' "$log" || true)
    echo "    execução $run de $runs: $(grep -E 'tests passed' "$log" | tail -1)," \
        "$(($(date +%s) - run_started)) s; encerrados pelo Wine após os testes: $unended"
done
echo "    $runs execuções seguidas sem falha em $(($(date +%s) - started)) s"
