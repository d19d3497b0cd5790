#!/usr/bin/env bash
# A plan handed over through a pipe: bash's process substitution, and FIFOs
# made with mkfifo, with writers that finish, stop midway or never write.
#   plan_from_pipe_test.sh ZORBEX_ESTIMATE
# Names in such a plan are relative to the working folder, here "films",
# where the two clips are; the FIFOs live in another folder, "pipes".
set -euo pipefail
estimate=$(realpath "$1")

work=$(mktemp -d)
writers=()
cleanup() {
    local pid
    for pid in "${writers[@]}"; do
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
mkdir "$work/films" "$work/pipes"
for clip in opening.mkv finale.mkv; do
    ffmpeg -nostdin -loglevel error -f lavfi -i testsrc=duration=1.5:size=160x120 -c:v mpeg4 "$work/films/$clip"
done
fifo=$work/pipes/plan
export LC_ALL=C
# Every case that waits gives up after one second.
export ZORBEX_PLAN_PIPE_WAIT=1

# Runs the command in "films" and sets $status and $output (standard output,
# then standard error).
run() {
    status=0
    output=$(cd "$work/films" && "$estimate" "$@" 2>&1) || status=$?
}

# Starts a writer of the FIFO in the background, in "films" as a user's
# listing would run; it is stopped by its id when the test ends.
write_fifo() {
    (cd "$work/films" && eval "$1") >"$fifo" &
    writers+=("$!")
}

failures=0
expect() { # case, status, text that the output holds
    if [[ $status != "$2" || $output != *"$3"* ]]; then
        echo "FAIL ($1): status $status, expected $2; output:"
        printf '%s\n' "$output"
        echo "expected it to hold: $3"
        failures=$((failures + 1))
    fi
}

run --plan <(cd "$work/films" && ls *.mkv) --fit dvd5
expect "process substitution of a listing" 0 'File:              finale.mkv'
expect "process substitution of a listing" 0 'File:              opening.mkv'

run --plan <(yes opening.mkv) --fit dvd5
expect "process substitution without end" 1 \
    'zorbex-estimate: the plan from the pipe /dev/fd/63 holds more than 1 MiB (1,048,576 bytes), the most a plan may hold'

run --plan <(printf '%05000d\n' 0) --fit dvd5
expect "line longer than a plan line may be" 1 'zorbex-estimate: /dev/fd/63: line 1, title 1: the line is longer than 4096 bytes'

mkfifo "$fifo"
write_fifo "printf '%s\n' opening.mkv '\"finale.mkv\" 192'"
run --plan ../pipes/plan --fit dvd5
expect "FIFO in another folder, names relative to the working folder" 0 'File:              finale.mkv'

rm "$fifo"; mkfifo "$fifo"
run --plan ../pipes/plan --fit dvd5
expect "FIFO that no writer opens" 1 \
    "zorbex-estimate: waited 1 s for the plan from the pipe ../pipes/plan to be written, and nothing came (ZORBEX_PLAN_PIPE_WAIT sets the seconds)"

rm "$fifo"; mkfifo "$fifo"
write_fifo "exec sleep 60"
run --plan ../pipes/plan --fit dvd5
expect "FIFO whose writer never writes" 1 \
    "zorbex-estimate: waited 1 s for the plan from the pipe ../pipes/plan to be written, and nothing came (ZORBEX_PLAN_PIPE_WAIT sets the seconds)"

rm "$fifo"; mkfifo "$fifo"
write_fifo "printf 'opening.mkv\n'; exec sleep 60"
run --plan ../pipes/plan --fit dvd5
expect "FIFO whose writer stops midway" 1 \
    "zorbex-estimate: waited 1 s for the plan from the pipe ../pipes/plan to be written, and its writer did not close it after 12 bytes (ZORBEX_PLAN_PIPE_WAIT sets the seconds)"

ZORBEX_PLAN_PIPE_WAIT=forever run --plan <(echo opening.mkv) --fit dvd5
expect "wait that is no number of seconds" 1 \
    "zorbex-estimate: ZORBEX_PLAN_PIPE_WAIT is 'forever', not a whole number of seconds from 1 to 3600"

if ((failures)); then
    echo "$failures case(s) failed"
    exit 1
fi
echo PASS
