#!/bin/sh
# End to end: quillon-cli record against the simulated target, paced as a 1 Mbaud link and
# as fast as the simulator can, 60 s each (or the seconds given). Zero frames may be lost.
# Run from the build folder's parent:  bench/link/record_e2e.sh [build] [seconds]
set -e
build=${1:-build}
seconds=${2:-60}
cmake --build "$build" --target quillon-cli record_e2e -j2 >/dev/null
"$build/bench/record_e2e" "$build/bundle/quillon-cli" link "$seconds"
"$build/bench/record_e2e" "$build/bundle/quillon-cli" fast "$seconds"
