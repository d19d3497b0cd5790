#!/usr/bin/env bash
# The hashes of --author against the encode they guard: a clip of
# CLIP_SECONDS (default 120) at the DVD's 720x480 is encoded as --author
# encodes a title (ffmpeg -target ntsc-dvd), timed, and its output hashed by
# zorbex_bench_hash_cost; the ratio is the share of the encode that the hash
# of a finished title and the two readings of its source's identity take.
#   bench/author/hash_cost.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build/dev}")
seconds=${CLIP_SECONDS:-120}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i "mandelbrot=size=720x480:rate=30000/1001" -f lavfi -i sine=sample_rate=48000 \
    -t "$seconds" -c:v mpeg2video -q:v 2 -c:a ac3 "$work/source.mkv"
start=$(date +%s.%N)
ffmpeg -nostdin -v error -y -i "$work/source.mkv" -target ntsc-dvd -b:v 6000k "$work/title.mpg"
encode=$(echo "$(date +%s.%N) - $start" | bc)
"$build/bench/author/zorbex_bench_hash_cost" "$work/title.mpg" "$work/source.mkv" | tee "$work/hash.txt"
read -r hash identity < <(awk 'NR == 2 { h = $3 } NR == 3 { i = $4 } END { print h, i }' "$work/hash.txt")
printf 'encode %.2f s; hash of the title %.4f s + 2 source identities %.4f s = %.3f %% of the encode\n' \
    "$encode" "$hash" "$(echo "2 * $identity" | bc)" "$(echo "100 * ($hash + 2 * $identity) / $encode" | bc -l)"
