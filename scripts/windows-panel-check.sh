#!/usr/bin/env bash
# The real Windows panel under Wine, on a private Xvfb display, against the Linux simulator:
#   - quiv16e.exe from the self-contained folder, in a Wine prefix made anew and made ready
#     before the panel's first start, with its data root at the Windows default C:\KOR_QUIV16E
#     inside that prefix (KOR_QUIV16E_DIR unset);
#   - a click on the site connects it to quiv16e-sim (Linux, 127.0.0.1, a free port);
#   - screenshots show the input LEDs following the simulator's inputs;
#   - with the one-panel-per-data-root lock in the program, a second panel is refused;
#   - a click on the exit image closes it, and the export in C:\KOR_QUIV16E\Registros is
#     Windows-1252 with CR LF.
# Every wait has its limit. Screenshots, logs and the prefix stay in build-windows/panel-check/.
# Needs the Windows build (scripts/build-windows.sh project) and the Linux build (make build).
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR_WIN:-$repo/build-windows}
[[ "$build" = /* ]] || build=$repo/$build
linux_bin=${BUILD_DIR:-build}
[[ "$linux_bin" = /* ]] || linux_bin=$repo/$linux_bin
linux_bin=$linux_bin/bin
dist=$build/dist/quiv16e
work=$build/panel-check
root=$work/wine/drive_c/KOR_QUIV16E
title="Painel de Controle QUIV-16E"
started=$SECONDS
. "$repo/scripts/windows/wine-common.sh"

step() { printf '\n==> %s\n' "$*"; }
info() { printf '    %s\n' "$*"; }
fail() { printf 'ERRO: %s (registros e capturas em %s)\n' "$*" "$work" >&2; exit 1; }

for f in "$dist/quiv16e.exe" "$linux_bin/quiv16e-sim" "$linux_bin/quiv16e-db"; do
    [[ -x "$f" || -f "$f" ]] || fail "não encontrado: $f (make windows / make build)"
done
step "Painel real sob Wine no Xvfb, contra o simulador Linux"
rm -rf "$work"
mkdir -p "$work"

pids=()
cleanup() {
    exec 7>&- 2>/dev/null || true
    local p
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    # Only this check's prefix: its wineserver ends the Windows processes left in it.
    [[ -n "${WINEPREFIX:-}" ]] && stop_wine
    for p in "${pids[@]}"; do wait "$p" 2>/dev/null || true; done
}
trap cleanup EXIT

start_display "$work" || fail "o Xvfb não abriu"
info "tela $DISPLAY"
# A new prefix, as on an operator's first start, made ready before the panel starts: a panel
# started while Wine still sets up its prefix may never show its window.
prepared=$SECONDS
fresh_prefix "$work/wine" || fail "o prefixo do Wine não foi criado"
info "prefixo novo pronto em $((SECONDS - prepared)) s"

# The simulator on a free loopback port, its commands through a pipe.
mkfifo "$work/sim.in"
"$linux_bin/quiv16e-sim" --port 0 --serial 00001 <"$work/sim.in" >"$work/sim.log" 2>&1 &
pids+=($!)
exec 7>"$work/sim.in"
sim() { printf '%s\n' "$*" >&7; }
wait_for 20 grep -q '^Escutando em ' "$work/sim.log" || fail "o simulador não abriu"
port=$(sed -n 's/^Escutando em 127\.0\.0\.1:\([0-9]*\).*/\1/p' "$work/sim.log" | head -1)
info "simulador em 127.0.0.1:$port"

# The data root at the Windows default, written with the Linux administration tool.
rm -rf "$root"
db() { KOR_QUIV16E_DIR=$root "$linux_bin/quiv16e-db" "$@" >/dev/null; }
db init --password 1234
db add-site SEDE 127.0.0.1 "$port" 00001
info "raiz de dados C:\\KOR_QUIV16E ($root)"

# The panel, from its folder (it reads the LED icons from the working directory).
start_panel() {
    (cd "$dist" && exec timeout 600 env -u KOR_QUIV16E_DIR QT_QPA_PLATFORM=windows \
        "$repo/scripts/wine-run.sh" ./quiv16e.exe) >"$work/panel$1.log" 2>&1 &
    pids+=($!)
    echo $!
}
panel=$(start_panel 1)
shot() { timeout 30 import -window root "$work/$1.png"; }
main_windows() { xdotool search --onlyvisible --name "^$title" 2>/dev/null || true; }
has_main_window() { [[ -n "$(main_windows)" ]]; }
shown=$SECONDS
wait_for 120 has_main_window || { shot 0-sem-janela; fail "a janela principal não apareceu em 120 s"; }
info "janela principal em $((SECONDS - shown)) s"
wid=$(main_windows | head -1)
sleep 2
# A window's client area (xwininfo, not the window manager's frame) as "X Y WIDTH HEIGHT".
geometry_of() {
    local info
    info=$(xwininfo -id "$1")
    echo "$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")" \
        "$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Width: *//p' <<<"$info")" \
        "$(sed -n 's/^ *Height: *//p' <<<"$info")"
}
read -r X Y WIDTH HEIGHT <<<"$(geometry_of "$wid")"
info "janela $WIDTH x $HEIGHT em $X,$Y"

# Lit-LED pixels (bright green) inside the panel's window.
lit() {
    convert "$work/$1.png" -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage ppm:- | python3 -c '
import sys
data = sys.stdin.buffer.read()
# P6 header: magic, width, height, maxval, then RGB bytes.
parts = data.split(maxsplit=4)
pixels = parts[4]
count = 0
for i in range(0, len(pixels) - 2, 3):
    r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
    if g > 120 and r < 110 and b < 110 and g - r > 60:
        count += 1
print(count)'
}

# The site's item: the first line of the site list, under the LED rows and the list's title
# (the window keeps its height of 720; the item is 45 px high from about 488).
xdotool mousemove --sync $((X + 60)) $((Y + 510)) click 1
wait_for 20 grep -q 'Cliente conectado' "$work/sim.log" || fail "o painel não conectou ao simulador"
sleep 2
shot 1-conectado
base=$(lit 1-conectado)
# Screenshots until the count of lit pixels passes the test given (a function of the count),
# for at most 20 s: the panel shows a change at its next status frame, later on a busy machine.
shot_until() {
    local name=$1 test=$2 n=0
    for _ in $(seq 1 40); do
        shot "$name"
        n=$(lit "$name")
        "$test" "$n" && break
        sleep 0.5
    done
    echo "$n"
}
# A lit LED shows about 180 such pixels: three of them, not two.
three_lit() { (($1 > base + 450)); }
sim in 1 on
sim in 3 on
sim in 16 on
three=$(shot_until 2-entradas-1-3-16 three_lit)
one_lit() { (($1 > base && $1 < three && ($1 - base) * 3 > (three - base) / 2 && ($1 - base) * 3 < (three - base) * 3 / 2)); }
sim in 3 off
sim in 16 off
one=$(shot_until 3-entrada-1 one_lit)
info "pixels de LED aceso: $base sem entradas, $three com 1, 3 e 16, $one só com 1"
three_lit "$three" && one_lit "$one" || fail "os LEDs não seguem as entradas do simulador"

# One panel per data root: with the lock in the program, a second panel on C:\KOR_QUIV16E is
# refused (it ends, or says so in a message box) and never opens a second main window.
if grep -rqs QLockFile "$repo/app" "$repo/registry"; then
    before=$(main_windows | wc -l)
    second=$(start_panel 2)
    refused=
    for _ in $(seq 1 150); do
        if ! kill -0 "$second" 2>/dev/null; then refused="terminou"; break; fi
        if (($(main_windows | wc -l) > before)); then break; fi
        sleep 0.2
    done
    if [[ -z "$refused" ]] && (($(main_windows | wc -l) <= before)); then
        # Still running without a main window: its message box is open; Enter closes it.
        shot 4-segundo-painel
        xdotool key Return
        wait_for 30 bash -c "! kill -0 $second 2>/dev/null" && refused="recusou com aviso"
    fi
    [[ -n "$refused" ]] || fail "um segundo painel na mesma raiz de dados não foi recusado"
    info "segundo painel na mesma raiz: $refused"
else
    info "sem a trava de um painel por raiz de dados no programa: verificação do segundo painel omitida"
fi

# The exit image, at the right end of the header, then "Sim" in the question that follows
# (left of the default "Não", at the foot of the box).
xdotool mousemove --sync $((X + WIDTH - 5 - 27)) $((Y + 30)) click 1
question() { xdotool search --onlyvisible --name '^QUIV-16E$' 2>/dev/null | head -1 || true; }
has_question() { [[ -n "$(question)" ]]; }
wait_for 20 has_question || { shot 5-saida; fail "a pergunta de saída não apareceu"; }
sleep 1
read -r bx by bw bh <<<"$(geometry_of "$(question)")"
shot 5-pergunta
xdotool mousemove --sync $((bx + bw - 130)) $((by + bh - 23)) click 1
wait_for 60 bash -c "! kill -0 $panel 2>/dev/null" || { shot 6-saida; fail "o painel não fechou pela imagem de saída"; }
info "painel fechado pela imagem de saída"

export_file=$(ls -t "$root"/Registros/Reg_*.txt 2>/dev/null | head -1 || true)
[[ -n "$export_file" ]] || fail "nenhuma exportação em C:\\KOR_QUIV16E\\Registros"
python3 - "$export_file" <<'PY' || fail "a exportação não é Windows-1252 com CR LF"
import sys
data = open(sys.argv[1], "rb").read()
text = data.decode("cp1252")  # fails on a byte that Windows-1252 does not define
assert b"\r\n" in data, "no CR LF"
assert b"\n" not in data.replace(b"\r\n", b""), "a line end without CR"
assert "Conexão".encode("cp1252") in data, "no journal row of the connection in Windows-1252"
assert "Conexão".encode("utf-8") not in data, "UTF-8 text"
print("    exportação %s: %d bytes, %d linhas, Windows-1252, CR LF" % (
    sys.argv[1].rsplit("/", 1)[-1], len(data), text.count("\r\n") + 1))
PY
info "verificação do painel sob Wine concluída em $((SECONDS - started)) s"
