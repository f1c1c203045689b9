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
exec "$wine" "$exe" "$@"
