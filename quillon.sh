#!/usr/bin/env bash
# Entry point of the README's two commands:
#   ./quillon.sh run    set up, build and start the program
#   ./quillon.sh test   set up, build and run every test
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cmd="${1:-run}"
shift || true

"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${QUILLON_BUILD_DIR:-$root/build}"

case "$cmd" in
run)
    exec "$root/scripts/run.sh" "$@"
    ;;
test)
    cd "$build"
    exec ctest --output-on-failure -j2 --timeout 600 "$@"
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
