#!/usr/bin/env python3
"""The rate-quality frontier of MPEG-2 option sets, against today's encode.

   bench/encoding/frontier.py ZORBEX_ESTIMATE [CANDIDATE ...]   (default: all)

Each material below (SECONDS long, 720x480 at 29.97, kept losslessly so that
the source is exact) is encoded at each RATE (kbit/s average, peaks up to the
DVD's ceiling) with zorbex's own printed arguments, then again with each
candidate's options added. Each encode is compared with its source (SSIM and
PSNR, by ffmpeg's filters) and timed. For each candidate and material the
table gives the bits it saves at the same SSIM as today's encode (the mean
over today's rates, each found by interpolating the candidate's points on a
logarithmic rate scale, SSIM taken in decibels), the PSNR it gains at the
same bits, and its encode time over today's. The last lines average them over
the materials.

SECONDS (5), RATES ("3000,5000,8000"), MATERIALS (names, comma-separated) and
WORK (a scratch folder; default a new one under /tmp, removed at the end
unless KEEP=1) set the run. Needs ffmpeg. It is not a test: its figures go
into bench/encoding/README.md with the command that made them.
"""
import json
import math
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

BINARY = os.path.realpath(sys.argv[1])
SECONDS = float(os.environ.get("SECONDS", "5"))
RATES = [int(r) for r in os.environ.get("RATES", "3000,5000,8000").split(",")]

R = "30000/1001"
MATERIALS = {  # name: lavfi source, 720x480 at 29.97
    "grain": f"testsrc2=s=720x480:r={R},noise=alls=14:allf=t+u",
    "dark": f"testsrc2=s=720x480:r={R},eq=brightness=-0.3:contrast=0.5,noise=alls=6:allf=t",
    "pan": f"mandelbrot=s=1440x960:r={R}:end_scale=0.3:end_pts=100000,"
           "crop=720:480:x='360+300*sin(t)':y='240+200*cos(t*1.3)'",
    "cartoon": f"color=c=0x3366cc:s=720x480:r={R},"
               "drawbox=x='mod(t*180\\,560)':y=120:w=140:h=140:color=yellow:t=fill,"
               "drawbox=x=300:y='200+100*sin(t*2)':w=200:h=60:color=red:t=fill",
    "head": f"gradients=s=720x480:r={R}:speed=0.01,"
            "drawbox=x='330+20*sin(t*3)':y=140:w=60:h=200:color=0xe0b090:t=fill",
    # Woven from 59.94 pictures, top field first: each field a moment.
    "interlaced": "testsrc2=s=720x480:r=60000/1001,noise=alls=4:allf=t,"
                  "tinterlace=mode=interleave_top,setfield=tff",
}
if os.environ.get("MATERIALS"):
    MATERIALS = {name: MATERIALS[name] for name in os.environ["MATERIALS"].split(",")}

# What each candidate adds to today's arguments. B-pictures need the GOP to
# stay within the DVD's 18 pictures, which -target ntsc-dvd keeps.
RD = ["-mbd", "rd", "-trellis", "1", "-cmp", "2", "-subcmp", "2"]
CANDIDATES = {
    "today": [],
    "bf2": ["-bf", "2"],
    "rd": RD,
    "bf2+rd": ["-bf", "2"] + RD,
    "bf2+rd+bstrategy": ["-bf", "2", "-b_strategy", "2", "-brd_scale", "2"] + RD,
    "bf2+rd+search": ["-bf", "2"] + RD + ["-dia_size", "2", "-pre_dia_size", "2", "-last_pred", "2",
                                          "-precmp", "2"],
    "bf2+rd+vlc": ["-bf", "2"] + RD + ["-intra_vlc", "1", "-dc", "10"],
    "bf2+rd+masks": ["-bf", "2"] + RD + ["-dark_mask", "0.1", "-p_mask", "0.1", "-lumi_mask", "0.05"],
    "bf2+rd+cplx": ["-bf", "2"] + RD + ["-tcplx_mask", "0.1", "-scplx_mask", "0.1"],
    "bf2+rd+qmin": ["-bf", "2"] + RD + ["-qmin", "1", "-lmin", "1*QP2LAMBDA"],
    "bf2+rd+scan": ["-bf", "2"] + RD + ["-alternate_scan", "1"],
}
if len(sys.argv) > 2:
    CANDIDATES = {"today": []} | {name: CANDIDATES[name] for name in sys.argv[2:]}


def run(words):
    return subprocess.run(words, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)


def make_material(folder, name, source):
    path = os.path.join(folder, f"{name}.mkv")
    # Pixels of a 4:3 DVD frame, so that the encode takes the picture as it is.
    run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source + ",setsar=8/9",
         "-t", str(SECONDS), "-pix_fmt", "yuv420p", "-c:v", "ffv1", path])
    return path


def todays_command(source):
    """zorbex's printed command for the file, its video alone, at any rate."""
    answer = json.loads(run([BINARY, "--input", source, "--size", "720x480", "--mode", "cbr", "--audio", "0",
                             "--fit", "4000", "--encoder-args", "ffmpeg", "--json"]).stdout)
    return answer["encoderArgs"][1]


