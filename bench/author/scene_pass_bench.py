#!/usr/bin/env python3
"""The scene pass that moves chapters of every N minutes to a cut, against
the title's encode.

   bench/author/scene_pass_bench.py ZORBEX_ESTIMATE [MINUTES ...]   (default: 5)

A feature of five one-minute x264 pieces of different kinds (grain, a dark
scene, a pan over a mandelbrot, a flat cartoon, a talking head of slow
gradients), 720x480 at 29.97, looped LOOPS times (3: 15 minutes), each
piece's start a cut, authored in CQ at --size 720x480 --fit dvd5 with
--chapters MINUTES (the source has no marks). Prints, for each MINUTES, the
scene pass's seconds (from the run's note), the encode's (timed_author.py)
and their ratio, and which chapters moved. WORK names the scratch folder
(default under /tmp). Needs ffmpeg, dvdauthor, genisoimage."""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

from materials import PIECES
from timed_author import TimedRun

BINARY = os.path.realpath(sys.argv[1])
STEPS = sys.argv[2:] or ["5"]
LOOPS = int(os.environ.get("LOOPS", "3"))


def run(words, **kw):
    return subprocess.run(words, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def main():
    work = os.environ.get("WORK") or tempfile.mkdtemp(prefix="zorbex-scene-bench-")
    os.makedirs(work, exist_ok=True)
    pieces = []
    for n, (name, source) in enumerate(PIECES):
        path = os.path.join(work, f"piece-{name}.mkv")
        if not os.path.exists(path):
            run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
                 f"sine=frequency={300 + 100 * n}:sample_rate=48000", "-t", "60", "-pix_fmt", "yuv420p",
                 "-c:v", "libx264", "-crf", "16", "-preset", "veryfast", "-g", "300", "-c:a", "aac", "-b:a", "192k",
                 path])
        pieces.append(path)
    feature = os.path.join(work, f"feature-{LOOPS}.mkv")
    if not os.path.exists(feature):
        with open(os.path.join(work, "list.txt"), "w") as listing:
            for _ in range(LOOPS):
                for path in pieces:
                    listing.write(f"file '{path}'\n")
        run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "concat", "-safe", "0", "-i",
             os.path.join(work, "list.txt"), "-c", "copy", feature])
    for minutes in STEPS:
        disc = os.path.join(work, f"disc-{minutes}")
        shutil.rmtree(disc, ignore_errors=True)
        timed = TimedRun([BINARY, "--mode", "cq", "--size", "720x480", "--fit", "dvd5", "--json", "--chapters",
                          minutes, "--plan", feature, "--author", disc])
        if timed.returncode != 0:
            sys.exit(f"the run failed: {timed.stdout}{timed.stderr[-2000:]}")
        note = next(json.loads(line)["text"] for line in timed.stderr.splitlines()
                    if '"event":"note"' in line and "chapter" in line)
        scene = float(re.search(r"scene pass took ([0-9.]+) s", note).group(1))
        encode = dict(timed.parts)["encode 1"]
        manifest = json.load(open(os.path.join(disc, "zorbex-author.json")))
        starts = [chapter["start"] for chapter in manifest["titles"][0]["chapters"]]
        print(f"--chapters {minutes}: scene pass {scene:.1f} s, encode {encode:.1f} s, "
              f"{100 * scene / encode:.2f} % of the encode; {note}; chapters {', '.join(starts)}; "
              f"whole run {timed.seconds:.1f} s: {timed.parts_text()}")


main()
