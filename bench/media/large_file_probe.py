#!/usr/bin/env python3
"""Times zorbex-estimate --input on a film of about 20 GB, cold, on a disc held
to 100 MB/s: what a user's probe of a large file costs.

    sudo bench/media/large_file_probe.py ESTIMATE [ESTIMATE ...]

Each ESTIMATE is a built zorbex-estimate (say, one build before a change and
one after); each is run on each film. The film is made by stream copy of a
looped 10 s clip of 720p H.264 at 40 Mbit/s with AC-3, so it costs the disc
writes and no encode; each film is deleted once it is timed (KEEP=1 keeps
it, for another run).

Settings from the environment:
    FOLDER      where the film goes (default /work/zorbex-bench-large)
    GIGABYTES   its size (default 20; the disc must hold 2 GB more)
    CONTAINERS  space-separated extensions (default "mkv")
    RATE        the disc's read limit in bytes/s (default 100000000)

Needs root: the page cache is dropped before each run (cold reads), and the
run is put in a block-I/O cgroup whose read limit is RATE on the disc that
holds FOLDER (cgroup v2 io.max, or v1 blkio.throttle.read_bps_device). Where
neither is there, the runs are cold but not held, and the table says so.
"""

import os
import shutil
import subprocess
import sys
import time

FOLDER = os.environ.get("FOLDER", "/work/zorbex-bench-large")
GIGABYTES = float(os.environ.get("GIGABYTES", "20"))
CONTAINERS = os.environ.get("CONTAINERS", "mkv").split()
RATE = int(os.environ.get("RATE", "100000000"))
LOCK = "/tmp/zorbex-heavy.lock"


def run(words):
    subprocess.run(words, check=True)


def disc_of(path):
    """The major:minor of the whole disc that holds path."""
    device = os.stat(path).st_dev
    number = f"{os.major(device)}:{os.minor(device)}"
    if os.path.exists(f"/sys/dev/block/{number}/partition"):
        with open(os.path.realpath(f"/sys/dev/block/{number}/..") + "/dev") as parent:
            number = parent.read().strip()
    return number


def throttled_group(disc):
    """A cgroup whose reads from the disc are held to RATE: its procs file and a
    note, or None where no controller is there."""
    v2 = "/sys/fs/cgroup/unified" if os.path.exists("/sys/fs/cgroup/unified/cgroup.controllers") else "/sys/fs/cgroup"
    try:
        if "io" in open(f"{v2}/cgroup.controllers").read().split():
            group = f"{v2}/zorbex-bench"
            os.makedirs(group, exist_ok=True)
            with open(f"{group}/io.max", "w") as limit:
                limit.write(f"{disc} rbps={RATE}")
            return f"{group}/cgroup.procs", f"cgroup v2 io.max rbps={RATE} on {disc}"
    except OSError:
        pass
    v1 = "/sys/fs/cgroup/blkio"
    if os.path.exists(f"{v1}/blkio.throttle.read_bps_device"):
        group = f"{v1}/zorbex-bench"
        os.makedirs(group, exist_ok=True)
        with open(f"{group}/blkio.throttle.read_bps_device", "w") as limit:
            limit.write(f"{disc} {RATE}")
        return f"{group}/cgroup.procs", f"cgroup v1 blkio read_bps_device {RATE} on {disc}"
    return None, "not held: no block-I/O cgroup controller"


def make_film(extension):
    film = os.path.join(FOLDER, f"film.{extension}")
    if os.path.exists(film):
        return film
    clip = os.path.join(FOLDER, "clip.ts")
    if not os.path.exists(clip):
        run(["flock", LOCK, "ffmpeg", "-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
             "testsrc2=size=1280x720:rate=24:duration=10", "-f", "lavfi", "-i",
             "sine=sample_rate=48000:duration=10", "-c:v", "libx264", "-preset", "ultrafast", "-b:v", "40M",
             "-maxrate", "40M", "-bufsize", "8M", "-g", "48", "-c:a", "ac3", "-b:a", "384k", clip])
    loops = max(1, round(GIGABYTES * 1e9 / os.path.getsize(clip)))
    run(["flock", LOCK, "ffmpeg", "-nostdin", "-v", "error", "-y", "-stream_loop", str(loops - 1), "-i", clip,
         "-c", "copy", film + ".part." + extension])
    os.rename(film + ".part." + extension, film)
    return film


def ffprobe_seconds(film):
    answer = subprocess.run(["ffprobe", "-v", "error", "-show_entries", "format=duration", "-of", "csv=p=0", film],
                            check=True, capture_output=True, text=True)
    return float(answer.stdout)


def probe_cold(estimate, film, procs):
    """Exit status, seconds, bytes read (rchar), bytes from the disc
    (read_bytes) and the answer's first line of one cold run."""
    subprocess.run(["sync"], check=True)
    with open("/proc/sys/vm/drop_caches", "w") as caches:
        caches.write("3")
    join = f"echo $$ > {procs}; " if procs else ""
    started = time.monotonic()
    child = subprocess.Popen(["sh", "-c", join + 'exec "$0" --input "$1"', estimate, film],
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    # The child stays a zombie until its counters are read.
    os.waitid(os.P_PID, child.pid, os.WEXITED | os.WNOWAIT)
    seconds = time.monotonic() - started
    counters = {}
    with open(f"/proc/{child.pid}/io") as io:
        for line in io:
            key, value = line.split(":")
            counters[key] = int(value)
    output, _ = child.communicate()
    said = next((line for line in output.splitlines() if "Running time" in line or "zorbex-estimate:" in line), "")
    return child.returncode, seconds, counters["rchar"], counters["read_bytes"], said.strip()


def main():
    estimates = sys.argv[1:]
    if not estimates:
        sys.exit(__doc__)
    os.makedirs(FOLDER, exist_ok=True)
    free = shutil.disk_usage(FOLDER).free
    if free < (GIGABYTES + 2) * 1e9:
        sys.exit(f"{FOLDER}: {free / 1e9:.1f} GB free, {GIGABYTES + 2:.0f} GB needed")
    procs, note = throttled_group(disc_of(FOLDER))
    print(f"reads: {note}")
    try:
        for extension in CONTAINERS:
            film = make_film(extension)
            size = os.path.getsize(film)
            print(f"{film}: {size / 1e9:.2f} GB, ffprobe {ffprobe_seconds(film):.3f} s")
            for estimate in estimates:
                status, seconds, rchar, disc_bytes, said = probe_cold(estimate, film, procs)
                print(f"  {estimate}: exit {status}, {seconds:.2f} s, read {rchar / 1e6:.1f} MB "
                      f"({disc_bytes / 1e6:.1f} MB from the disc); {said}", flush=True)
            # One film at a time on the disc.
            if os.environ.get("KEEP") != "1":
                os.remove(film)
    finally:
        if os.environ.get("KEEP") != "1":
            shutil.rmtree(FOLDER, ignore_errors=True)


if __name__ == "__main__":
    main()