def with_rate(words, rate, extra, output):
    """Today's words at `rate` average with peaks up to the ceiling, as --author
    encodes a title, `extra` added before the output."""
    words = list(words[:-1])
    for option in ("-minrate:v",):
        if option in words:
            i = words.index(option)
            del words[i:i + 2]
    words[words.index("-b:v") + 1] = f"{rate}k"
    words[words.index("-maxrate:v") + 1] = "9000k"
    return words + extra + [output]


def compare(encode, source):
    """SSIM (all planes) and PSNR (average) of the encode against its source,
    picture by picture: the program stream's time stamps start later than
    the source's, and in another time base."""
    log = subprocess.run(["ffmpeg", "-nostdin", "-i", encode, "-i", source, "-lavfi",
                          "[0:v]settb=1/30000,setpts=N*1001,split[a][b];[1:v]settb=1/30000,setpts=N*1001,split[c][d];"
                          "[a][c]ssim;[b][d]psnr", "-f", "null", "-"],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True).stderr
    ssim = float(re.search(r"SSIM .* All:([0-9.]+)", log).group(1))
    psnr = float(re.search(r"PSNR .* average:([0-9.inf]+)", log).group(1))
    return ssim, psnr


def decibels(ssim):
    return -10 * math.log10(max(1e-9, 1 - ssim))


def interpolate(points, x):
    """y at x on the polyline through (x, y) points sorted by x; None outside."""
    for (x0, y0), (x1, y1) in zip(points, points[1:]):
        if x0 <= x <= x1:
            return y0 if x1 == x0 else y0 + (y1 - y0) * (x - x0) / (x1 - x0)
    return None


def saving(today, candidate):
    """Bits saved at today's SSIM, mean over today's points the candidate reaches;
    PSNR gained at today's bits. Points are (bits, ssim dB, psnr)."""
    by_quality = sorted((q, math.log(b)) for b, q, _ in candidate)
    savings = []
    for bits, quality, _ in today:
        log_bits = interpolate(by_quality, quality)
        # Beyond the candidate's points (content that reaches the finest
        # quantiser takes the same bits at every rate): its cheapest point
        # at least as good, which understates the saving.
        if log_bits is None:
            good = [b for b, q, _ in candidate if q >= quality]
            log_bits = math.log(min(good)) if good else None
        if log_bits is not None:
            savings.append(1 - math.exp(log_bits) / bits)
    by_bits = sorted((math.log(b), p) for b, _, p in candidate)
    gains = []
    for bits, _, psnr in today:
        at = interpolate(by_bits, math.log(bits))
        if at is not None:
            gains.append(at - psnr)
    return Mean(savings), Mean(gains)


def Mean(values):
    """The mean of the numbers among `values`; nan when there are none."""
    values = [v for v in values if not math.isnan(v)]
    return sum(values) / len(values) if values else float("nan")


def main():
    work = os.environ.get("WORK") or tempfile.mkdtemp(prefix="zorbex-frontier-")
    os.makedirs(work, exist_ok=True)
    print(f"{len(MATERIALS)} materials of {SECONDS:g} s, rates {RATES} kbit/s, {len(CANDIDATES)} option sets")
    points = {}  # (material, candidate) -> [(bits, ssim dB, psnr)]
    times = {}   # (material, candidate) -> seconds over every rate
    for material, lavfi in MATERIALS.items():
        source = make_material(work, material, lavfi)
        words = todays_command(source)
        for name, extra in CANDIDATES.items():
            for rate in RATES:
                output = os.path.join(work, f"{material}-{name}-{rate}.mpg")
                started = time.monotonic()
                run(with_rate(words, rate, extra, output))
                times[material, name] = times.get((material, name), 0) + time.monotonic() - started
                ssim, psnr = compare(output, source)
                points.setdefault((material, name), []).append((os.path.getsize(output) * 8, decibels(ssim), psnr))
                print(f"  {material:<11} {name:<18} {rate:>5} kbit/s: {os.path.getsize(output):>9} bytes, "
                      f"SSIM {ssim:.5f} ({decibels(ssim):.2f} dB), PSNR {psnr:.2f} dB", flush=True)
                os.remove(output)
    print()
    print(f"{'option set':<18} " + " ".join(f"{m:>14}" for m in MATERIALS) + f" {'mean':>14}")
    print(f"{'':<18} " + " ".join(f"{'bits dPSNR t':>14}" for _ in list(MATERIALS) + ["mean"]))
    for name in CANDIDATES:
        if name == "today":
            continue
        cells, columns = [], ([], [], [])
        for material in MATERIALS:
            bits, psnr = saving(points[material, "today"], points[material, name])
            ratio = times[material, name] / times[material, "today"]
            cells.append(f"{-100 * bits:+5.1f}% {psnr:+4.2f} {ratio:3.1f}")
            for column, value in zip(columns, (bits, psnr, ratio)):
                column.append(value)
        cells.append(f"{-100 * Mean(columns[0]):+5.1f}% {Mean(columns[1]):+4.2f} {Mean(columns[2]):3.1f}")
        print(f"{name:<18} " + " ".join(f"{c:>14}" for c in cells))
    print("bits: the change in bits at today's SSIM (negative saves); dPSNR: dB at today's bits; "
          "t: encode time over today's; nan: the points do not meet (the mean leaves it out)")
    if not os.environ.get("WORK") and os.environ.get("KEEP") != "1":
        shutil.rmtree(work)


if __name__ == "__main__":
    main()
