#!/usr/bin/env python3
"""One --author run of zorbex-estimate, timed part by part.

   bench/author/timed_author.py ZORBEX_ESTIMATE ARGUMENT ...   (the run's own arguments, with --json)

Prints the run's time and its parts, from the times its JSON events arrive
on standard error: before the first encode (the analysis), each title's
encode (to its last progress event), its check and sync (to its titleDone
event), what follows it (hash, manifest), and each stage after the encodes.
The measuring of SSIM, when asked, is timed apart."""
import json
import subprocess
import sys
import time


class TimedRun:
    def __init__(self, words):
        start = time.monotonic()
        process = subprocess.Popen(words, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        stamped, measuring = [], None
        for line in process.stderr:
            stamped.append((time.monotonic() - start, line))
            if measuring is None and '"event":"stage"' in line and "SSIM" in line:
                measuring = time.monotonic()
        self.stdout = process.stdout.read()
        process.wait()
        end = time.monotonic()
        self.returncode = process.returncode
        self.seconds = (measuring or end) - start  # the run up to the measuring of SSIM
        self.measuring = end - (measuring or end)
        self.parts = parts(stamped, self.seconds)
        self.stderr = "".join(line for _, line in stamped)

    def parts_text(self):
        return ", ".join(f"{name} {seconds:.1f}" for name, seconds in self.parts)


def parts(stamped, end):
    found, mark, label, last_progress = [], 0.0, "before the encodes", None
    for at, line in stamped:
        try:
            event = json.loads(line)
        except ValueError:
            continue
        kind = event.get("event")
        if kind == "progress":
            last_progress = at
        elif kind == "title":
            found.append((label, at - mark))
            mark, label, last_progress = at, f"encode {event['title']}", None
        elif kind == "titleDone":
            encoded = last_progress if last_progress is not None else at
            found.append((label, encoded - mark))
            found.append((f"check {event['title']}", at - encoded))
            mark, label = at, f"after {event['title']}"
        elif kind == "stage":
            found.append((label, at - mark))
            if "SSIM" in event["text"]:
                return found
            mark, label = at, event["text"].split(" with ")[-1]
    found.append((label, end - mark))
    return found


if __name__ == "__main__":
    run = TimedRun(sys.argv[1:])
    print(f"whole run {run.seconds:.1f} s (and {run.measuring:.1f} s measuring SSIM): {run.parts_text()}")
    sys.exit(run.returncode)
