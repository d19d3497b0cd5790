#!/usr/bin/env bash
# Runs the commands that --encoder-args ffmpeg prints, exactly as printed
# (the block piped into bash), on short clips made here from ffmpeg's lavfi
# sources, and checks every output with tools of its own: ffprobe for the
# program stream, the codecs, the frame size and rate and the AC-3 tracks;
# the MPEG-2 sequence header and GOPs read byte by byte; the rates against
# the DVD's 10,080 kbit/s mux rate; dvdauthor, which must author each output
# without a warning. Prints a table of the real size against the estimate.
#
# Usage: encoder_dvd_test.sh ZORBEX_ESTIMATE
set -uo pipefail

estimate=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# --- the clips -------------------------------------------------------------
# clip NAME VIDEO-SOURCE SECONDS AUDIO-RATES... (one sine track per rate)
clip() {
    local name=$1 video=$2 seconds=$3
    shift 3
    local inputs=(-f lavfi -i "$video,trim=duration=$seconds") maps=(-map 0:v) i=1
    for rate in "$@"; do
        inputs+=(-f lavfi -i "sine=frequency=$((300 + 100 * i)):sample_rate=$rate:duration=$seconds")
        maps+=(-map "$i:a")
        i=$((i + 1))
    done
    ffmpeg -nostdin -loglevel error -y "${inputs[@]}" "${maps[@]}" -c:v mpeg4 -q:v 2 -c:a aac -b:a 128k \
        "$name" || { echo "cannot make $name"; exit 1; }
}

cd "$work" || exit 1
mkdir films wide busy names
clip films/a-film.mkv "testsrc2=size=320x180:rate=24000/1001" 2.9 44100
clip films/b-pal.mp4 "mandelbrot=size=320x240:rate=25" 2.9 48000 44100
clip films/c-ntsc.mkv "testsrc2=size=320x240:rate=30000/1001" 2.9
clip wide/wide.mkv "mandelbrot=size=640x360:rate=30000/1001" 2.9 48000 48000
clip busy/noise.mkv "color=gray:size=720x480:rate=30000/1001,noise=alls=100:allf=t+u" 1.9
clip busy/three.mkv "testsrc2=size=352x240:rate=30000/1001" 2.9 48000 48000 48000
clip names/-y.mkv "testsrc2=size=320x240:rate=30000/1001" 1.9 48000
cp names/-y.mkv names/-

# --- checks of one output ---------------------------------------------------
# The video elementary stream's sequence headers and GOPs, read byte by byte:
# "RATE GOP FRAMERATECODE ASPECTCODE", where RATE is the largest maximum rate
# (bit_rate_value, 400 bit/s units) and GOP the most pictures between GOP
# headers.
sequence_facts() {
    python3 - "$1" <<'EOF'
import sys
data = open(sys.argv[1], "rb").read()
rate, longest, pictures, frame_rate, aspect = 0, 0, 0, None, None
i = data.find(b"\0\0\1")
while i >= 0 and i + 3 < len(data):
    code = data[i + 3]
    if code == 0xB3:
        h = data[i + 4:i + 12]
        aspect, frame_rate = h[3] >> 4, h[3] & 15
        rate = max(rate, (h[4] << 10) | (h[5] << 2) | (h[6] >> 6))
    elif code == 0xB8:
        longest, pictures = max(longest, pictures), 0
    elif code == 0x00:
        pictures += 1
    i = data.find(b"\0\0\1", i + 3)
print(rate, max(longest, pictures), frame_rate, aspect)
EOF
}

