#!/usr/bin/env bash
# Start-up cost of zorbex against a bare Qt Widgets window of the same size,
# on a virtual display of its own without a window manager:
#   bench/startup/measure.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/dev and must hold the targets zorbex,
# zorbex_bench_bare_window and zorbex_bench_map_watch. Each run times the
# span from starting the process to its window being mapped (MapNotify) and
# takes the process's peak resident memory; the runs of the two programs
# alternate, and the medians are reported with their ratio.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-30}

zorbex=$build/app/zorbex
bare=$build/bench/startup/zorbex_bench_bare_window
watch=$build/bench/startup/zorbex_bench_map_watch
for program in "$zorbex" "$bare" "$watch"; do
    [[ -x $program ]] || { echo "missing $program; build it first" >&2; exit 1; }
done

measure_all() {
    local i
    for ((i = 0; i < runs; ++i)); do
        printf 'zorbex %s\n' "$("$watch" "$zorbex")"
        printf 'bare %s\n' "$("$watch" "$bare")"
    done
}

results=$(bash "$root/app/tests/with_xvfb.sh" -- bash -c "$(declare -f measure_all); watch='$watch' zorbex='$zorbex' bare='$bare' runs=$runs measure_all")

# Median of column $2 for program $1.
median() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' <<<"$results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' <<<"$results" | sort -g |
        awk 'NR == 1 { low = $1 } { high = $1 } END { print low " to " high }'
}

z_ms=$(median zorbex 2); b_ms=$(median bare 2)
z_kb=$(median zorbex 3); b_kb=$(median bare 3)
echo "runs per program: $runs (Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?'), Xvfb, no window manager)"
printf '%-8s %12s %22s %14s\n' program "median ms" "range ms" "peak MB"
printf '%-8s %12.2f %22s %14.1f\n' zorbex "$z_ms" "$(range zorbex 2)" "$(awk -v k="$z_kb" 'BEGIN { print k / 1024 }')"
printf '%-8s %12.2f %22s %14.1f\n' bare "$b_ms" "$(range bare 2)" "$(awk -v k="$b_kb" 'BEGIN { print k / 1024 }')"
awk -v zt="$z_ms" -v bt="$b_ms" -v zm="$z_kb" -v bm="$b_kb" \
    'BEGIN { printf "ratio zorbex/bare: time %.2f, peak memory %.2f\n", zt / bt, zm / bm }'
