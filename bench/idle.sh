#!/usr/bin/env bash
# The application at rest, as users start it: build/bin/tovik over an empty temporary
# home folder, left on the Home screen under Xvfb (with a session bus of its own). After
# SETTLE seconds (10; the start-up scans end well before) the share of one core it uses
# over MEASURE seconds (20), from user plus system time in /proc/<pid>/stat, and its
# proportional memory (PSS, /proc/<pid>/smaps_rollup) at the end. Each renderer setting
# is run RUNS times (3), alternating, and the medians are printed:
#   default   nothing set: the scene graph the application picks by itself
#   software  QT_QUICK_BACKEND=software
#   opengl    QSG_RHI_BACKEND=opengl (Qt's OpenGL scene graph, whatever the driver)
# Then, once, the same with the tray panel open as well, through the harness (Xvfb has
# no tray area to click), with the default renderer.
# usage: [SETTLE=10] [MEASURE=20] [RUNS=3] bench/idle.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build}" && pwd)
settle=${SETTLE:-10}
measure=${MEASURE:-20}
runs=${RUNS:-3}

if [ -z "${TOVIK_IDLE_INNER:-}" ]; then
  cmake --build "$build" --target tovik tovik-bench-views-idle tovik_resources >/dev/null
  export TOVIK_IDLE_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build"
fi
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND

ticks=$(getconf CLK_TCK)

# User plus system clock ticks of a process, every thread included.
cpu_ticks() {
  local stat rest
  read -r stat <"/proc/$1/stat"
  rest=${stat##*) }
  read -r -a f <<<"$rest"
  echo $((f[11] + f[12]))
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One run of the application with the given environment; prints "<% of a core> <PSS MB>".
run_once() {
  local home pid before after pss
  home=$(mktemp -d)
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" "$@" "$build/bin/tovik" 2>/dev/null &
  pid=$!
  sleep "$settle"
  before=$(cpu_ticks "$pid")
  sleep "$measure"
  after=$(cpu_ticks "$pid")
  pss=$(awk '/^Pss:/ { print $2 }' "/proc/$pid/smaps_rollup")
  kill "$pid"
  wait "$pid" 2>/dev/null || true
  rm -rf "$home"
  awk -v t=$((after - before)) -v hz="$ticks" -v s="$measure" -v p="$pss" \
    'BEGIN { printf "%.2f %.1f\n", 100 * t / hz / s, p / 1024 }'
}

declare -A cpu mem
settings=(default software opengl)
for ((i = 0; i < runs; i++)); do
  for s in "${settings[@]}"; do
    case $s in
      default) read -r c m < <(run_once) ;;
      software) read -r c m < <(run_once QT_QUICK_BACKEND=software) ;;
      opengl) read -r c m < <(run_once QSG_RHI_BACKEND=opengl) ;;
    esac
    cpu[$s]+="$c "
    mem[$s]+="$m "
  done
done
for s in "${settings[@]}"; do
  c=$(tr ' ' '\n' <<<"${cpu[$s]}" | grep . | median)
  m=$(tr ' ' '\n' <<<"${mem[$s]}" | grep . | median)
  printf '%-9s %5s %% of one core, PSS %6s MB (medians of %d: %s%%; %sMB)\n' "$s" "$c" "$m" "$runs" "${cpu[$s]% }" "${mem[$s]% }"
done
"$build/bin/tovik-bench-views-idle" --panel "$settle" "$measure" 2>/dev/null
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); Xvfb 1920x1080x24, $measure s after $settle s"
