#!/usr/bin/env bash
# Fails when a folder includes a header of a folder above it in the layering, bottom first:
#   ui, registry, journal, link, panel, app
# sim/ may use link/ (and what link/ may use); tools/ may use registry/ and link/ (and what they
# may use); tests/ and bench/ may use everything. Includes are written from the repository root,
# so the first path part of a quoted include names the folder it comes from.
# Usage: scripts/check-includes.sh [ROOT]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"

layers=(ui registry journal link panel app)
rank() {
    local i
    for i in "${!layers[@]}"; do
        [[ "${layers[$i]}" == "$1" ]] && { echo "$i"; return; }
    done
    echo -1
}

# The highest layer each folder may reach.
ceiling() {
    case "$1" in
        sim) rank link ;;
        tools) rank link ;;
        *) rank "$1" ;;
    esac
}

status=0
for folder in "${layers[@]}" sim tools; do
    [[ -d "$folder" ]] || continue
    limit=$(ceiling "$folder")
    while IFS=: read -r file line text; do
        target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^/"]+)\/.*/\1/' <<<"$text")
        [[ "$target" == "$text" ]] && continue  # an include without a folder part
        target_rank=$(rank "$target")
        if [[ "$target" == sim || "$target" == tools ]] && [[ "$target" != "$folder" ]]; then
            target_rank=99
        fi
        [[ "$target_rank" -lt 0 ]] && continue  # not one of our folders
        if [[ "$target_rank" -gt "$limit" ]]; then
            echo "$file:$line: $folder/ may not include $target/: ${text#"${text%%[![:space:]]*}"}" >&2
            status=1
        fi
    done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$folder" \
        --include='*.h' --include='*.hpp' --include='*.cpp' --include='*.ui' || true)
done
if [[ $status -ne 0 ]]; then
    echo "Includes run upward: a folder may use only the folders below it." >&2
else
    echo "Includes: no folder includes a folder above it."
fi
exit "$status"
