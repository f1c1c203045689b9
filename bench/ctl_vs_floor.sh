#!/usr/bin/env bash
# quiv16e-ctl status, start to exit, beside the floor program ctl_floor (connect, one request,
# one frame), both against quiv16e-sim on loopback, timed side by side by hyperfine.
#   [ROUNDS=10] [RUNS=40] bench/ctl_vs_floor.sh [BUILD_DIR] [PORT]
# The simulator takes a port the system picks free unless PORT is given, and the run stops with
# its log when it does not start. Also times `--site`, which reads the site from a database of
# its own temporary data root.
set -euo pipefail
build=${1:-build}
bin=$build/bin
for program in quiv16e-sim quiv16e-ctl quiv16e-db ctl_floor; do
    [[ -x $bin/$program ]] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/packages.txt)" >&2; exit 1; }

root=$(mktemp -d)
"$bin/quiv16e-sim" --port "${2:-0}" --serial 00001 --no-stdin >"$root/sim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$root"' EXIT
# Its first line names the port it listens on ("Escutando em 127.0.0.1:PORT"); up to 5 s.
line=
for _ in $(seq 50); do
    line=$(head -n 1 "$root/sim.log" 2>/dev/null || true)
    [[ $line == "Escutando em "* ]] && break
    kill -0 "$sim" 2>/dev/null || break
    sleep 0.1
done
if [[ $line != "Escutando em "* ]]; then
    echo "quiv16e-sim did not start; nothing was timed. Its output:" >&2
    cat "$root/sim.log" >&2
    exit 1
fi
port=${line##*:}

export KOR_QUIV16E_DIR=$root/data
echo 1234 | "$bin/quiv16e-db" init --password-stdin >/dev/null
"$bin/quiv16e-db" add-site BANCADA 127.0.0.1 "$port" 00001 >/dev/null

# A machine shared with builds changes its pace from one second to the next: the programs are
# timed in alternating rounds, and the medians are taken over every run of every round.
rounds=${ROUNDS:-10}
for round in $(seq "$rounds"); do
    hyperfine -N --style none --warmup 5 --runs "${RUNS:-40}" --export-json "$root/round$round.json" \
        -n floor "$bin/ctl_floor $port 00001" \
        -n 'ctl status' "$bin/quiv16e-ctl --host 127.0.0.1 --port $port --serial 00001 status" \
        -n 'ctl --site status' "$bin/quiv16e-ctl --site BANCADA status" >/dev/null
done

python3 - "$root" "$rounds" <<'PY'
import json, statistics, sys
root, rounds = sys.argv[1], int(sys.argv[2])
times, ratios = {}, {}
for r in range(1, rounds + 1):
    results = json.load(open(f"{root}/round{r}.json"))["results"]
    floor = results[0]["median"]
    for res in results:
        times.setdefault(res["command"], []).extend(res["times"])
        ratios.setdefault(res["command"], []).append(res["median"] / floor)
floor = statistics.median(times["floor"])
for name, values in times.items():
    median = statistics.median(values)
    print(f"{name:<18} median {median * 1000:6.2f} ms over {len(values)} runs   "
          f"{median / floor:4.2f} x floor   (median of round ratios {statistics.median(ratios[name]):4.2f})")
PY
