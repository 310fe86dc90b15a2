#!/usr/bin/env bash
# Starts the program from the staged bundle. With no serial adapter plugged in, the
# simulated target is started beside it, so the debugging page shows live curves at once.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="${QUILLON_BUILD_DIR:-$root/build}/bundle"

sim_pid=""
cleanup() {
    if [ -n "$sim_pid" ]; then
        kill "$sim_pid" 2>/dev/null || true
        wait "$sim_pid" 2>/dev/null || true
    fi
}
trap cleanup EXIT INT TERM

if ! compgen -G "/dev/ttyUSB*" >/dev/null && ! compgen -G "/dev/ttyACM*" >/dev/null; then
    echo "No serial adapter found: starting the simulated target (qxsim)."
    touches=()
    for t in 2:3000:1500 5:6000:2000 1:10000:1200 3:14000:1500 6:18000:2500 2:24000:1500 \
        4:30000:2000 7:36000:1500 0:42000:2000 5:48000:1500; do
        touches+=(--touch "$t")
    done
    "$bundle/qxsim" --channels 0,1,2,3,4,5,6,7 --layout 2 --rate 100 --noise 3 \
        "${touches[@]}" </dev/null &
    sim_pid=$!
    sleep 0.5
fi

"$bundle/Quillon" "$@"
