#!/usr/bin/env python3
"""A mixed plan authored three ways side by side, at two disc sizes.

   bench/author/allocation_bench.py NEW_ZORBEX_ESTIMATE COMMON_RATE_ZORBEX_ESTIMATE [FIT_MB ...]

The plan: film grain (noise over a moving test picture), a flat-colour cartoon
(boxes moving over one colour), a talking head of slow gradients and a 16:9
mandelbrot zoom, all authored at 720x480. The three ways:
  cq-common  the common-rate CQ of the build before the rates were allocated
             (COMMON_RATE_ZORBEX_ESTIMATE, --mode cq);
  cbr        one rate for every title, as the other authoring tools do
             (NEW_ZORBEX_ESTIMATE --mode cbr);
  cq-alloc   the titles' averages allocated by what each needs
             (NEW_ZORBEX_ESTIMATE --mode cq).
For each: the image's fill of the target, each title's SSIM against its
source scaled to the DVD frame with the encode's own filters (the -vf, -r and
-s of the command the manifest records), the whole --author run's time, the
same final encodes run bare one after another, their ratio, and the analysis's
own time (from the run's note) against the bare encodes; then the parts of
each run (timed_author.py). CLIP_SCALE
(default 1) stretches the clips' lengths. Needs ffmpeg, dvdauthor,
genisoimage.
"""
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

from timed_author import TimedRun

NEW, OLD = (os.path.realpath(p) for p in sys.argv[1:3])
FITS = sys.argv[3:] or ["48", "38"]
SCALE = float(os.environ.get("CLIP_SCALE", "1"))

CLIPS = [  # name, lavfi source, seconds
    ("1-grain", "testsrc2=s=720x480:r=30000/1001,noise=alls=14:allf=t+u", 30),
    ("2-cartoon", "color=c=0x3366cc:s=720x480:r=30000/1001,"
                  "drawbox=x='mod(t*90\\,560)':y=120:w=140:h=140:color=yellow:t=fill,"
                  "drawbox=x=300:y='200+100*sin(t)':w=200:h=60:color=red:t=fill", 24),
    ("3-head", "gradients=s=720x480:r=30000/1001:speed=0.005", 20),
    ("4-fractal", "mandelbrot=s=1280x720:r=30000/1001", 16),
]
WAYS = [("cq-common", OLD, "cq"), ("cbr", NEW, "cbr"), ("cq-alloc", NEW, "cq")]


def run(words, **kw):
    return subprocess.run(words, check=True, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True, **kw)


def make_clips(folder):
    os.makedirs(folder)
    for n, (name, source, seconds) in enumerate(CLIPS):
        run(["ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i", source, "-f", "lavfi", "-i",
             f"sine=frequency={300 + 100 * n}:sample_rate=48000", "-t", str(seconds * SCALE), "-pix_fmt", "yuv420p",
             "-c:v", "libx264", "-crf", "10", "-preset", "veryfast", "-c:a", "aac", "-b:a", "192k",
             os.path.join(folder, name + ".mkv")])


def words_of(title):
    """The encode's argument vector that the manifest records (a list of one)."""
    requested = title["requested"]
    return requested[0] if requested and isinstance(requested[0], list) else requested


def value_after(words, option):
    return words[words.index(option) + 1] if option in words else None


def ssim(title_file, words):
    """SSIM (all planes) of a title against its source given the encode's filters. The frames are paired
    from time 0 as the encode's -r makes them (its first frame repeated where the source starts a little
    after 0): paired from the first frame instead, grain lost about 0.2 of SSIM to the offset alone."""
    source = words[words.index("-i") + 1]
    chain = [value_after(words, "-vf")] if value_after(words, "-vf") else []
    width, height = value_after(words, "-s").split("x")
    chain += [f"fps={value_after(words, '-r')}:start_time=0", f"scale={width}:{height}", "setsar=1", "setpts=PTS-STARTPTS"]
    graph = f"[1:v]{','.join(chain)}[ref];[0:v]setsar=1,setpts=PTS-STARTPTS[enc];[enc][ref]ssim"
    out = run(["ffmpeg", "-nostdin", "-i", title_file, "-i", source.removeprefix("file:"), "-filter_complex", graph,
               "-f", "null", "-"]).stderr
    return float(re.findall(r"All:([0-9.]+)", out)[-1])


