#!/usr/bin/env bash
# Runs a program of the Windows build under Wine, in the build's private Wine prefix: CTest's
# emulator for the cross-built tests, and the way the scripts start the Windows programs.
#   scripts/wine-run.sh PROGRAM.exe [ARGS...]
# The prefix is WINEPREFIX when set, otherwise "wine" beside the program's bin folder; it is made
# on first use. The Qt and MinGW DLLs are next to the programs, so no search path is needed.
set -euo pipefail
[[ $# -ge 1 ]] || { echo "Uso: $0 PROGRAMA.exe [ARGUMENTOS...]" >&2; exit 2; }
exe=$1
shift
bin=$(cd "$(dirname "$exe")" && pwd)
export WINEPREFIX=${WINEPREFIX:-$(dirname "$bin")/wine}
. "$(dirname "$0")/windows/wine-common.sh"
prepare_prefix || { echo "ERRO: o prefixo do Wine $WINEPREFIX não foi criado" >&2; exit 1; }

# Anything but a test program runs as it is.
case "$(basename "$exe")" in
    test_*.exe) ;;
    *) exec "${wine[@]}" "$exe" "$@" ;;
esac

# A test program now and then does not come back from its exit under Wine: its tests have run
# and reported, its threads are gone, and its last thread waits for wineserver for good. That is
# Wine's (the same program exits at once when run again), and no rerun hides it: the tests ran
# once and their results stand. Once GoogleTest has printed its summary and nothing more comes,
# the program gets kExitGraceSeconds to end; then it is ended, told on stderr, and its status is
# the summary's.
kExitGraceSeconds=20
out=$(mktemp)
trap 'rm -f "$out"' EXIT
"${wine[@]}" "$exe" "$@" >"$out" 2>&1 &
pid=$!
summary_at=
size=0
hung=0
while kill -0 "$pid" 2>/dev/null; do
    now=$(stat -c %s "$out" 2>/dev/null || echo 0)
    if [[ "$now" != "$size" ]]; then
        size=$now
        summary_at=
        grep -qE '^\[==========\] [0-9]+ tests? from .* ran' "$out" && summary_at=$SECONDS
    fi
    if [[ -n "$summary_at" ]] && ((SECONDS - summary_at >= kExitGraceSeconds)); then
        kill -KILL "$pid" 2>/dev/null || true
        hung=1
        break
    fi
    sleep 0.2
done
wait "$pid" && status=0 || status=$?
cat "$out"
[[ -s "$out" || $status == 0 ]] ||
    echo "Wine: $(basename "$exe") terminou com o estado $status sem escrever nada" >&2
if [[ $hung == 1 ]]; then
    echo "Wine: $(basename "$exe") não terminou ${kExitGraceSeconds} s depois do resumo dos testes; encerrado" >&2
    grep -qE '^\[  PASSED  \]' "$out" && ! grep -qE '^\[  FAILED  \]' "$out" && status=0 || status=1
fi
exit "$status"
