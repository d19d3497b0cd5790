#!/usr/bin/env bash
# Builds the libFuzzer targets (the fuzz preset) and runs each one for a fixed
# time, starting from its seed corpus in fuzz/corpus/<target>/. New inputs go
# to build/fuzz/corpus/<target>/, crashing ones to build/fuzz/findings/.
# The tests run every target for 20 s; run longer by hand:
#   bash scripts/fuzz.sh 600                  # ten minutes per target
#   bash scripts/fuzz.sh 3600 batch_line      # one target for an hour
# Prints each target's executions per second; fails if any target fails.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-20}
shift || true
targets=("$@")
if ((${#targets[@]} == 0)); then
    targets=(batch_line plan_file field_text command_line probe)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

findings=build/fuzz/findings
mkdir -p "$findings"
failed=0
for target in "${targets[@]}"; do
    corpus=build/fuzz/corpus/$target
    mkdir -p "$corpus"
    log=build/fuzz/$target.log
    seeds=fuzz/corpus/$target
    max_len=4096
    # The probe's seeds are video files that the build makes, of a few kilobytes.
    if [[ $target == probe ]]; then seeds=build/fuzz/fuzz/seeds/probe max_len=16384; fi
    dictionary=()
    if [[ -f fuzz/$target.dict ]]; then dictionary=(-dict="fuzz/$target.dict"); fi
    status=0
    # One process, no forks: the figures then say what one core does.
    build/fuzz/fuzz/zorbex_fuzz_$target "$corpus" "$seeds" "${dictionary[@]}" \
        -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" \
        -artifact_prefix="$findings/$target-" -print_final_stats=1 >"$log" 2>&1 || status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    if ((status == 0)); then
        echo "fuzz $target: ${runs:-?} runs in ${seconds} s, ${rate:-?} exec/s, nothing found"
    else
        echo "fuzz $target: FAILED (status $status); the input is in $findings/, the log follows"
        tail -n 60 "$log"
        failed=1
    fi
done
exit "$failed"
