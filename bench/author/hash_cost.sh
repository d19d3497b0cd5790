#!/usr/bin/env bash
# The hashes of --author against the encode they guard: a clip of
# CLIP_SECONDS (default 120) at the DVD's 720x480 is encoded as --author
# encodes a title (ffmpeg -target ntsc-dvd), timed, and its output hashed by
# zorbex_bench_hash_cost; the ratio is the share of the encode that the hash
# of a finished title and the two readings of its source's identity take.
# The whole source's hash, which --author reads on a thread beside the
# encode and again on a rerun before a reuse, is set against the encode
# apart: read from the disk (the source dropped from the page cache first,
# the worst case) and from the cache; and the encode is timed again from a
# cold cache alone and with the hash read beside it, as --author runs them.
#   bench/author/hash_cost.sh [BUILD_DIR]
set -euo pipefail
build=$(realpath "${1:-build/dev}")
seconds=${CLIP_SECONDS:-120}
bench="$build/bench/author/zorbex_bench_hash_cost"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
ffmpeg -nostdin -v error -y -f lavfi -i "mandelbrot=size=720x480:rate=30000/1001" -f lavfi -i sine=sample_rate=48000 \
    -t "$seconds" -c:v mpeg2video -q:v 2 -c:a ac3 "$work/source.mkv"
# dd's nocache with no block copied drops the file's pages from the cache.
drop() { dd if="$1" iflag=nocache count=0 status=none; }
encode() {
    local start
    start=$(date +%s.%N)
    ffmpeg -nostdin -v error -y -i "$work/source.mkv" -target ntsc-dvd -b:v 6000k "$work/title.mpg"
    echo "$(date +%s.%N) - $start" | bc
}

drop "$work/source.mkv"
"$bench" "$work/source.mkv" | tee "$work/source.txt"
read -r bytes cached cold < <(awk 'NR == 2 { print $2, $3, $5 }' "$work/source.txt")

drop "$work/source.mkv"
encode=$(encode)
drop "$work/source.mkv"
"$bench" "$work/source.mkv" > /dev/null &
beside=$(encode)
wait

"$bench" "$work/title.mpg" | tee "$work/hash.txt"
read -r hash identity < <(awk 'NR == 2 { print $3, $4 }' "$work/hash.txt")
percent() { echo "100 * $1 / $encode" | bc -l; }
printf 'encode %.2f s (source not in the page cache); hash of the title %.4f s + 2 source identities %.4f s = %.3f %% of the encode\n' \
    "$encode" "$hash" "$(echo "2 * $identity" | bc)" "$(percent "($hash + 2 * $identity)")"
printf 'whole source, %d bytes: hash %.4f s from the disk = %.3f %% of the encode; %.4f s from the page cache = %.3f %%\n' \
    "$bytes" "$cold" "$(percent "$cold")" "$cached" "$(percent "$cached")"
printf 'encode with the whole source hashed beside it: %.2f s, %+.3f %% of the encode alone\n' \
    "$beside" "$(percent "($beside - $encode)")"
