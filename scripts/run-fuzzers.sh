#!/usr/bin/env bash
# Runs the libFuzzer targets of a fuzz build one after the other, each for SECONDS, niced, in one
# process (the machine is shared), from the seed corpus of fuzz/corpus/<target>; what they find
# is kept in the build folder (fuzz-corpus/<target>), never in the tree's seeds. Prints one line
# per target: executions, coverage (edges) and features; stops at the first target that fails,
# naming the input that made it fail.
# Usage: scripts/run-fuzzers.sh BUILD_DIR [SECONDS] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=("$@")
[[ ${#targets[@]} -eq 0 ]] && targets=(fuzz_frames fuzz_receiver fuzz_db_args fuzz_ctl_args)

# The longest input each target is given: a receiver input is a script of ticks, each of which
# may wait for the device, so a long one would take seconds.
max_len() {
    case "$1" in
        fuzz_receiver) echo 512 ;;
        fuzz_db_args | fuzz_ctl_args) echo 256 ;;
        *) echo 128 ;;
    esac
}

for target in "${targets[@]}"; do
    program=$build/bin/$target
    [[ -x "$program" ]] || { echo "$target: programa ausente em $build/bin" >&2; exit 1; }
    corpus=$build/fuzz-corpus/$target
    artifacts=$build/fuzz-artifacts/$target
    log=$build/fuzz-logs/$target.log
    mkdir -p "$corpus" "$artifacts" "$(dirname "$log")"
    status=0
    UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1} \
        nice -n 10 "$program" -max_total_time="$seconds" -max_len="$(max_len "$target")" \
        -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1 || status=$?
    if [[ $status -ne 0 ]]; then
        tail -n 40 "$log"
        echo "$target: falhou (saída $status); entrada em $artifacts/, registro em $log" >&2
        exit 1
    fi
    done_line=$(grep -E '^#[0-9]+[[:space:]]+DONE' "$log" | tail -n 1 || true)
    execs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log")
    cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$done_line")
    ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$done_line")
    corp=$(sed -nE 's/.* corp: ([0-9]+).*/\1/p' <<<"$done_line")
    echo "$target: ${seconds} s, $execs execuções, cobertura $cov arestas, $ft features, corpus $corp entradas"
done
