#!/usr/bin/env bash
# Opens the panel on a demo data root inside the build folder; `make run` calls it after the build.
# Usage: scripts/run-panel.sh BUILD_DIR
set -euo pipefail

if [[ $# -ne 1 ]]; then
    echo "Uso: $0 PASTA_DO_BUILD" >&2
    exit 2
fi
build=$(cd "$1" && pwd)
bin="$build/bin"
demo="$build/demo"
senha=1234

for program in quiv16e quiv16e-db; do
    if [[ ! -x "$bin/$program" ]]; then
        echo "Programa não encontrado: $bin/$program (compile antes com: make build)" >&2
        exit 1
    fi
done

# Names and options of the demo sites' channels: gates, sensors and alarms on the inputs, lights,
# a siren and a lock on the outputs, so the panel shows a plausible installation.
nomeia_canais() {
    local d="DEMONSTRAÇÃO" p="PORTARIA"
    db set-channel "$d" E1 "portão principal" &&
    db set-channel "$d" E2 "portão garagem" &&
    db set-channel "$d" E3 "sensor porta" --nf &&
    db set-channel "$d" E4 "sensor janela" &&
    db set-channel "$d" E5 "alarme incêndio" --som &&
    db set-channel "$d" E6 "alarme intrusão" &&
    db set-channel "$d" S1 "luz entrada" &&
    db set-channel "$d" S2 "luz pátio" &&
    db set-channel "$d" S3 "sirene" &&
    db set-channel "$d" S4 "fechadura" --pulso --tempo 500 &&
    db set-channel "$p" E1 "portão" --som &&
    db set-channel "$p" E2 "sensor cancela" --nf &&
    db set-channel "$p" S1 "cancela" --pulso --tempo 1000 &&
    db set-channel "$p" S2 "luz guarita"
}
# Written once the channels are named, so that later runs start at once.
marca="canais-nomeados"
# Written once the demo opens with all four columns in view.
marca_colunas="colunas-2"

# The demo root is made in a side folder and moved in place only when complete, so that an
# interrupted first run is simply repeated by the next one.
if [[ ! -e "$demo/Bd" ]]; then
    echo "Preparando os dados de demonstração em $demo"
    novo="$demo.novo"
    rm -rf "$novo"
    db() { KOR_QUIV16E_DIR="$novo" "$bin/quiv16e-db" "$@" >/dev/null; }
    if ! { printf '%s\n' "$senha" | db init --password-stdin &&
        db add-site "DEMONSTRAÇÃO" 127.0.0.1 5000 00001 &&
        db add-site "PORTARIA" 127.0.0.1 5001 00002 &&
        db set-columns 2 && touch "$novo/$marca_colunas" &&
        nomeia_canais && touch "$novo/$marca"; }; then
        rm -rf "$novo"
        echo "Não foi possível preparar os dados de demonstração." >&2
        exit 1
    fi
    rm -rf "$demo"
    mv "$novo" "$demo"
elif [[ ! -e "$demo/$marca" ]]; then
    # A demo root from before the channels had names: name them, once.
    db() { KOR_QUIV16E_DIR="$demo" "$bin/quiv16e-db" "$@" >/dev/null; }
    if nomeia_canais; then
        touch "$demo/$marca"
    else
        echo "Não foi possível nomear os canais de demonstração; o painel abre sem eles." >&2
    fi
fi
if [[ ! -e "$demo/$marca_colunas" ]]; then
    # A demo root from before it stored its column setting: all four columns, once.
    KOR_QUIV16E_DIR="$demo" "$bin/quiv16e-db" set-columns 2 >/dev/null && touch "$demo/$marca_colunas"
fi
export KOR_QUIV16E_DIR="$demo"
echo "Senha de demonstração: $senha"

# Without a display Qt only prints a bare "could not connect to display"; say what to do instead.
if [[ "$(uname -s)" == Linux && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" \
      && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "Nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY vazios); rode sob Xvfb: xvfb-run -a make run" >&2
    exit 1
fi

# Each demo site has a simulator of its own, with the site's serial, on a port the system picks
# free; the sites are pointed at those ports before the panel opens. They run for as long as
# the panel does.
sim_pids=()
stop_simulators() {
    local pid
    for pid in "${sim_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
}
trap stop_simulators EXIT
# An interrupted or terminated run still stops the simulators on its way out.
trap 'exit 130' INT TERM HUP

# Starts a simulator with serial $1, logging to $2; sets sim_port, or fails with a message.
sim_port=
start_simulator() {
    local serial=$1 log=$2 line= i pid
    "$bin/quiv16e-sim" --port 0 --serial "$serial" --demo --no-stdin >"$log" 2>&1 &
    pid=$!
    sim_pids+=("$pid")
    # Its first line names the port it took; give it up to 5 s.
    for ((i = 0; i < 50; i++)); do
        line=$(head -n 1 "$log" 2>/dev/null || true)
        [[ "$line" == "Escutando em "* ]] && break
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    if [[ "$line" != "Escutando em "* ]]; then
        echo "O simulador (série $serial) não iniciou; o painel não foi aberto. Registro ($log):" >&2
        cat "$log" >&2
        return 1
    fi
    sim_port=${line##*:}
}

demo_site() { # name serial log
    start_simulator "$2" "$3" || exit 1
    local port=$sim_port
    if ! "$bin/quiv16e-db" edit-site "$1" --host 127.0.0.1 --port "$port" --serial "$2" >/dev/null; then
        echo "Não foi possível apontar o local de demonstração \"$1\" para o simulador." >&2
        exit 1
    fi
    echo "Simulador do QUIV-16E para \"$1\" em 127.0.0.1:$port, série $2 (registro em $3)"
}
demo_site "DEMONSTRAÇÃO" 00001 "$build/sim.log"
demo_site "PORTARIA" 00002 "$build/sim-portaria.log"
# A simulator serves one client at a time, as the device does: the tool reaches a site the panel
# is not connected to.
echo "Em outro terminal, com o painel não conectado a \"PORTARIA\":"
echo "  KOR_QUIV16E_DIR=$demo $bin/quiv16e-ctl --site PORTARIA status"

status=0
# The panel finds its LED icon files next to itself as well; the working directory is the
# program folder all the same, as the panel has always been started.
(cd "$bin" && ./quiv16e) || status=$?
exit "$status"
