#!/usr/bin/env bash
# Starts the program from the staged bundle.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bundle="${QUILLON_BUILD_DIR:-$root/build}/bundle"
exec "$bundle/Quillon" "$@"
