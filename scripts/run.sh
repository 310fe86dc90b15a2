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
    "$bundle/qxsim" --channels 8 --layout 2 --noise 3 \
        --touch 2:3000:1500 --touch 5:7000:2000 --loop-touches 12000 &
    sim_pid=$!
    sleep 0.5
fi

"$bundle/Quillon" "$@"
