#!/usr/bin/env python3
"""Prints zorbex-estimate's answers to a fixed, seeded set of varied
invocations: estimates, fits, plans (files, standard input), batch lines and
malformed values, each with its exit status and standard error. Two builds
answer alike exactly when the outputs of this script are byte-identical:

    bench/cli/answer_corpus.py OLD/zorbex-estimate > old.txt
    bench/cli/answer_corpus.py NEW/zorbex-estimate > new.txt
    cmp old.txt new.txt
"""
import os
import random
import subprocess
import sys
import tempfile

binary = os.path.abspath(sys.argv[1])
count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
rng = random.Random(20261212)


def pick(*choices):
    return rng.choice(choices)


def mostly(valid, invalid):
    """A valid value, or now and then one the command must refuse."""
    return rng.choice(invalid) if rng.random() < 0.04 else valid


def number():
    return mostly(pick(str(rng.randint(0, 12000)), str(rng.randint(1, 99)), "0x64", "$FFF", " 180", "-3"),
                  ("12.5", "", "99999999999", "abc", "１２３"))


def time_text():
    return mostly(pick(f"{rng.randint(0, 400)}:{rng.randint(0, 99):02d}", f"{rng.randint(0, 999)}:{rng.randint(0, 59)}",
                       "0:75"), ("1:2:3", "90", ":30", "5:"))


def audio_text():
    return mostly(pick(str(rng.choice([0, 64, 128, 192, 224, 384, 448])), "224,192", "448,192,192", "0"),
                  ("1,2,3,4,5,6,7,8,9", "abc", "224,"))


def fit_text():
    return mostly(pick("4300", "4482", "dvd5", "dvd9", "8100", "4380.5", "4380,5", "100", "1", "9999999"),
                  ("0", "-5", "x"))


def options(fit=False, plan=False):
    words = []
    for flag, value in (("--mode", lambda: mostly(pick("cq", "cbr"), ("CQ", "vbr"))),
                        ("--fps", lambda: mostly(pick("29.97", "23.976"), ("25",))),
                        ("--size", lambda: mostly(pick("352x240", "352x480", "720x480"), ("640x480",))),
                        ("--max", number), ("--audio", audio_text), ("--time", time_text),
                        ("--clip", number), ("--error", number)):
        if (flag == "--max" and fit) or (flag == "--time" and plan):
            continue
        if rng.random() < 0.4:
            words += [flag, value()]
    if rng.random() < 0.3:
        words.append("--padding")
    return words


def plan_line():
    words = [time_text(), audio_text()]
    for setting in ("cq", "cbr", "29.97", "23.976", "352x240", "352x480", "720x480", "padding", "nopadding", "bogus"):
        if rng.random() < 0.15:
            words.append(setting)
    line = " ".join(words)
    return pick(line, line, line, "# a comment", "", "  " + line + "  # note", '"unclosed', line + "\t")


def batch_line():
    keys = {"E1": number, "ComB1": audio_text, "E4": lambda: str(rng.randint(0, 999)),
            "E5": lambda: f"{rng.randint(0, 99):02d}", "E6": number, "E9": number,
            "mode": lambda: pick("CQ", "CBR", "x"), "frameRate": lambda: pick("29.97", "23.976"),
            "frameSize": lambda: pick("352x240", "352x480", "720x480")}
    members = []
    for key, value in keys.items():
        if rng.random() < 0.85:
            members.append(f'"{key}":"{value()}"')
    if rng.random() < 0.7:
        members.append('"padding":' + pick("true", "false", '"yes"'))
    line = "{" + ",".join(members) + "}"
    return pick(line, line, line, line, line[:-1], "[]", "", "not json", line + " ")


def run(arguments, stdin=b"", env_locale="C", folder="."):
    env = dict(os.environ, LC_ALL=env_locale)
    result = subprocess.run([binary] + arguments, input=stdin, capture_output=True, env=env, timeout=60, cwd=folder)
    sys.stdout.buffer.write(b"$ " + b" ".join(os.fsencode(a) for a in arguments) + b"\n" + result.stdout + b"-- stderr\n" +
                            result.stderr + f"-- exit {result.returncode}\n".encode())


