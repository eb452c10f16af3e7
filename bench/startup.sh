#!/usr/bin/env bash
# Start-up: time from process start to the first frame of the main window over an
# empty home folder, against a bare Qt Quick window (one rectangle) made by the same
# harness binary. Each run is stamped just before exec; the two kinds alternate so
# that both see the same machine load. Prints the median of each and their ratio.
# usage: [RUNS=15] bench/startup.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
build=${1:-build}
runs=${RUNS:-15}
harness="$build/bin/tovik-screenshots"
[ -x "$harness" ] || { echo "no $harness: cmake --build $build --target tovik-screenshots" >&2; exit 1; }

# Prints the milliseconds the harness measured for one mode.
measure() {
  ( export TOVIK_LAUNCH_US=${EPOCHREALTIME/./}; exec "$harness" "$1" 2>/dev/null ) | awk '{ print $2 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One untimed round loads the libraries into the page cache.
measure --bare-window >/dev/null
measure --first-frame >/dev/null

bare=() main=()
for ((i = 0; i < runs; i++)); do
  bare+=("$(measure --bare-window)")
  main+=("$(measure --first-frame)")
done
bare_ms=$(printf '%s\n' "${bare[@]}" | median)
main_ms=$(printf '%s\n' "${main[@]}" | median)
echo "bare window  ${bare_ms} ms (median of $runs): ${bare[*]}"
echo "main window  ${main_ms} ms (median of $runs): ${main[*]}"
awk -v m="$main_ms" -v b="$bare_ms" 'BEGIN { printf "ratio        %.2f (target: at most 2)\n", m / b }'
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} QT_QUICK_BACKEND=${QT_QUICK_BACKEND:-software}"
