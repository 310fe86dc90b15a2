#!/bin/sh
# A compress-display run of the waveform view against the simulated target at 1 Mbaud,
# 25 channels, layout 2: two minutes by default, `1800` for the 30 minutes.
# Run from the build folder's parent:  bench/waveview/compress_run.sh [build] [seconds]
set -e
build=${1:-build}
seconds=${2:-120}
cmake --build "$build" --target compress_run -j2 >/dev/null
"$build/bench/compress_run" "$seconds"
