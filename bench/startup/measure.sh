#!/usr/bin/env bash
# Start-up cost of zorbex against a bare Qt Widgets window of the same size
# and against the floor for a window that draws Japanese text (the bare
# window plus one Japanese label, in the face built into the program and in
# the system's IPAPGothic), on a virtual display of its own without a window
# manager:
#   bench/startup/measure.sh [BUILD_DIR] [RUNS]
# BUILD_DIR defaults to build/dev and must hold the targets zorbex,
# zorbex_bench_bare_window, zorbex_bench_japanese_label and
# zorbex_bench_map_watch. Each run times the span from starting the process
# to its window being mapped (MapNotify) and takes the process's peak
# resident memory; the runs of the programs alternate, and the medians are
# reported with their ratios.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/dev}
runs=${2:-30}

zorbex=$build/app/zorbex
bare=$build/bench/startup/zorbex_bench_bare_window
label=$build/bench/startup/zorbex_bench_japanese_label
watch=$build/bench/startup/zorbex_bench_map_watch
for program in "$zorbex" "$bare" "$label" "$watch"; do
    [[ -x $program ]] || { echo "missing $program; build it first" >&2; exit 1; }
done

measure_all() {
    local i
    for ((i = 0; i < runs; ++i)); do
        printf 'zorbex %s\n' "$("$watch" "$zorbex")"
        printf 'bare %s\n' "$("$watch" "$bare")"
        printf 'floor %s\n' "$("$watch" "$label")"
        printf 'floor-system %s\n' "$("$watch" "$label" --system-font)"
    done
}

results=$(bash "$root/app/tests/with_xvfb.sh" -- bash -c "$(declare -f measure_all); watch='$watch' zorbex='$zorbex' bare='$bare' label='$label' runs=$runs measure_all")

# Median of column $2 for program $1.
median() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' <<<"$results" | sort -g |
        awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
range() {
    awk -v name="$1" -v column="$2" '$1 == name { print $column }' <<<"$results" | sort -g |
        awk 'NR == 1 { low = $1 } { high = $1 } END { print low " to " high }'
}
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "runs per program: $runs (Qt $(qtpaths6 --qt-version 2>/dev/null || echo '?'), Xvfb, no window manager)"
echo "floor: bare window + one Japanese label in the built-in face; floor-system: the same in the system's IPAPGothic"
printf '%-13s %10s %22s %9s %14s %14s\n' program "median ms" "range ms" "peak MB" "time vs bare" "time vs floor"
for name in zorbex bare floor floor-system; do
    ms=$(median "$name" 2); kb=$(median "$name" 3)
    printf '%-13s %10.2f %22s %9.1f %14s %14s\n' "$name" "$ms" "$(range "$name" 2)" \
        "$(awk -v k="$kb" 'BEGIN { print k / 1024 }')" "$(ratio "$ms" "$(median bare 2)")" "$(ratio "$ms" "$(median floor 2)")"
done
printf 'ratio zorbex/bare: time %s, peak memory %s\n' \
    "$(ratio "$(median zorbex 2)" "$(median bare 2)")" "$(ratio "$(median zorbex 3)" "$(median bare 3)")"
printf 'ratio zorbex/floor: time %s, peak memory %s\n' \
    "$(ratio "$(median zorbex 2)" "$(median floor 2)")" "$(ratio "$(median zorbex 3)" "$(median floor 3)")"
printf 'ratio floor-system/floor: time %s, peak memory %s\n' \
    "$(ratio "$(median floor-system 2)" "$(median floor 2)")" "$(ratio "$(median floor-system 3)" "$(median floor 3)")"
