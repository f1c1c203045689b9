#!/usr/bin/env bash
# The installed package as an operator gets it: installs the .deb from BUILD_DIR/package with
# apt-get, asks every program for its version, runs the README's quiv16e-db and quiv16e-ctl
# lines against a simulator, starts quiv16e as the menu entry does (its Exec
# line, working directory $HOME) on a private X server against a simulator with lit inputs,
# checks that no message box opened and that lit LEDs are on the screen, and removes the package.
# `make package-test` runs it as root; it touches no real data (HOME is a temporary folder).
# Usage: scripts/package-test.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "Uso: $0 PASTA_DO_BUILD" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
debs=("$build"/package/quiv16e_*.deb)
[[ -f "${debs[0]}" ]] || { echo "Pacote não encontrado em $build/package (rode: make package)" >&2; exit 1; }
deb=${debs[0]}
if [[ $(id -u) -ne 0 ]]; then
    echo "O teste instala o pacote: rode-o como root." >&2
    exit 1
fi

work=$(mktemp -d)
pids=()
cleanup() {
    local pid
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FALHOU: $*" >&2
    exit 1
}
step() { echo "== $*"; }

step "instala $(basename "$deb")"
(cd "$(dirname "$deb")" && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "./$(basename "$deb")") \
    >"$work/apt.log" 2>&1 || { cat "$work/apt.log" >&2; fail "apt-get install"; }
for program in quiv16e quiv16e-db quiv16e-ctl quiv16e-sim; do
    [[ -x /usr/bin/$program ]] || fail "/usr/bin/$program não foi instalado"
    [[ -f /usr/share/bash-completion/completions/$program ]] ||
        fail "o completamento bash de $program não foi instalado"
    /usr/bin/$program -v | grep -qx "$program 2.0" || fail "$program -v"
done

step "quiv16e-db --version"
/usr/bin/quiv16e-db --version || fail "quiv16e-db --version"
/usr/bin/quiv16e --version || fail "quiv16e --version"

# A simulator with inputs 1 to 8 on from the start, on a port the system picks.
cat >"$work/inputs.txt" <<'SCRIPT'
0 in 1 on
0 in 2 on
0 in 3 on
0 in 4 on
0 in 5 on
0 in 6 on
0 in 7 on
0 in 8 on
SCRIPT
/usr/bin/quiv16e-sim --port 0 --serial 00001 --no-stdin --script "$work/inputs.txt" >"$work/sim.log" 2>&1 &
pids+=($!)
for ((i = 0; i < 50; i++)); do
    grep -q '^Escutando em ' "$work/sim.log" && break
    sleep 0.1
done
port=$(sed -n 's/^Escutando em .*:\([0-9]*\)$/\1/p' "$work/sim.log")
[[ -n "$port" ]] || { cat "$work/sim.log" >&2; fail "o simulador não iniciou"; }

# The operator's home, with a database made by the installed tool.
export HOME="$work/home"
mkdir -p "$HOME"
# A test machine may have no sound card: ALSA's default device then writes the tones to nothing,
# so the panel opens a device and has no sound notice to show over its window.
printf 'pcm.!default { type file; slave.pcm "null"; file "/dev/null"; format "raw" }\n' \
    >"$HOME/.asoundrc"
unset KOR_QUIV16E_DIR
echo 1234 | /usr/bin/quiv16e-db init --password-stdin >/dev/null
/usr/bin/quiv16e-db add-site TESTE 127.0.0.1 "$port" 00001 >/dev/null
/usr/bin/quiv16e-db set-columns 2 >/dev/null

# The README's command-line scripts, against the simulator before the panel takes it: the site
# reached by name and by position, one channel, several outputs, a pulse output refused.
step "quiv16e-ctl como no README"
/usr/bin/quiv16e-db set-channel TESTE S4 fechadura --pulso --tempo 500 >/dev/null
[[ $(/usr/bin/quiv16e-ctl --site TESTE status E1) == "E1   ON" ]] || fail "quiv16e-ctl status E1"
/usr/bin/quiv16e-ctl --site '#1' on S2 S3 >"$work/ctl.log" 2>&1 || fail "quiv16e-ctl on S2 S3"
refused=0
/usr/bin/quiv16e-ctl --site TESTE on S4 >>"$work/ctl.log" 2>&1 || refused=$?
[[ $refused == 2 ]] && grep -q "Use pulse S4" "$work/ctl.log" ||
    { cat "$work/ctl.log" >&2; fail "quiv16e-ctl on de uma saída de pulso"; }
