#!/usr/bin/env python3
"""A feature of 100 minutes and two short extras authored onto a DVD-5.

   bench/author/feature_bench.py ZORBEX_ESTIMATE [MODE ...]   (default: cq)

The feature loops five one-minute pieces of different kinds twenty times:
film grain, a dark scene, a pan over a detailed picture, a flat-colour cartoon
and a talking head of slow gradients (x264, 192 kbit/s AAC). The extras are
three minutes of the pan and two of grain. Each MODE (cq, cbr) authors the
plan at --size 720x480 --fit dvd5 --measure-quality and reports the image's
fill of what it may take, each title's planned and real video rate and SSIM,
the whole run's time up to the measuring of SSIM, that measuring's, and the
analysis's own (from its note). With BARE=1 the
final encodes (the commands the manifest records) are also run bare one after
another, for the ratio of the whole run to them. WORK names the scratch
folder (default under /tmp; it needs about 20 GB). LOOPS sets the feature's
loops (20), MEASURE=0 leaves out --measure-quality, and the run's parts are
timed by timed_author.py. Needs ffmpeg, dvdauthor, genisoimage.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from materials import PIECES
from timed_author import TimedRun

BINARY = os.path.realpath(sys.argv[1])
MODES = sys.argv[2:] or ["cq"]

PIECE_SECONDS = 60
LOOPS = int(os.environ.get("LOOPS", "20"))  # 5 pieces x 60 s x 20 = 100 minutes
MEASURE = os.environ.get("MEASURE", "1") != "0"


def run(words, **kw):
    return subprocess.run(words, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def make_piece(folder, n, name, source):
    path = os.path.join(folder, f"piece-{name}.mkv")
    run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
         f"sine=frequency={300 + 100 * n}:sample_rate=48000", "-t", str(PIECE_SECONDS), "-pix_fmt", "yuv420p",
         "-c:v", "libx264", "-crf", "16", "-preset", "veryfast", "-g", "300", "-c:a", "aac", "-b:a", "192k", path])
    return path


def joined(folder, name, pieces):
    """Stream-copies the pieces one after another into one file."""
    listing = os.path.join(folder, name + ".txt")
    with open(listing, "w") as f:
        f.writelines(f"file '{p}'\n" for p in pieces)
    path = os.path.join(folder, name + ".mkv")
    run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "concat", "-safe", "0", "-i", listing, "-c", "copy", path])
    os.remove(listing)
    return path


def words_of(title):
    requested = title["requested"]
    return requested[0] if requested and isinstance(requested[0], list) else requested


def main():
    work = tempfile.mkdtemp(prefix="zorbex-feature-bench-", dir=os.environ.get("WORK"))
    try:
        made = os.path.join(work, "made")
        plan = os.path.join(work, "plan")
        os.makedirs(made)
        os.makedirs(plan)
        start = time.monotonic()
        pieces = {name: make_piece(made, n, name, source) for n, (name, source) in enumerate(PIECES)}
        joined(plan, "1-feature", [pieces[name] for _ in range(LOOPS) for name, _ in PIECES])
        joined(plan, "2-extra-pan", [pieces["pan"]] * 3)
        joined(plan, "3-extra-grain", [pieces["grain"]] * 2)
        shutil.rmtree(made)
        print(f"sources made in {time.monotonic() - start:.0f} s: a feature of {LOOPS * len(PIECES)} min, "
              f"extras of 3 and 2 min", flush=True)
        for mode in MODES:
            disc = os.path.join(work, "disc-" + mode)
            run_ = TimedRun([BINARY, "--mode", mode, "--plan", plan, "--size", "720x480", "--fit", "dvd5", "--json",
                             "--author", disc] + (["--measure-quality"] if MEASURE else []))
            author = run_.seconds
            a = json.loads(run_.stdout)
            analysed = re.findall(r"analysed in ([0-9.]+) s", run_.stderr)
            if "disc" not in a:
                print(f"{mode}: no image: {a.get('error')}")
                continue
            d = a["disc"]
            print(f"{mode}: image {d['imageBytes']} of {d['targetBytes']} bytes, fill "
                  f"{100 * d['imageBytes'] / d['targetBytes']:.2f} %{' OVER' if d['imageBytes'] > d['targetBytes'] else ''}; "
                  f"whole run {author:.0f} s (and {run_.measuring:.0f} s measuring SSIM); "
                  f"analysis {analysed[0] if analysed else '-'} s", flush=True)
            print(f"  parts (s): {run_.parts_text()}", flush=True)
            for t in a["titles"]:
                print(f"  {os.path.basename(t['file'])}: planned {t['plannedRate']} kbit/s, real {t['realRate']} kbit/s, "
                      f"re-encodes {t['reencodes']}, SSIM {t.get('ssim', '-')}")
            if os.environ.get("BARE") == "1":
                manifest = json.load(open(os.path.join(disc, "zorbex-author.json")))
                bare_dir = disc + "-bare"
                os.makedirs(bare_dir)
                start = time.monotonic()
                for title in manifest["titles"]:
                    words = [w.replace(disc, bare_dir) for w in words_of(title)]
                    run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + words[1:])
                bare = time.monotonic() - start
                shutil.rmtree(bare_dir)
                print(f"  bare encodes {bare:.0f} s; whole run / bare encodes {author / bare:.3f}"
                      + (f"; analysis / bare {float(analysed[0]) / bare:.3f}" if analysed else ""), flush=True)
            shutil.rmtree(disc)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