# Short video files with hostile names, for --input and plans of files. The
# answers quote names, codecs and running times, so both builds must read the
# same files: they are made once per folder with bit-exact settings.
MEDIA = {
    "film.mkv": ["-f", "lavfi", "-i", "testsrc2=size=640x480:rate=24000/1001", "-f", "lavfi", "-i",
                 "sine=frequency=440:sample_rate=48000", "-t", "3.2", "-c:v", "mpeg4", "-c:a", "ac3",
                 "-metadata:s:a:0", "language=jpn"],
    "-dash.mpg": ["-f", "lavfi", "-i", "testsrc=size=352x240:rate=30000/1001", "-t", "2", "-c:v", "mpeg2video"],
    "line\nbreak \x1b[31m.avi": ["-f", "lavfi", "-i", "testsrc=size=320x240:rate=25", "-t", "1.5", "-c:v", "mpeg4"],
    "bytes-\udcff.mp4": ["-f", "lavfi", "-i", "testsrc=size=720x576:rate=25", "-f", "lavfi", "-i",
                          "sine=sample_rate=44100", "-f", "lavfi", "-i", "sine=sample_rate=48000", "-t", "2.5",
                          "-map", "0", "-map", "1", "-map", "2", "-c:v", "mpeg4", "-c:a", "aac"],
}


def make_media(folder):
    films = os.path.join(folder, "films")
    os.mkdir(films)
    for name, arguments in MEDIA.items():
        subprocess.run(["ffmpeg", "-nostdin", "-loglevel", "error", "-fflags", "+bitexact"] + arguments +
                       ["-flags", "+bitexact", os.path.join(os.fsencode(films), os.fsencode(name))], check=True)
    return sorted(os.listdir(os.fsencode(films)))


with tempfile.TemporaryDirectory() as folder:
    media = make_media(folder)
    for i in range(count):
        kind = rng.random()
        locale = pick("C", "C", "de_DE.UTF-8")
        if kind < 0.08:
            film = os.fsdecode(os.path.join(b"films", rng.choice(media)))
            fit = rng.random() < 0.6
            arguments = options(fit=fit, plan=True) + ["--input", film]
            if fit:
                arguments += ["--fit", fit_text()]
                if rng.random() < 0.5:
                    arguments += ["--encoder-args", "ffmpeg"]
            run(arguments + (["--json"] if rng.random() < 0.5 else []), env_locale=locale, folder=folder)
        elif kind < 0.12:
            arguments = options(fit=True, plan=True) + ["--plan", "films", "--fit", fit_text()]
            if rng.random() < 0.5:
                arguments += ["--encoder-args", "ffmpeg"]
            run(arguments + (["--json"] if rng.random() < 0.5 else []), env_locale=locale, folder=folder)
        elif kind < 0.35:
            run(options() + (["--json"] if rng.random() < 0.4 else []), env_locale=locale)
        elif kind < 0.6:
            arguments = options(fit=True) + ["--fit", fit_text()]
            if rng.random() < 0.3:
                arguments += ["--reserve", pick("0", "150", "4000", "12.5", "-1", "x")]
            run(arguments + (["--json"] if rng.random() < 0.4 else []), env_locale=locale)
        elif kind < 0.85:
            path = "plan.txt"
            lines = [plan_line() for _ in range(rng.randint(1, 6))]
            with open(os.path.join(folder, path), "w") as plan:
                plan.write("\n".join(lines) + "\n")
            arguments = options(fit=True, plan=True) + ["--plan", path, "--fit", fit_text()]
            if rng.random() < 0.4:
                arguments += ["--encoder-args", "ffmpeg"]
            if rng.random() < 0.4:
                arguments.append("--json")
            sys.stdout.write("plan:\n" + "\n".join(lines) + "\n")
            sys.stdout.flush()
            run(arguments, env_locale=locale, folder=folder)
        else:
            lines = "\n".join(batch_line() for _ in range(rng.randint(1, 20))) + "\n"
            sys.stdout.write("batch:\n" + lines)
            sys.stdout.flush()
            run(["--jsonl"], stdin=lines.encode(), env_locale=locale)
