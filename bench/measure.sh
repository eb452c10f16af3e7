#!/usr/bin/env bash
# Times tovik-bench-measure against du -s and gdu on one generated tree (warm cache,
# side by side, median of several runs), checks its byte count against the allocated
# sizes of the tree's regular files, and measures peak memory on a million files.
# Usage: bench/measure.sh [BUILD_DIR] [WORK_DIR]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:-$root/build}
work=${2:-/tmp/tovik-bench}
runs=${RUNS:-7}

if ! command -v gdu >/dev/null; then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends gdu >/dev/null
fi
cmake --build "$build" --target tovik-bench-measure tovik-bench-maketree >/dev/null

tree=$work/tree
if [ ! -d "$tree" ]; then
  mkdir -p "$tree"
  "$build/bin/tovik-bench-maketree" "$tree" 120000
fi

median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() { local s e; s=$(date +%s.%N); "$@" >/dev/null 2>&1; e=$(date +%s.%N); echo "$e - $s" | bc; }

# Warm the cache, then alternate the three tools so that load hits them alike.
du -s "$tree" >/dev/null; "$build/bin/tovik-bench-measure" "$tree" >/dev/null
declare -A times=()
for ((i = 0; i < runs; i++)); do
  times[measure]+="$(seconds "$build/bin/tovik-bench-measure" "$tree") "
  times[du]+="$(seconds du -s "$tree") "
  times[gdu]+="$(seconds gdu -n -p "$tree") "
done
for tool in measure du gdu; do
  printf '%-8s %s s (median of %d)\n' "$tool" "$(tr ' ' '\n' <<<"${times[$tool]}" | grep . | median)" "$runs"
done

ours=$("$build/bin/tovik-bench-measure" "$tree")
expected=$(find "$tree" -type f -printf '%b\n' | awk '{s += $1; n++} END {printf "%d %d\n", n, s * 512}')
echo "tovik-bench-measure: $ours; regular files and allocated bytes: $expected"
[ "$ours" = "$expected" ] || { echo "MISMATCH"; exit 1; }

if [ -n "${MEMORY:-}" ]; then
  big=$work/million
  [ -d "$big" ] || "$build/bin/tovik-bench-maketree" "$big" 1000000 empty
  mkdir -p "$work/empty"
  base=$(/usr/bin/time -f %M "$build/bin/tovik-bench-measure" "$work/empty" 2>&1 >/dev/null)
  peak=$(/usr/bin/time -f %M "$build/bin/tovik-bench-measure" "$big" 2>&1 >/dev/null)
  echo "peak memory: empty folder ${base} KB, one million files ${peak} KB, added $((peak - base)) KB"
fi
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg)"