def one_way(work, clips, fit, way, binary, mode):
    disc = os.path.join(work, f"{way}-{fit}")
    answer = TimedRun([binary, "--mode", mode, "--plan", clips, "--size", "720x480", "--fit", fit, "--json",
                       "--author", disc])
    analysed = re.findall(r"analysed in ([0-9.]+) s", answer.stderr)
    author = answer.seconds
    a = json.loads(answer.stdout)
    manifest = json.load(open(os.path.join(disc, "zorbex-author.json")))
    # The final encodes, bare, into another folder.
    bare_dir = disc + "-bare"
    os.makedirs(bare_dir)
    start = time.monotonic()
    for title in manifest["titles"]:
        words = [w.replace(disc, bare_dir) for w in words_of(title)]
        run(["ffmpeg", "-nostdin", "-v", "error", "-y"] + words[1:])
    bare = time.monotonic() - start
    shutil.rmtree(bare_dir)
    ssims = [ssim(os.path.join(disc, t["output"]), words_of(t)) for t in manifest["titles"]]
    target = a["disc"]["targetBytes"] if "disc" in a else None
    image = a["disc"]["imageBytes"] if "disc" in a else None
    rates = [t["plannedRate"] for t in a["titles"]]
    real = [round(t["realBytes"] * 8 / 1000 / (s * SCALE)) for t, (_, _, s) in zip(a["titles"], CLIPS)]
    tries = "/".join(str(len(t["tries"]) - 1) for t in a["titles"])
    shutil.rmtree(disc)
    return dict(fit=fit, way=way, target=target, image=image, ssims=ssims, rates=rates, real=real, tries=tries,
                author=author, parts=answer.parts_text(), bare=bare, analysis=float(analysed[0]) if analysed else None, error=a.get("error"))


def main():
    work = tempfile.mkdtemp(prefix="zorbex-alloc-bench-")
    try:
        clips = os.path.join(work, "clips")
        make_clips(clips)
        print(f"clips: {', '.join(f'{n} {s * SCALE:g} s' for n, _, s in CLIPS)}")
        header = ("fit MB", "way", "fill %", *[n.split("-")[1] for n, _, _ in CLIPS], "min SSIM", "author s", "bare s",
                  "ratio", "analysis/bare", "re-enc", "planned kbit/s", "real kbit/s (all streams)")
        print("| " + " | ".join(header) + " |")
        print("|" + "---|" * len(header))
        parts = []
        for fit in FITS:
            for way, binary, mode in WAYS:
                r = one_way(work, clips, fit, way, binary, mode)
                fill = f"{100 * r['image'] / r['target']:.1f}" if r["image"] else "no image: " + str(r["error"])
                over = " OVER" if r["image"] and r["image"] > r["target"] else ""
                print("| " + " | ".join([fit, way, fill + over, *[f"{s:.4f}" for s in r["ssims"]],
                                         f"{min(r['ssims']):.4f}", f"{r['author']:.1f}", f"{r['bare']:.1f}",
                                         f"{r['author'] / r['bare']:.3f}",
                                         f"{r['analysis'] / r['bare']:.3f}" if r["analysis"] is not None else "-",
                                         str(r["tries"]),
                                         "/".join(map(str, r["rates"])), "/".join(map(str, r["real"]))]) + " |",
                      flush=True)
                parts.append(f"{fit} MB {way}: {r['parts']}")
        print("\nparts of each run (s):\n" + "\n".join(parts))
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