# check_output FILE MAXRATE_KBIT AUDIO_TRACKS ASPECT(4:3|16:9) AUDIO_SUM_KBIT
check_output() {
    local file=$1 maxrate=$2 tracks=$3 aspect=$4 audio=$5
    [[ -s $file ]] || { fail "$file: not made"; return; }
    local format video audio_streams
    format=$(ffprobe -v error -show_entries format=format_name -of default=nw=1:nk=1 "$file")
    [[ $format == mpeg ]] || fail "$file: container $format, not an MPEG program stream"
    video=$(ffprobe -v error -select_streams v -show_entries stream=codec_name,width,height,r_frame_rate \
        -of csv=p=0 "$file")
    grep -qx 'mpeg2video,\(720,480\|704,480\|352,480\|352,240\),30000/1001,\?' <<<"$video" ||
        fail "$file: video is not MPEG-2 in a DVD frame size at 29.97 fps: $video"
    audio_streams=$(ffprobe -v error -select_streams a -show_entries stream=codec_name,sample_rate -of csv=p=0 "$file")
    local ac3
    ac3=$(grep -c '^ac3,48000' <<<"$audio_streams")
    [[ $ac3 == "$tracks" && $(grep -c . <<<"$audio_streams") == "$tracks" ]] ||
        fail "$file: $ac3 AC-3 tracks at 48 kHz, expected $tracks: $audio_streams"

    ffmpeg -nostdin -loglevel error -y -i "$file" -map 0:v -c copy -f mpeg2video "$file.m2v"
    local rate gop code aspect_code
    read -r rate gop code aspect_code < <(sequence_facts "$file.m2v")
    # ffmpeg writes the maximum rounded up to 400 bit/s.
    local expected_rate=$(((maxrate * 1000 + 399) / 400))
    [[ $rate == "$expected_rate" ]] ||
        fail "$file: sequence header rate $((rate * 400)) bit/s, printed maximum ${maxrate}k"
    ((gop <= 18)) || fail "$file: a GOP of $gop pictures"
    [[ $code == 4 ]] || fail "$file: frame_rate_code $code, not 4 (29.97)"
    local want_aspect=2
    [[ $aspect == 16:9 ]] && want_aspect=3
    [[ $aspect_code == "$want_aspect" ]] || fail "$file: aspect_ratio_information $aspect_code, expected $aspect"
    # Video, audio and the packs' headers within the mux rate.
    python3 -c "import sys; sys.exit(0 if ($maxrate + $audio) * 2048 / 2018 + 28 <= 10080 else 1)" ||
        fail "$file: ${maxrate}k of video and ${audio}k of audio exceed the 10,080 kbit/s mux rate"

    local dvd="$file.dvd"
    printf '<dvdauthor dest="%s"><vmgm/><titleset><titles><pgc><vob file="%s"/></pgc></titles></titleset></dvdauthor>\n' \
        "$dvd" "$file" >"$file.xml"
    local log
    log=$(VIDEO_FORMAT=NTSC dvdauthor -x "$file.xml" 2>&1)
    local status=$?
    ((status == 0)) || fail "$file: dvdauthor exited with $status"
    if grep -q -e WARN -e ERR <<<"$log"; then
        fail "$file: dvdauthor: $(grep -e WARN -e ERR <<<"$log" | sort | uniq -c | head -5)"
    fi
    rm -rf "$dvd" "$file.m2v" "$file.xml"
}


table="Case                     Output                          Real bytes   Estimate bytes  Real/estimate"
row() { table+=$'\n'"$(printf '%-24s %-31s %11s %16s %14s' "$@")"; }

