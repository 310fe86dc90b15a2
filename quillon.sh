#!/usr/bin/env bash
# Entry point of the README's two commands:
#   ./quillon.sh run    set up, build and start the program
#   ./quillon.sh test   set up, build (warnings as errors) and run every test, then the
#                       threaded suites under ThreadSanitizer (scripts/tsan.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")" && pwd)"
cmd="${1:-run}"
shift || true

# The tests build with warnings as errors, as CI does.
if [ "$cmd" = test ]; then
    export QUILLON_WERROR="${QUILLON_WERROR:-ON}"
fi
"$root/scripts/setup.sh"
"$root/scripts/build.sh"
build="${QUILLON_BUILD_DIR:-$root/build}"

case "$cmd" in
run)
    exec "$root/scripts/run.sh" "$@"
    ;;
test)
    (cd "$build" && ctest --output-on-failure -j2 --timeout 600 "$@")
    # The threaded suites again, built with ThreadSanitizer (QUILLON_TSAN=0 skips them).
    if [ "${QUILLON_TSAN:-1}" != 0 ]; then
        exec "$root/scripts/tsan.sh"
    fi
    ;;
*)
    echo "usage: $0 run|test" >&2
    exit 2
    ;;
esac
