#!/usr/bin/env bash
# The whole panel's processor time in a steady exchange with quiv16e-sim --demo, beside two floors
# on the same display (bench/minimal_window.cpp): a plain Qt window, and the same window with a
# heartbeat like the journal writer's indicator, which the panel shows twice a second.
#
#   bench/panel_cpu.sh [BUILD_DIR] [SECONDS]      (default: build, 60 s; or DURATION=SECONDS)
#
# Everything is its own: a private Xvfb on a free display, the simulator on a port the system
# picks on loopback, a temporary data root with one site pointed at it, and a home whose ALSA
# default device is the null one (so no sound notice opens). The panel is connected by a click
# on the site in its list, as an operator does; the journal's "Conectado" row proves it. The
# processor time of each process (user + system, all its threads, from /proc/PID/stat) is read
# before and after the same window of measurement, and printed as a share of one core.
set -euo pipefail

build=${1:-build}
duration=${2:-${DURATION:-60}}
# A few seconds after the connection before measuring: the first output-state request and
# the first frames set up what the steady exchange then only repeats.
settle=${SETTLE:-5}
bin=$build/bin

fail() {
    echo "panel_cpu: $*" >&2
    exit 1
}

[[ $duration =~ ^[0-9]+$ && $duration -gt 0 ]] || fail "SECONDS must be a whole number above 0"
for program in quiv16e quiv16e-db quiv16e-sim minimal_window; do
    [[ -x $bin/$program ]] || fail "$bin/$program is missing: build first (make build)"
done
for tool in Xvfb xdotool sqlite3; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/bench-packages.txt)"
done
bin=$(cd "$bin" && pwd)

work=$(mktemp -d)
pids=()
cleanup() {
    local i
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
    for ((i = ${#pids[@]} - 1; i >= 0; i--)); do wait "${pids[i]}" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM HUP

# The simulator, on a free loopback port; its first line names the port.
"$bin/quiv16e-sim" --port 0 --serial 00001 --demo --no-stdin >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do grep -q '^Escutando em ' "$work/sim.log" && break; sleep 0.1; done
port=$(sed -n 's/^Escutando em .*:\([0-9]*\)$/\1/p' "$work/sim.log")
[[ -n $port ]] || { cat "$work/sim.log" >&2; fail "the simulator did not start"; }

# The data root: one site on the simulator with every channel named, all four columns in view,
# so that every item of the panel is on screen with its text.
export KOR_QUIV16E_DIR=$work/root
db() { "$bin/quiv16e-db" "$@" >/dev/null; }
db init --password 1234
db add-site BANCADA 127.0.0.1 "$port" 00001
db set-columns 2
for n in $(seq 16); do
    db set-channel BANCADA "E$n" "entrada $n"
    db set-channel BANCADA "S$n" "saída $n"
done

export HOME=$work/home
mkdir -p "$HOME"
printf 'pcm.!default { type plug; slave.pcm "null" }\n' >"$HOME/.asoundrc"

# A private X server; it writes the display number it took.
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 50); do [[ -s $work/display ]] && break; sleep 0.1; done
[[ -s $work/display ]] || { cat "$work/xvfb.log" >&2; fail "Xvfb did not start"; }
DISPLAY=:$(head -n 1 "$work/display")
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM

# The panel, from its program folder as `make run` starts it; the splash stays up 3 s.
(cd "$bin" && exec ./quiv16e) >"$work/panel.log" 2>&1 &
panel=$!
pids+=("$panel")
window=
for _ in $(seq 150); do
    window=$(xdotool search --onlyvisible --name '^Painel de Controle QUIV-16E' 2>/dev/null |
        head -n 1 || true)
    [[ -n $window ]] && break
    kill -0 "$panel" 2>/dev/null || { cat "$work/panel.log" >&2; fail "the panel ended"; }
    sleep 0.1
done
[[ -n $window ]] || fail "the panel's main window did not appear"
sleep 1

journal() {
    sqlite3 -cmd '.timeout 5000' "$KOR_QUIV16E_DIR/Bd" \
        "SELECT count(*) FROM BD_Eventos WHERE \"Descrição\" = '$1'"
}

# The site list lies below the header (58) and the tab area (390); its first item under the
# list's header line.
eval "$(xdotool getwindowgeometry --shell "$window")"
xdotool mousemove --sync $((X + 120)) $((Y + 58 + 390 + 70)) click 1
xdotool mousemove 0 0
# The journal is written by its own thread within a second or so.
for _ in $(seq 100); do
    [[ $(journal Conectado) -ge 1 ]] && break
    sleep 0.1
done
[[ $(journal Conectado) -ge 1 ]] || fail "the panel did not connect (no \"Conectado\" in the journal)"
# Only the main window: a message box over it would be another visible window.
windows=$(xdotool search --onlyvisible --pid "$panel" 2>/dev/null | wc -l)
[[ $windows -eq 1 ]] || fail "the panel shows $windows windows (a message box?)"

"$bin/minimal_window" >"$work/floor.log" 2>&1 &
floor=$!
pids+=("$floor")
"$bin/minimal_window" --heartbeat >"$work/beat.log" 2>&1 &
beat=$!
pids+=("$beat")
for window in "$floor" "$beat"; do
    for _ in $(seq 50); do
        xdotool search --onlyvisible --pid "$window" >/dev/null 2>&1 && break
        sleep 0.1
    done
done
sleep "$settle"

ticks=$(getconf CLK_TCK)
# utime + stime in clock ticks: of every thread of process $1, or of its thread $2 only.
cpu() {
    local fields stat=/proc/$1/stat
    [[ -n ${2:-} ]] && stat=/proc/$1/task/$2/stat
    read -r -a fields <<<"$(sed 's/^.*) //' "$stat")"
    echo $((fields[11] + fields[12]))
}
now() { awk '{ print $1 }' /proc/uptime; }

start=$(now)
panel0=$(cpu "$panel")
ui0=$(cpu "$panel" "$panel")
floor0=$(cpu "$floor")
beat0=$(cpu "$beat")
sleep "$duration"
panel1=$(cpu "$panel")
ui1=$(cpu "$panel" "$panel")
floor1=$(cpu "$floor")
beat1=$(cpu "$beat")
end=$(now)

[[ $(journal Desconectado) -eq 0 ]] || fail "the link dropped during the measurement"
kill -0 "$panel" 2>/dev/null || fail "the panel ended during the measurement"

awk -v wall="$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')" -v hz="$ticks" \
    -v p="$((panel1 - panel0))" -v u="$((ui1 - ui0))" -v f="$((floor1 - floor0))" \
    -v b="$((beat1 - beat0))" 'BEGIN {
    pp = 100 * p / hz / wall; fp = 100 * f / hz / wall; bp = 100 * b / hz / wall
    printf "over %.1f s, connected to quiv16e-sim --demo (share of one core, user + system):\n", wall
    printf "  panel   %6.2f %%  (%d ticks)\n", pp, p
    printf "    user-interface thread %6.2f %%, other threads (journal writer, Qt) %6.2f %%\n",
        100 * u / hz / wall, 100 * (p - u) / hz / wall
    printf "  floor   %6.2f %%  (%d ticks, a plain Qt window)\n", fp, f
    printf "  floor with a heartbeat %6.2f %%  (%d ticks, the same window, one label blinking)\n", bp, b
    printf "  panel - floor  %6.2f %%\n", pp - fp
    printf "  panel - floor with a heartbeat  %6.2f %%\n", pp - bp
}'