# run_case NAME CHECKS -- ZORBEX-ARGUMENTS...
# CHECKS per output, in order: "MAXRATE TRACKS ASPECT AUDIO MODE" lists are
# taken from the printed lines themselves; this function runs the block and
# checks every output, then compares its size with the title's estimate.
run_case() {
    local name=$1
    shift
    local answer json counted=1 k
    for ((k = 1; k < $#; k++)); do
        [[ ${!k} == --audio ]] && { k=$((k + 1)); counted=$(tr ',' '\n' <<<"${!k}" | grep -c .); }
    done
    answer=$("$estimate" "$@" --encoder-args ffmpeg) || { fail "$name: zorbex-estimate failed"; return; }
    json=$("$estimate" "$@" --encoder-args ffmpeg --json)
    # The commands alone, piped into Debian's sh (dash), as a user runs them.
    "$estimate" "$@" --encoder-args ffmpeg --commands-only >"$name.sh" 2>/dev/null ||
        { fail "$name: zorbex-estimate --commands-only failed"; return; }
    local ffmpeg_log
    ffmpeg_log=$(sh <"$name.sh" 2>&1)
    local status=$?
    ((status == 0)) || fail "$name: the printed commands exited with $status: $(tail -3 <<<"$ffmpeg_log")"
    grep -q "buffer underflow" <<<"$ffmpeg_log" && fail "$name: ffmpeg reports video buffer underflows: $(grep -m1 "buffer underflow" <<<"$ffmpeg_log")"
    # An average equal to the maximum with a lower minimum leaves ffmpeg's
    # rate control no room for a peak, which it says at every CQ encode.
    grep -q "impossible bitrate constraints" <<<"$ffmpeg_log" && fail "$name: ffmpeg calls the rates impossible: $(grep -m1 "impossible bitrate" <<<"$ffmpeg_log")"
    local index=0 line
    while read -r line; do
        eval "set -- ${line% &&}"
        local words=("$@") output=${!#} maxrate="" mode=cq tracks=0 aspect=4:3 audio=0 j
        for ((j = 0; j < ${#words[@]}; j++)); do
            case ${words[j]} in
            -maxrate:v) maxrate=${words[j + 1]%k} ;;
            -minrate:v) mode=cbr ;;
            -aspect) aspect=${words[j + 1]} ;;
            -b:a:*) tracks=$((tracks + 1)) audio=$((audio + ${words[j + 1]%k})) ;;
            esac
        done
        output=${output#file:}
        check_output "$output" "$maxrate" "$tracks" "$aspect" "$audio"
        local estimate_bytes real_bytes
        estimate_bytes=$(python3 -c "import json,sys; t=json.loads(sys.argv[1]); t=t['titles'][$index] if 'titles' in t else t; print(round(float(t['E7'])*1048576))" "$json")
        real_bytes=$(stat -c %s "$output" 2>/dev/null || echo 0)
        local ratio
        ratio=$(python3 -c "print(f'{$real_bytes / $estimate_bytes:.3f}')")
        row "$name" "$(basename "$output")" "$real_bytes" "$estimate_bytes" "$ratio"
        # The size holds: at most the estimate plus one video buffer (the
        # most a VBV-constrained encode can run ahead of its rate); a CBR
        # encode also no less than 5 % below.
        ((real_bytes <= estimate_bytes + 1835008 / 8)) ||
            fail "$name: $output is $real_bytes bytes, above the estimate $estimate_bytes and a video buffer"
        # The estimate takes the running time rounded up to whole seconds.
        local measured
        measured=$(python3 -c "import json,sys; t=json.loads(sys.argv[1]); t=t['titles'][$index] if 'titles' in t else t; f=t.get('file') or t['input']; print(round(f['durationMicroseconds'] / 1e6 / (f['minutes'] * 60 + f['seconds']) * 1000))" "$json")
        if [[ $mode == cbr && $tracks == "$counted" ]] && ((real_bytes * 100000 < estimate_bytes * 95 * measured)); then
            fail "$name: the CBR output $output is $real_bytes bytes, far below the estimate $estimate_bytes"
        fi
        index=$((index + 1))
    done < <(grep '^ffmpeg ' "$name.sh")
    ((index > 0)) || fail "$name: no ffmpeg line printed"
    echo "$answer" >"$name.answer"
}

# --- the cases -------------------------------------------------------------
# A folder of three frame rates, 44.1 and 48 kHz, 0-2 tracks, CQ well below
# the ceiling: each title says what happens to its frames.
run_case mixed-rates-cq --plan films --fit 4 --size 352x240 --audio 192
grep -q '^# frames: 23.976 fps source, telecined to 29.97 fps (3:2 pull-down)$' mixed-rates-cq.answer ||
    fail "the 23.976 fps title does not say it is telecined"
grep -q '^# frames: 25 fps source, converted to 29.97 fps interlaced, top field first: each frame shown for 2 or 3 fields in turn, a slight judder in movement$' mixed-rates-cq.answer ||
    fail "the 25 fps title does not say how it becomes 29.97 fps"
grep -q '^# frames: 29.97 fps source, kept at 29.97 fps$' mixed-rates-cq.answer ||
    fail "the 29.97 fps title does not say it is kept"
grep -q '^# picture: 320x180 source shown at 4:3 in 352x240, letterboxed: 352x180 picture, 30 black lines above and below$' \
    mixed-rates-cq.answer || fail "the 16:9 title in a 352-wide frame is not said to be letterboxed"
# Run again, the encodes in place: the same answer, and every command runs
# again over its own output.
"$estimate" --plan films --fit 4 --size 352x240 --audio 192 --encoder-args ffmpeg >again.answer
cmp -s mixed-rates-cq.answer again.answer || fail "a second plan of the folder answers otherwise: $(diff mixed-rates-cq.answer again.answer | head -5)"
bash mixed-rates-cq.sh >/dev/null 2>&1 || fail "the printed commands fail when run a second time"
"$estimate" --plan dvd-encodes --fit 4 --encoder-args ffmpeg >/dev/null 2>refused.txt &&
    fail "the output folder is read as a folder of titles"
grep -q "is the encodes' output folder" refused.txt || fail "reading the output folder is refused without its reason"

# The same folder in CBR: 23.976 at 720x480 and a 16:9 source at 16:9.
run_case mixed-rates-cbr-720 --plan films --fit 9 --size 720x480 --mode cbr --audio 224
grep -q '^# picture: 320x180 source shown at 16:9 in 720x480$' mixed-rates-cbr-720.answer ||
    fail "the 16:9 title in a 720-wide frame is not shown at 16:9"

# A film asked for at 23.976 fps: DVD players take no 23.976 stream without
# pull-down flags, so it is telecined to 29.97 (checked by the frame rate code
# and by dvdauthor).
run_case film-23976-cbr --input films/a-film.mkv --fps 23.976 --fit 100 --mode cbr --size 352x240 --audio 192

# A fit at the ceiling: the disc has room for far more than 3 s at any rate.
run_case ceiling-cq-2-tracks --input wide/wide.mkv --fit dvd5 --size 720x480 --audio 224,192
grep -q '^Video ceiling:     9488 kbit/s' ceiling-cq-2-tracks.answer ||
    fail "a fit at the ceiling does not say so: $(head -3 ceiling-cq-2-tracks.answer)"
run_case ceiling-cbr-3-tracks --input busy/three.mkv --fit dvd5 --mode cbr --size 352x240 --audio 448,448,448
grep -q '^Highest average bit rate whose VOB stays below 4482 MB: 8560 kbit/s$' ceiling-cbr-3-tracks.answer ||
    fail "the CBR fit with three 448 kbit/s tracks is not the ceiling of 8560 kbit/s"

# Content too complex for its rate: the encode must still run and hold the size.
run_case noise-cq-low --input busy/noise.mkv --fit 1 --size 720x480 --audio 192

# Names that ffmpeg would read as options or as standard input.
cd names || exit 1
run_case dash-y --input=-y.mkv --fit 100 --mode cbr --size 352x240 --output-dir=-out --audio 192
run_case dash --input=- --fit 100 --mode cbr --size 352x240 --output-dir=-out --audio 192
[[ -s -out/-y-mkv-dvd.mpg && -s -out/--dvd.mpg && ! -e -y ]] || fail "names beginning with - did not stay file names"
cd .. || exit 1

# What --fit compares with the disc, stated where it is used.
"$estimate" --help | tr '\n' ' ' | grep -q "about 3 % below the VOB estimate" ||
    fail "--help does not say that ffmpeg's files come out about 3 % below the VOB estimate"

echo "$table"
echo "$failures failure(s)"
((failures == 0))
