#!/usr/bin/env bash
# A large Trash, as users start the application (default renderer, default settings):
# two home folders under WORK_DIR, one with an empty Trash and one whose Trash holds
# ENTRIES entries (50,000; one small file and its .trashinfo each), both kept between
# runs. Under Xvfb with a session bus of its own, alternating the two homes:
#   - the time from launch (stamped just before exec) to the main window's first frame,
#     warm (after one untimed round) RUNS times (7) and cold COLD_RUNS times (5; the page
#     cache dropped before every start with `echo 3 > /proc/sys/vm/drop_caches`, root
#     only);
#   - the time of one Clean run of ITEMS folders (40; 16 files of 4 KB each, made in the
#     cache folder after the first frame), from its launch to its end, RUNS times; what
#     the runs moved into the Trash is taken out again after each run.
# Prints the medians and the ratios of the large Trash to the empty one.
# usage: [RUNS=7] [COLD_RUNS=5] [ENTRIES=50000] [ITEMS=40] [RUN_DELAY_MS=0] bench/trash.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
export LC_ALL=C
build=$(cd "${1:-build}" && pwd)
work=${2:-/tmp/tovik-bench-trash}
runs=${RUNS:-7}
cold_runs=${COLD_RUNS:-5}
entries=${ENTRIES:-50000}
items=${ITEMS:-40}
bin="$build/bin/tovik-bench-views-trash"

if [ -z "${TOVIK_TRASH_INNER:-}" ]; then
  cmake --build "$build" --target tovik-bench-views-trash tovik_resources mo >/dev/null
  for kind in empty large; do
    if [ ! -e "$work/$kind/.made" ]; then
      rm -rf "${work:?}/$kind"
      mkdir -p "$work/$kind"/{.config,.cache,.local/share,.local/state}
      if [ "$kind" = large ]; then
        "$bin" fill "$work/$kind/.local/share/Trash" "$entries"
      fi
      touch "$work/$kind/.made"
    fi
  done
  export TOVIK_TRASH_INNER=1
  exec xvfb-run -a -s "-screen 0 1920x1080x24" dbus-run-session -- "$0" "$build" "$work"
fi
unset QT_QPA_PLATFORM QT_QUICK_BACKEND QSG_RHI_BACKEND

in_home() {
  local home=$work/$1
  shift
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
    XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" "$@"
}

# Stamped just before exec, as bench/startup.sh does.
first_frame() {
  local home=$work/$1
  ( export TOVIK_LAUNCH_US=${EPOCHREALTIME/./}; exec env HOME="$home" XDG_CONFIG_HOME="$home/.config" \
      XDG_DATA_HOME="$home/.local/share" XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
      "$bin" first-frame 2>/dev/null ) | awk '/^first-frame/ { print $2 }'
}

one_run() {
  local home=$work/$1 out
  out=$(in_home "$1" "$bin" run "$items" 2>/dev/null | awk '/^run/ { print $2, $4 }')
  rm -rf "$home/.cache"/tovik-bench-run-* "$home/.local/share/Trash/files"/tovik-bench-run-* \
    "$home/.local/share/Trash/info"/tovik-bench-run-*
  read -r ms moved <<<"$out"
  [ "$moved" = "$items" ] || { echo "a run moved $moved of $items items" >&2; exit 1; }
  echo "$ms"
}

median() {
  sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.1f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

drop_caches() {
  sync
  echo 3 >/proc/sys/vm/drop_caches
}

declare -A times
report() {
  local what=$1 target=$2 e l
  e=$(tr ' ' '\n' <<<"${times[$what-empty]}" | grep . | median)
  l=$(tr ' ' '\n' <<<"${times[$what-large]}" | grep . | median)
  printf '%-18s empty Trash %8s ms   %d entries %8s ms   ratio %.2f (target: at most %s)\n' \
    "$what" "$e" "$entries" "$l" "$(awk -v a="$l" -v b="$e" 'BEGIN { print a / b }')" "$target"
  printf '%-18s   empty: %s\n%-18s   large: %s\n' "" "${times[$what-empty]% }" "" "${times[$what-large]% }"
}

for kind in empty large; do first_frame "$kind" >/dev/null; done
for ((i = 0; i < runs; i++)); do
  for kind in empty large; do times[first-frame-warm-$kind]+="$(first_frame "$kind") "; done
done
if [ -w /proc/sys/vm/drop_caches ]; then
  for ((i = 0; i < cold_runs; i++)); do
    for kind in empty large; do
      drop_caches
      times[first-frame-cold-$kind]+="$(first_frame "$kind") "
    done
  done
fi
for ((i = 0; i < runs; i++)); do
  for kind in empty large; do times[run-$items-items-$kind]+="$(one_run "$kind") "; done
done

report first-frame-warm 1.2
[ -n "${times[first-frame-cold-empty]:-}" ] && report first-frame-cold 1.2
report "run-$items-items" 1.5
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); Xvfb 1920x1080x24"
