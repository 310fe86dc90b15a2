#!/bin/sh
# quillon-cli analyze on a recording of 1,000,000 rows x 36 channels (about 0.6 GB): wall
# time and peak memory of the real command. The recording is made here, in a temporary
# folder, and removed afterwards.
# Run from the build folder's parent:  bench/tools/analyze_e2e.sh [build] [rows]
set -e
build=${1:-build}
rows=${2:-1000000}
cmake --build "$build" --target quillon-cli >/dev/null
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
awk -v rows="$rows" 'BEGIN {
    srand(7)
    printf "TIME"
    for (c = 0; c < 36; c++) printf ",TK%02d_B,TK%02d_R,TK%02d_D", c, c, c
    printf "\r\n"
    for (r = 0; r < rows; r++) {
        line = r
        for (c = 0; c < 36; c++) {
            d = int(rand() * 41) - 20
            if ((r + c * 37) % 600 < 150) d += 300
            b = 3000 + c * 10
            line = line "," b "," (b + d) "," d
        }
        printf "%s\r\n", line
    }
}' > "$dir/run.csv"
ls -l "$dir/run.csv"
/usr/bin/time -v "$build/bundle/quillon-cli" analyze "$dir/run.csv" --json >/dev/null 2>"$dir/time.txt" || true
grep -E "Elapsed|Maximum resident" "$dir/time.txt"
