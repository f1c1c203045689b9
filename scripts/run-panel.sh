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

# The demo root is made in a side folder and moved in place only when complete, so that an
# interrupted first run is simply repeated by the next one.
if [[ ! -e "$demo/Bd" ]]; then
    echo "Preparando os dados de demonstração em $demo"
    novo="$demo.novo"
    rm -rf "$novo"
    db() { KOR_QUIV16E_DIR="$novo" "$bin/quiv16e-db" "$@" >/dev/null; }
    if ! { db init --password "$senha" &&
        db add-site "DEMONSTRAÇÃO" 127.0.0.1 5000 00001 &&
        db add-site "PORTARIA" 127.0.0.1 5001 00002 &&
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
export KOR_QUIV16E_DIR="$demo"
echo "Senha de demonstração: $senha"

# Without a display Qt only prints a bare "could not connect to display"; say what to do instead.
if [[ "$(uname -s)" == Linux && -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" \
      && -z "${QT_QPA_PLATFORM:-}" ]]; then
    echo "Nenhuma tela gráfica disponível (DISPLAY e WAYLAND_DISPLAY vazios); rode sob Xvfb: xvfb-run -a make run" >&2
    exit 1
fi

# The demo site "DEMONSTRAÇÃO" talks to the simulator on 127.0.0.1:5000; it runs for as long as
# the panel does. A simulator already listening there (another make run) is left alone.
sim_pid=
if [[ -x "$bin/quiv16e-sim" ]]; then
    "$bin/quiv16e-sim" --port 5000 --serial 00001 --demo --no-stdin >"$build/sim.log" 2>&1 &
    sim_pid=$!
    trap 'kill "$sim_pid" 2>/dev/null || true' EXIT
    # An interrupted or terminated run still stops the simulator on its way out.
    trap 'exit 130' INT TERM HUP
    echo "Simulador do QUIV-16E em 127.0.0.1:5000 (registro em $build/sim.log)"
fi

status=0
# The panel reads its LED icon files from the working directory.
(cd "$bin" && ./quiv16e) || status=$?
exit "$status"
