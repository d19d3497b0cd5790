#!/usr/bin/env bash
# For each kind of picture: a disc of two clips of it (61 s each by default), authored with
# zorbex-estimate --author, then the same encodes run bare (the argument
# vectors the manifest recorded, one after another, nothing else). Prints the
# fill of the image and the time of the whole run against the sum of the bare
# encodes, side by side, one line per kind.
#   bench/author/fill_and_overhead.sh [ZORBEX_ESTIMATE] [FIT_MB] [MODE]
# CLIP_SECONDS (default 61) sets the clips' length and KINDS the kinds, e.g.
#   CLIP_SECONDS=600 KINDS=noise bench/author/fill_and_overhead.sh build/ci/cli/zorbex-estimate 700
# Needs ffmpeg, dvdauthor, genisoimage and python3.
set -euo pipefail
binary=$(realpath "${1:-build/dev/cli/zorbex-estimate}")
fit=${2:-70}
mode=${3:-cq}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

declare -A sources=(
    [testsrc2]="testsrc2=size=352x240:rate=30000/1001"
    [mandelbrot]="mandelbrot=size=352x240:rate=30000/1001"
    [smptebars]="smptebars=size=352x240:rate=30000/1001"
    [noise]="color=c=gray:size=352x240:rate=30000/1001,noise=alls=60:allf=t"
    [randompixels]="nullsrc=size=352x240:rate=30000/1001,geq=lum='random(1)*255':cb=128:cr=128"
)

now() { date +%s.%N; }
printf '%-13s %6s %12s %12s %7s %9s %9s %9s\n' kind rate planned real real/pl fill author_s bare_s
seconds=${CLIP_SECONDS:-61}
for kind in ${KINDS:-testsrc2 mandelbrot smptebars noise randompixels}; do
    dir=$work/$kind
    mkdir -p "$dir/clips"
    for n in 1 2; do
        ffmpeg -nostdin -v error -y -f lavfi -i "${sources[$kind]}" -f lavfi -i "sine=frequency=$((300 * n)):sample_rate=48000" \
            -t "$seconds" -c:v mpeg2video -q:v 4 -c:a ac3 "$dir/clips/$kind-$n.mkv"
    done
    start=$(now)
    status=0
    "$binary" --mode "$mode" --plan "$dir/clips" --size 352x240 --fit "$fit" --json --author "$dir/disc" \
        >"$dir/answer.json" 2>/dev/null || status=$?
    author=$(echo "$(now) - $start" | bc)
    if [[ ! -f $dir/disc/zorbex-author.json ]]; then
        printf '%-13s no title encoded: %s\n' "$kind" "$(head -c 160 "$dir/answer.json")"
        continue
    fi
    # The same argument vectors, bare, into another folder.
    python3 - "$dir/disc/zorbex-author.json" "$dir/disc" "$dir/bare" >"$dir/bare.sh" <<'PY'
import json, shlex, sys
manifest, disc, bare = sys.argv[1:]
for title in json.load(open(manifest))["titles"]:
    for words in title["requested"]:
        print(" ".join(shlex.quote(w.replace(disc, bare)) for w in ["ffmpeg", "-nostdin", "-v", "error", "-y"] + words[1:]))
PY
    mkdir -p "$dir/bare"
    start=$(now)
    bash "$dir/bare.sh"
    bare=$(echo "$(now) - $start" | bc)
    python3 - "$dir/answer.json" "$kind" "$author" "$bare" "$status" <<'PY'
import json, sys
answer, kind, author, bare, status = sys.argv[1:]
a = json.load(open(answer))
planned = sum(t["plannedBytes"] for t in a["titles"])
real = sum(t["realBytes"] for t in a["titles"])
rate = "/".join(str(t["plannedRate"]) for t in a["titles"])
fill = f'{a["disc"]["fill"]:.4f}' if "disc" in a else "no image (" + a.get("error", "status " + status)[:40] + ")"
print(f"{kind:<13} {rate:>9} {planned:>12} {real:>12} {real / planned:7.4f} {fill:>9} {float(author):9.2f} {float(bare):9.2f}"
      f"  ratio {float(author) / float(bare):.3f}")
PY
done