/usr/bin/quiv16e-ctl --site TESTE --json status S2 |
    grep -Eq '"on":true.*"time":"[0-9-]{10}T[0-9:.]{12}[+-][0-9]{2}:[0-9]{2}"' ||
    fail "quiv16e-ctl --json status S2"
/usr/bin/quiv16e-ctl --site TESTE off S2 S3 >/dev/null || fail "quiv16e-ctl off S2 S3"

# A private X server on a free display number.
display=
for n in $(seq 90 140); do
    if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then display=:$n; break; fi
done
[[ -n "$display" ]] || fail "nenhum número de tela livre"
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
export DISPLAY=$display
for ((i = 0; i < 50; i++)); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
xdpyinfo >/dev/null 2>&1 || fail "o Xvfb não iniciou"

step "inicia quiv16e pelo menu, com \$HOME como pasta de trabalho"
# The main entry; the read-only one beside it starts the same program with --read-only.
desktop=/usr/share/applications/br.com.kor.quiv16e.desktop
[[ -f /usr/share/applications/br.com.kor.quiv16e.read-only.desktop ]] ||
    fail "falta a entrada de menu somente leitura"
command=$(sed -n 's/^Exec=//p' "$desktop" | head -n 1)
(cd "$HOME" && exec $command) >"$work/panel.log" 2>&1 &
panel=$!
pids+=("$panel")
# The splash stays up for 3 s; then the main window appears.
window=
for ((i = 0; i < 150; i++)); do
    window=$(xdotool search --onlyvisible --name '^Painel de Controle QUIV-16E' 2>/dev/null | head -n 1 || true)
    [[ -n "$window" ]] && break
    kill -0 "$panel" 2>/dev/null || { cat "$work/panel.log" >&2; fail "o painel terminou"; }
    sleep 0.1
done
[[ -n "$window" ]] || fail "a janela principal não apareceu"
sleep 1

# Only the main window: a message box (an icon that did not load, a database error) would be a
# second visible window of the panel.
windows=$(xdotool search --onlyvisible --pid "$panel" 2>/dev/null | wc -l)
if [[ "$windows" -ne 1 ]]; then
    import -window root "$work/caixa.png" 2>/dev/null && cp "$work/caixa.png" "$build/package-test-caixa.png"
    fail "há $windows janelas visíveis do painel (uma caixa de mensagem?); veja $build/package-test-caixa.png"
fi

# The site list starts below the header (58) and the panel (390); its first item lies under
# the list's header line.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 120)) $((Y + 58 + 390 + 70)) click 1
sleep 3
shot="$build/package-test.png"
import -window root "$shot"

# Lit LEDs are bright green (the lit icon's rim is #16a316); the unlit ones are a dull green
# (#1f3f1f to #6f8f6f) and nothing else of the panel is green at all.
green=$(convert "$shot" -format '%c' histogram:info:- |
    awk -F'[(), ]+' '{ n=$2+0; r=$3+0; g=$4+0; b=$5+0; if (g > 140 && g - r > 60 && g - b > 60) s += n } END { print s+0 }')
echo "pixels de LED aceso: $green (tela em $shot)"
[[ "$green" -ge 500 ]] || fail "nenhum LED aceso na tela"
xdotool search --onlyvisible --pid "$panel" >/dev/null || fail "o painel fechou"
kill "$panel" 2>/dev/null || true

step "remove o pacote"
DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq quiv16e >"$work/apt-remove.log" 2>&1 ||
    { cat "$work/apt-remove.log" >&2; fail "apt-get purge"; }
for path in /usr/bin/quiv16e /usr/bin/quiv16e-db /usr/bin/quiv16e-ctl /usr/bin/quiv16e-sim \
    /usr/share/quiv16e /usr/share/bash-completion/completions/quiv16e-ctl; do
    [[ ! -e "$path" ]] || fail "$path ficou depois da remoção"
done
echo "Pacote instalado, testado e removido: OK"
