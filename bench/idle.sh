#!/usr/bin/env bash
# The application at rest: share of one core used on the idle Home screen, with the
# main window shown and with the tray panel open as well, each over MEASURE seconds
# (20) after SETTLE seconds (10), on a real X window under Xvfb with the software
# renderer.
# usage: [SETTLE=10] [MEASURE=20] bench/idle.sh [BUILD_DIR]
set -euo pipefail
export LC_ALL=C
build=${1:-build}
settle=${SETTLE:-10}
measure=${MEASURE:-20}
cmake --build "$build" --target tovik-bench-views-idle tovik_resources >/dev/null
export QT_QUICK_BACKEND=software
unset QT_QPA_PLATFORM
for mode in "" --panel; do
  xvfb-run -a -s "-screen 0 1920x1080x24" "$build/bin/tovik-bench-views-idle" $mode "$settle" "$measure" 2>/dev/null
done
echo "cores: $(nproc); load: $(cut -d' ' -f1-3 /proc/loadavg); Xvfb 1920x1080x24, QT_QUICK_BACKEND=$QT_QUICK_BACKEND"
