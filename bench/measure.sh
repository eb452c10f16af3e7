#!/usr/bin/env bash
# Times measure() (tovik-bench-measure, as the application calls it: one walk over
# the cores, up to four workers per core once its reads wait for the disk) side by side with a minimal one-thread walk (tovik-bench-minwalk, the
# limit of this machine), du -s, gdu and ncdu, on four cases: a tree of one million
# files warm and cold, a chain of 3,000 folders and one folder of 500,000 files.
# Each case alternates the tools RUNS times (COLD_RUNS for the cold case, which drops
# the page cache before every run and so needs root) and prints the median wall
# time, processor time (user + system) and peak memory of each, the ratios the
# targets speak of, and the load average before and after. measure()'s counts are
# checked against the minimal walk's on every tree.
# Usage: [RUNS=5] [COLD_RUNS=3] [CASES="warm cold chain flat"] bench/measure.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
work=${2:-/tmp/tovik-bench}
runs=${RUNS:-5}
cold_runs=${COLD_RUNS:-3}
# Which cases run, any of: warm cold chain flat.
cases=${CASES:-warm cold chain flat}
wanted() { [[ " $cases " == *" $1 "* ]]; }
bin=$build/bin

# The peers and the timer, installed only when missing (as scripts/setup does).
packages=(gdu ncdu time bc)
source "$root/scripts/packages.sh"
install_missing "${packages[@]}" >/dev/null
cmake --build "$build" --target tovik-bench-measure tovik-bench-maketree tovik-bench-minwalk >/dev/null

mkdir -p "$work"
[ -d "$work/million" ] || "$bin/tovik-bench-maketree" "$work/million" 1000000 empty
[ -d "$work/chain" ] || "$bin/tovik-bench-maketree" "$work/chain" chain 3000
[ -d "$work/flat" ] || "$bin/tovik-bench-maketree" "$work/flat" flat 500000

tools=(minimal measure du gdu ncdu)
command_for() {
  case $1 in
    minimal) cmd=("$bin/tovik-bench-minwalk" "$2") ;;
    measure) cmd=("$bin/tovik-bench-measure" "$2") ;;
    du) cmd=(du -s "$2") ;;
    gdu) cmd=(gdu -n -p "$2") ;;
    ncdu) cmd=(ncdu -0 -o /dev/null "$2") ;;
  esac
}

stamp=$(mktemp)
trap 'rm -f "$stamp"' EXIT
# One timed run: "wall cpu peak_kb".
sample() {
  command_for "$1" "$2"
  if [ "$3" = cold ]; then
    sync
    echo 3 >/proc/sys/vm/drop_caches
  fi
  /usr/bin/time -o "$stamp" -f '%e %U %S %M' "${cmd[@]}" >/dev/null 2>&1 || true
  tail -n 1 "$stamp" | awk '{printf "%s %.2f %s\n", $1, $2 + $3, $4}'
}
median() { tr ' ' '\n' | grep . | sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf (b > 0 ? "%.2f" : "n/a"), (b > 0 ? a / b : 0)}'; }
load() { cut -d' ' -f1-3 /proc/loadavg; }

# bench_case TITLE PATH warm|cold ROUNDS: prints the table and fills wall[], cpu[], peak[].
declare -A wall cpu peak
bench_case() {
  local title=$1 path=$2 mode=$3 rounds=$4 tool i w c p
  local -A walls=() cpus=() peaks=()
  local before
  before=$(load)
  if [ "$mode" = warm ]; then
    for tool in "${tools[@]}"; do command_for "$tool" "$path"; "${cmd[@]}" >/dev/null 2>&1 || true; done
  fi
  for ((i = 0; i < rounds; i++)); do
    for tool in "${tools[@]}"; do
      read -r w c p < <(sample "$tool" "$path" "$mode")
      walls[$tool]+="$w "
      cpus[$tool]+="$c "
      peaks[$tool]+="$p "
    done
  done
  printf '\n== %s (%s, median of %d; load before: %s, after: %s)\n' "$title" "$mode" "$rounds" "$before" "$(load)"
  printf '%-8s %9s %9s %10s\n' tool 'wall s' 'CPU s' 'peak KB'
  for tool in "${tools[@]}"; do
    wall[$tool]=$(median <<<"${walls[$tool]}")
    cpu[$tool]=$(median <<<"${cpus[$tool]}")
    peak[$tool]=$(median <<<"${peaks[$tool]}")
    printf '%-8s %9s %9s %10s\n' "$tool" "${wall[$tool]}" "${cpu[$tool]}" "${peak[$tool]}"
  done
  printf 'measure: CPU %s x minimal; wall %s x du, %s x gdu, %s x ncdu, %s x minimal\n' \
    "$(ratio "${cpu[measure]}" "${cpu[minimal]}")" "$(ratio "${wall[measure]}" "${wall[du]}")" \
    "$(ratio "${wall[measure]}" "${wall[gdu]}")" "$(ratio "${wall[measure]}" "${wall[ncdu]}")" \
    "$(ratio "${wall[measure]}" "${wall[minimal]}")"
}

for tree in million chain flat; do
  ours=$("$bin/tovik-bench-measure" "$work/$tree")
  reference=$("$bin/tovik-bench-minwalk" "$work/$tree")
  echo "$tree: measure $ours, minimal walk $reference"
  [ "$ours" = "$reference" ] || { echo "MISMATCH on $tree"; exit 1; }
done

echo "cores: $(nproc); runs: $runs (cold: $cold_runs); cases: $cases"
if wanted warm; then
  bench_case "1,000,000 files" "$work/million" warm "$runs"
  echo "targets: CPU at most 1.5 x minimal, wall at most 0.12 x du, peak below 32768 KB"
fi
if wanted cold && [ "$(id -u)" -eq 0 ]; then
  bench_case "1,000,000 files" "$work/million" cold "$cold_runs"
  echo "target: wall at most 0.5 x gdu"
elif wanted cold; then
  echo "cold: skipped (dropping the page cache needs root)"
fi
if wanted chain; then
  bench_case "chain of 3,000 folders" "$work/chain" warm "$runs"
  echo "target: wall at most 1.2 x du"
fi
if wanted flat; then
  bench_case "one folder of 500,000 files" "$work/flat" warm "$runs"
  echo "target: wall at most 0.4 x du"
fi
