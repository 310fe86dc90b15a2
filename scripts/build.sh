#!/usr/bin/env bash
# Configures (once) and builds everything into build/; the runnable bundle lands in build/bundle.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_BUILD_DIR:-$root/build}"
args=()
if [ ! -f "$build/build.ninja" ]; then
    args+=(-G Ninja -DCMAKE_BUILD_TYPE="${QUILLON_BUILD_TYPE:-RelWithDebInfo}")
fi
# QUILLON_WERROR=ON|OFF in the environment sets the option, also on an existing build dir.
if [ -n "${QUILLON_WERROR:-}" ]; then
    args+=(-DQUILLON_WERROR="$QUILLON_WERROR")
fi
if [ ${#args[@]} -gt 0 ]; then
    cmake -S "$root" -B "$build" "${args[@]}"
fi
cmake --build "$build" "$@"
