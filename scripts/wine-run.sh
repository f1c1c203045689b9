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
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko installers, no menu entries written into the host's desktop.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)

if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
    # Tests started in parallel make the prefix once.
    mkdir -p "$WINEPREFIX"
    (
        flock 9
        if [[ ! -f "$WINEPREFIX/system.reg" ]]; then
            "$wine" wineboot --init >/dev/null 2>&1 || true
            "$(dirname "$wine")/wineserver" --wait 2>/dev/null || wineserver --wait 2>/dev/null || true
        fi
    ) 9>"$WINEPREFIX.lock"
fi
exec "$wine" "$exe" "$@"
