#!/usr/bin/env bash
# Start-up: time from process start to the first frame of the main window over an
# empty home folder, with the renderer the application picks by itself, against a bare
# Qt Quick window (one rectangle) made by the same harness binary, drawn once with Qt
# Quick's software renderer and once with Qt's default (OpenGL). Runs under Xvfb with a
# session bus of its own, as a desktop start would. Each run is stamped just before
# exec; the kinds alternate so that all see the same machine load. Prints the median of
# each, the median processor time (user plus system, from the harness's own
# /proc/self/stat at the first frame) and the ratios.
# usage: [RUNS=15] bench/startup.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build}" && pwd)
runs=${RUNS:-15}
harness="$build/bin/tovik-screenshots"
[ -x "$harness" ] || { echo "no $harness: cmake --build $build --target tovik-screenshots" >&2; exit 1; }

if [ -z "${TOVIK_STARTUP_INNER:-}" ]; then
  export TOVIK_STARTUP_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build"
fi
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND

# Prints "<wall ms> <cpu ms>" as the harness measured them for one mode, with the
# environment given before the mode.
measure() {
  local mode=$1
  shift
  ( export TOVIK_LAUNCH_US=${EPOCHREALTIME/./}; exec env "$@" "$harness" "$mode" 2>/dev/null ) | awk '{ print $2, $5 }'
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

kinds=(bare-software bare-default main)
run_kind() {
  case $1 in
    bare-software) measure --bare-window QT_QUICK_BACKEND=software ;;
    bare-default) measure --bare-window ;;
    main) measure --first-frame ;;
  esac
}

# One untimed round loads the libraries into the page cache.
for k in "${kinds[@]}"; do run_kind "$k" >/dev/null; done

declare -A wall cpu
for ((i = 0; i < runs; i++)); do
  for k in "${kinds[@]}"; do
    read -r w c < <(run_kind "$k")
    wall[$k]+="$w "
    cpu[$k]+="$c "
  done
done
declare -A wall_med cpu_med
for k in "${kinds[@]}"; do
  wall_med[$k]=$(tr ' ' '\n' <<<"${wall[$k]}" | grep . | median)
  cpu_med[$k]=$(tr ' ' '\n' <<<"${cpu[$k]}" | grep . | median)
  printf '%-22s %7s ms, CPU %7s ms (medians of %d): %s\n' "$k" "${wall_med[$k]}" "${cpu_med[$k]}" "$runs" "${wall[$k]% }"
done
awk -v m="${wall_med[main]}" -v b="${wall_med[bare-software]}" -v d="${wall_med[bare-default]}" \
  -v mc="${cpu_med[main]}" -v bc="${cpu_med[bare-software]}" 'BEGIN {
    printf "ratio to the software bare window  %.2f (CPU %.2f; target: at most 1.8)\n", m / b, mc / bc
    printf "ratio to the default bare window   %.2f\n", m / d }'
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); Xvfb 1920x1080x24"
