#!/usr/bin/env bash
# The Windows installer as an operator runs it, in a fresh Wine prefix (32-bit Wine runs NSIS):
#   - every program carries its version information, the panel its icon;
#   - the silent install (/S) puts every file of the self-contained folder, the installed
#     programs among them, under Program Files, the Start-menu shortcuts and the uninstall entry;
#   - the installed quiv16e-db.exe keeps its data in C:\KOR_QUIV16E;
#   - the installed panel, started from another working directory, finds its LED icons and opens
#     its main window, with no other window (an error box) beside it;
#   - the silent uninstall (/S) removes every file it installed, its folders, the shortcuts and
#     the uninstall entry, and keeps C:\KOR_QUIV16E and a file of the operator's in its folder.
# Needs the installer (scripts/build-windows.sh). Logs and screenshots stay in
# build-windows/installer-check/.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR_WIN:-$repo/build-windows}
[[ "$build" = /* ]] || build=$repo/$build
. "$repo/scripts/windows/wine-common.sh"
dist=$build/dist/quiv16e
work=$build/installer-check
version=$(sed -n 's/^project([^)]*VERSION \([0-9.]*\).*/\1/p' "$repo/CMakeLists.txt" | head -1)
setup=$build/quiv16e-setup-$version.exe
title="Painel de Controle QUIV-16E"
started=$SECONDS

step() { printf '\n==> %s\n' "$*"; }
info() { printf '    %s\n' "$*"; }
fail() { printf 'ERRO: %s (registros em %s)\n' "$*" "$work" >&2; exit 1; }

[[ -f "$setup" && -d "$dist" ]] || fail "não encontrado: $setup (make windows)"
mapfile -t programs < <(grep -v '^$' "$build/installed-programs.txt")
step "Instalador sob Wine: $(basename "$setup")"
rm -rf "$work"
mkdir -p "$work"

pids=()
cleanup() {
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    [[ -n "${WINEPREFIX:-}" ]] && stop_wine
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

# The version information and icons, read from the files themselves (wrestool, from icoutils):
# a version resource holds its texts as UTF-16 key and value pairs, printed as "key=value".
version_info() {
    wrestool -x --raw --type=16 "$1" 2>/dev/null | python3 -c '
import re, sys
text = sys.stdin.buffer.read().decode("utf-16-le", "replace")
for key, value in re.findall("(ProductName|FileDescription|FileVersion|ProductVersion)\0+([^\0]+)", text):
    print(key + "=" + value)'
}
check_version_info() {
    local file=$1 found
    found=$(version_info "$file")
    grep -qx "ProductName=$title" <<<"$found" && grep -qx "ProductVersion=$version" <<<"$found" &&
        grep -qx "FileVersion=$version" <<<"$found" && grep -qE '^FileDescription=.+' <<<"$found" ||
        fail "$(basename "$file") sem informação de versão (produto, versão, descrição): $found"
    info "$(basename "$file"): $(sed -n 's/^FileDescription=//p' <<<"$found"), $version"
}
for exe in "${programs[@]}"; do
    check_version_info "$dist/$exe.exe"
done
check_version_info "$setup"
wrestool -l --type=14 "$dist/quiv16e.exe" 2>/dev/null | grep -q . || fail "quiv16e.exe sem ícone"
info "ícone em quiv16e.exe"

# A display of our own from the start: the prefix is made ready with it, as on a new Windows
# installation, before anything runs in it.
start_display "$work" || fail "o Xvfb não abriu"
fresh_prefix "$work/wine" || fail "o prefixo do Wine não foi criado"
drive_c=$WINEPREFIX/drive_c
installed=$drive_c/Program\ Files/QUIV16E
menu=$drive_c/ProgramData/Microsoft/Windows/Start\ Menu/Programs/QUIV-16E
root=$drive_c/KOR_QUIV16E
info "prefixo novo $WINEPREFIX"

# Silent install; Wine returns when the installer's process ends, wineserver -w when
# everything it started has.
timeout 300 "${wine[@]}" "$setup" /S >"$work/install.log" 2>&1 || fail "a instalação silenciosa falhou"
timeout 120 "$wineserver" -w || true
[[ -d "$installed" ]] || fail "nada instalado em C:\\Program Files\\QUIV16E"
(cd "$dist" && find . -type f | sort) >"$work/packed.txt"
missing=0
while read -r f; do
    cmp -s "$dist/$f" "$installed/$f" || { info "faltando ou diferente: ${f#./}"; missing=1; }
done <"$work/packed.txt"
((missing == 0)) || fail "a instalação não tem todos os arquivos da pasta"
for exe in "${programs[@]}"; do [[ -f "$installed/$exe.exe" ]] || fail "$exe.exe não instalado"; done
[[ -f "$installed/desinstalar.exe" ]] || fail "desinstalador não instalado"
check_version_info "$installed/desinstalar.exe"
[[ -f "$menu/$title.lnk" ]] || fail "atalho do menu Iniciar não criado ($menu)"
grep -q 'DisplayName"="Painel de Controle QUIV-16E"' "$WINEPREFIX/system.reg" ||
    fail "o painel não está na lista de desinstalação"
info "instalados $(wc -l <"$work/packed.txt") arquivos em C:\\Program Files\\QUIV16E; atalhos: $(ls "$menu" | tr '\n' ' ')"

# The installed administration tool, on the Windows default data root.
(cd "$drive_c" && env -u KOR_QUIV16E_DIR timeout 120 "${wine[@]}" "C:\\Program Files\\QUIV16E\\quiv16e-db.exe" \
    init --password 1234) >"$work/db.log" 2>&1 || { cat "$work/db.log"; fail "quiv16e-db.exe init falhou"; }
[[ -f "$root/Bd" ]] || fail "quiv16e-db.exe não guardou o banco em C:\\KOR_QUIV16E"
info "quiv16e-db.exe guardou o banco em C:\\KOR_QUIV16E\\Bd"

# The installed panel, started from another folder than its own.
(cd "$drive_c/users" && exec env -u KOR_QUIV16E_DIR QT_QPA_PLATFORM=windows \
    timeout 300 "${wine[@]}" "C:\\Program Files\\QUIV16E\\quiv16e.exe") >"$work/panel.log" 2>&1 &
pids+=($!)
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
has_main_window() { [[ -n "$(visible "^$title")" ]]; }
wait_for 120 has_main_window || { import -window root "$work/sem-janela.png"; fail "a janela principal do painel instalado não apareceu"; }
# A box (the LED icons not found, any error) would be a second window of the panel's.
sleep 3
import -window root "$work/painel.png"
others=$(visible '.' | while read -r id; do
    name=$(xdotool getwindowname "$id" 2>/dev/null || true)
    [[ "$name" == "$title"* || -z "$name" ]] || echo "$name"
done)
[[ -z "$others" ]] || fail "o painel instalado abriu também: $others"
info "painel instalado aberto de outra pasta, sem caixa de erro (captura: $work/painel.png)"
stop_wine

# The operator's own file in the installation folder is not the uninstaller's to remove.
echo "anotações do operador" >"$installed/notas.txt"
timeout 300 "${wine[@]}" "C:\\Program Files\\QUIV16E\\desinstalar.exe" /S >"$work/uninstall.log" 2>&1 ||
    fail "a desinstalação silenciosa falhou"
# The uninstaller runs on from a copy in the temporary folder: wait for it too.
timeout 120 "$wineserver" -w || true
left=$(cd "$installed" 2>/dev/null && find . -mindepth 1 | sort || true)
[[ "$left" == "./notas.txt" ]] || fail "a desinstalação deixou ou levou arquivos: ${left:-nada}"
[[ ! -e "$menu" ]] || fail "a desinstalação deixou os atalhos: $(ls "$menu")"
! grep -q 'DisplayName"="Painel de Controle QUIV-16E"' "$WINEPREFIX/system.reg" ||
    fail "a desinstalação deixou a entrada na lista de desinstalação"
[[ -f "$root/Bd" ]] || fail "a desinstalação removeu C:\\KOR_QUIV16E"
info "desinstalado: arquivos, pastas, atalhos e entrada removidos; C:\\KOR_QUIV16E e notas.txt mantidos"
info "verificação do instalador concluída em $((SECONDS - started)) s"
