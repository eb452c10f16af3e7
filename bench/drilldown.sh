#!/usr/bin/env bash
# Times Analyze's drill-down (tovik-bench-analyze: AnalyzeScanner::scanFolder, as the
# screen runs it) side by side with measure() of the same folder (tovik-bench-measure),
# du -s and gdu, on two folders: one holding 500,000 empty files, and the root of the
# tree of 1,000,000 files in 3,412 packages. Each case alternates the tools RUNS times
# after one untimed round and prints the median wall time, processor time (user +
# system) and peak memory of each, the ratios the targets speak of, and the load average
# before and after. With BEFORE set to a tovik-bench-analyze built from another commit,
# that one runs beside it as "before". With CLEAN=1 the folders go afterwards.
# Usage: [RUNS=5] [BEFORE=path] [CLEAN=1] bench/drilldown.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
work=${2:-/tmp/tovik-bench}
runs=${RUNS:-5}
bin=$build/bin

# The peers and the timer, installed only when missing (as scripts/setup does).
packages=(gdu ncdu time)
source "$root/scripts/packages.sh"
install_missing "${packages[@]}" >/dev/null
cmake --build "$build" --target tovik-bench-analyze tovik-bench-measure tovik-bench-maketree >/dev/null

mkdir -p "$work"
[ -d "$work/flat" ] || "$bin/tovik-bench-maketree" "$work/flat" flat 500000
[ -d "$work/million" ] || "$bin/tovik-bench-maketree" "$work/million" 1000000 empty

tools=(analyze measure du gdu)
[ -n "${BEFORE:-}" ] && tools=(before "${tools[@]}")
command_for() {
  case $1 in
    before) cmd=("$BEFORE" "$2") ;;
    analyze) cmd=("$bin/tovik-bench-analyze" "$2") ;;
    measure) cmd=("$bin/tovik-bench-measure" "$2") ;;
    du) cmd=(du -s "$2") ;;
    gdu) cmd=(gdu -n -p "$2") ;;
  esac
}

stamp=$(mktemp)
trap 'rm -f "$stamp"; [ "${CLEAN:-0}" = 1 ] && rm -rf "$work/flat" "$work/million"; true' EXIT
sample() {
  command_for "$1" "$2"
  /usr/bin/time -o "$stamp" -f '%e %U %S %M' "${cmd[@]}" >/dev/null 2>&1 || true
  tail -n 1 "$stamp" | awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}'
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "n/a"), (b > 0 ? a / b : 0)}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

declare -A wall cpu peak
bench_case() {
  local title=$1 path=$2 tool i w c p before
  local -A walls=() cpus=() peaks=()
  before=$(load)
  for tool in "${tools[@]}"; do command_for "$tool" "$path"; "${cmd[@]}" >/dev/null 2>&1 || true; done
  for ((i = 0; i < runs; i++)); do
    for tool in "${tools[@]}"; do
      read -r w c p < <(sample "$tool" "$path")
      walls[$tool]+="$w "
      cpus[$tool]+="$c "
      peaks[$tool]+="$p "
    done
  done
  printf '\n== %s (warm, median of %d; load before: %s, after: %s)\n' "$title" "$runs" "$before" "$(load)"
  printf '%-8s %9s %9s %10s\n' tool 'wall s' 'CPU s' 'peak KB'
  for tool in "${tools[@]}"; do
    wall[$tool]=$(median <<<"${walls[$tool]}")
    cpu[$tool]=$(median <<<"${cpus[$tool]}")
    peak[$tool]=$(median <<<"${peaks[$tool]}")
    printf '%-8s %9s %9s %10s\n' "$tool" "${wall[$tool]}" "${cpu[$tool]}" "${peak[$tool]}"
  done
  printf 'analyze: wall %s x gdu, %s x measure, %s x du; peak %s x gdu' \
    "$(ratio "${wall[analyze]}" "${wall[gdu]}")" "$(ratio "${wall[analyze]}" "${wall[measure]}")" \
    "$(ratio "${wall[analyze]}" "${wall[du]}")" "$(ratio "${peak[analyze]}" "${peak[gdu]}")"
  [ -n "${BEFORE:-}" ] && printf '; wall %s x before' "$(ratio "${wall[analyze]}" "${wall[before]}")"
  printf '\n'
}

for folder in "$work/flat" "$work/million/node_modules"; do
  echo "$folder: analyze $("$bin/tovik-bench-analyze" "$folder"), measure $("$bin/tovik-bench-measure" "$folder")"
done
echo "cores: $(nproc); runs: $runs"
bench_case "one folder of 500,000 files" "$work/flat" "$runs"
echo "targets: wall at most 0.5 x gdu and 3 x measure, peak at most 0.5 x gdu"
bench_case "3,412 packages holding 1,000,000 files" "$work/million/node_modules" "$runs"
echo "target: no slower than before"
