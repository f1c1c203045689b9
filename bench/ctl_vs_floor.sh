#!/usr/bin/env bash
# quiv16e-ctl status, start to exit, beside the floor program ctl_floor (connect, one request,
# one frame), both against quiv16e-sim on loopback, timed side by side by hyperfine.
#   bench/ctl_vs_floor.sh [BUILD_DIR] [PORT]
# Also times `--site`, which reads the site from a database of its own temporary data root.
set -euo pipefail
build=${1:-build}
port=${2:-5215}
bin=$build/bin
for program in quiv16e-sim quiv16e-ctl quiv16e-db ctl_floor; do
    [[ -x $bin/$program ]] || { echo "$bin/$program is missing: build first" >&2; exit 1; }
done
command -v hyperfine >/dev/null || { echo "hyperfine is missing (scripts/packages.txt)" >&2; exit 1; }

root=$(mktemp -d)
"$bin/quiv16e-sim" --port "$port" --serial 00001 --no-stdin >"$root/sim.log" 2>&1 &
sim=$!
trap 'kill "$sim" 2>/dev/null; wait "$sim" 2>/dev/null; rm -rf "$root"' EXIT
for _ in $(seq 50); do grep -q Escutando "$root/sim.log" && break; sleep 0.1; done

export KOR_QUIV16E_DIR=$root/data
"$bin/quiv16e-db" init --password 1234 >/dev/null
"$bin/quiv16e-db" add-site BANCADA 127.0.0.1 "$port" 00001 >/dev/null

hyperfine -N --warmup 20 --runs "${RUNS:-300}" --export-json "$root/result.json" \
    -n floor "$bin/ctl_floor $port 00001" \
    -n 'ctl status' "$bin/quiv16e-ctl --host 127.0.0.1 --port $port --serial 00001 status" \
    -n 'ctl --site status' "$bin/quiv16e-ctl --site BANCADA status"

python3 - "$root/result.json" <<'PY'
import json, sys
results = json.load(open(sys.argv[1]))["results"]
floor = results[0]["median"]
for r in results:
    print(f"{r['command']:<20} median {r['median'] * 1000:7.2f} ms   {r['median'] / floor:5.2f} x floor")
PY
