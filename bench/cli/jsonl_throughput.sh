#!/usr/bin/env bash
# Times zorbex-estimate --jsonl on a million varied lines, written to a file
# and read through a pipe (where the flush after every line costs the most).
# Usage: bench/cli/jsonl_throughput.sh path/to/zorbex-estimate [lines]
set -euo pipefail
binary=${1:?path to zorbex-estimate}
count=${2:-1000000}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

awk -v n="$count" 'BEGIN {
    srand(7)
    split("CQ CBR", modes, " "); split("29.97 23.976", rates, " ")
    split("352x240 352x480 720x480", sizes, " "); split("128 192 224 384", audios, " ")
    for (i = 0; i < n; i++)
        printf "{\"E1\":\"%d\",\"ComB1\":\"%s\",\"E4\":\"%d\",\"E5\":\"%02d\",\"E6\":\"%d\",\"E9\":\"%d\",\"mode\":\"%s\",\"frameRate\":\"%s\",\"frameSize\":\"%s\",\"padding\":%s}\n",
            1 + int(rand() * 9999), audios[1 + int(rand() * 4)], 1 + int(rand() * 999), int(rand() * 60),
            int(rand() * 20), 80 + int(rand() * 41), modes[1 + int(rand() * 2)], rates[1 + int(rand() * 2)],
            sizes[1 + int(rand() * 3)], (rand() < 0.5 ? "true" : "false")
}' > "$work/in.jsonl"

export LC_ALL=C
TIMEFORMAT='%R s elapsed, %U s user, %S s system'
echo "$count lines, answers to a file:"
time "$binary" --jsonl < "$work/in.jsonl" > "$work/out.jsonl"
echo "$count lines, answers through a pipe:"
time "$binary" --jsonl < "$work/in.jsonl" | cat > /dev/null
echo "answers: $(wc -l < "$work/out.jsonl") lines"
