#!/usr/bin/env bash
# The threaded suites (link, worker hand-over to the user interface, recorder queue, session,
# main window, charts and the waveform view drawn in bands) built with ThreadSanitizer into
# build-tsan/ and run there. Any report fails the run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${QUILLON_TSAN_BUILD_DIR:-$root/build-tsan}"
suites=(test_link_decoder test_link_run test_link_ui_sink test_record_stream test_debug_session test_main_window
    test_chart_ctrl test_waveview test_chart_aids test_wave_view_pacing)

if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DQUILLON_SANITIZE=thread -DQUILLON_BENCH=OFF
fi
# bundle_data: the main-window suite copies device files from the staged bundle.
cmake --build "$build" --target "${suites[@]}" bundle_data

# Qt is not built with the sanitizer: its own locks are invisible to the checker, so copies and
# frees that Qt itself makes (posted events, thread pool tasks) would read as races. Accesses
# made from uninstrumented libraries are therefore not checked; everything our code does is.
export TSAN_OPTIONS="ignore_noninstrumented_modules=1 suppressions=$root/scripts/tsan.supp \
second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
cd "$build"
pattern="^($(IFS='|'; echo "${suites[*]}"))\$"
ctest --output-on-failure -j2 --timeout 900 -R "$pattern"
