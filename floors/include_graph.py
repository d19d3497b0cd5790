#!/usr/bin/env python3
"""Checks the include graph of the source tree: every arrow points down the
floors, and no two parts include each other through any path.

A part is a header with its source file of the same name (a "_private"
header belongs to the part it serves), so a loop through a .cpp counts too.
Prints the arrows and loops it finds wrong and exits 1, or prints the figures
and exits 0.

    include_graph.py SOURCE_ROOT
"""

import pathlib
import re
import sys

# What each folder may include, its own folder included. The floors:
# app -> ui -> authoring -> encoding -> planning -> text, media, estimator;
# cli -> authoring and below. The window may link the disc domain; nothing
# below the front ends includes cli/ or ui/. The benchmarks and the fuzz
# targets stand outside and may use every library but the program.
DOMAIN = {"authoring", "encoding", "planning", "text", "media", "estimator"}
ALLOWED = {
    "estimator": {"estimator"},
    "media": {"media"},
    "text": {"text"},
    "planning": {"planning", "text", "media", "estimator"},
    "encoding": {"encoding", "planning", "text", "media", "estimator"},
    "authoring": DOMAIN,
    "cli": {"cli"} | DOMAIN,
    "ui": {"ui"} | DOMAIN,
    "app": {"app", "ui"} | DOMAIN,
    "bench": {"bench", "cli", "ui"} | DOMAIN,
    "fuzz": {"fuzz", "cli"} | DOMAIN,
}
SOURCE_SUFFIXES = {".h", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
# Files that the build makes (Qt's meta-object code) are not in the tree.
GENERATED = re.compile(r"\.moc$|^moc_|^ui_|^qrc_")


def part_of(path: pathlib.Path, root: pathlib.Path) -> str:
    stem = path.relative_to(root).with_suffix("").as_posix()
    return stem.removesuffix("_private")


def is_test(part: str) -> bool:
    return "/tests/" in part


def resolve(name: str, including: pathlib.Path, root: pathlib.Path):
    for candidate in (root / name, including.parent / name):
        if candidate.is_file():
            return candidate.resolve()
    return None


def read_graph(root: pathlib.Path):
    """Returns the arrows between parts and the includes that name no file."""
    arrows = {}
    missing = []
    for path in sorted(root.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in SOURCE_SUFFIXES or relative.parts[0] not in ALLOWED:
            continue
        part = part_of(path, root)
        arrows.setdefault(part, set())
        for name in INCLUDE.findall(path.read_text(encoding="utf-8")):
            target = resolve(name, path, root)
            if target is None:
                if not GENERATED.search(pathlib.PurePosixPath(name).name):
                    missing.append(f"{relative}: {name}")
                continue
            target_part = part_of(target, root)
            if target_part != part:
                arrows[part].add(target_part)
    return arrows, missing


def upward_arrows(arrows):
    wrong = []
    for part, targets in sorted(arrows.items()):
        floor = part.split("/")[0]
        for target in sorted(targets):
            target_floor = target.split("/")[0]
            if target_floor not in ALLOWED[floor]:
                wrong.append(f"{part} -> {target}: {floor}/ may not include {target_floor}/")
            elif is_test(target) and not is_test(part):
                wrong.append(f"{part} -> {target}: the program includes a test's file")
    return wrong


def loops(arrows):
    """Tarjan's strongly connected components with more than one part."""
    index = {}
    low = {}
    stack = []
    on_stack = set()
    found = []
    counter = [0]

    def visit(part):
        index[part] = low[part] = counter[0]
        counter[0] += 1
        stack.append(part)
        on_stack.add(part)
        for target in sorted(arrows.get(part, ())):
            if target not in index:
                visit(target)
                low[part] = min(low[part], low[target])
            elif target in on_stack:
                low[part] = min(low[part], index[target])
        if low[part] == index[part]:
            component = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                component.append(member)
                if member == part:
                    break
            if len(component) > 1:
                found.append(sorted(component))

    sys.setrecursionlimit(10000)
    for part in sorted(arrows):
        if part not in index:
            visit(part)
    return found


def main() -> int:
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    root = pathlib.Path(sys.argv[1]).resolve()
    arrows, missing = read_graph(root)
    wrong = upward_arrows(arrows)
    found = loops(arrows)
    for line in missing:
        print(f"include of no file: {line}")
    for line in wrong:
        print(f"upward arrow: {line}")
    for component in found:
        print(f"loop: {' <-> '.join(component)}")
    count = sum(len(targets) for targets in arrows.values())
    print(f"{len(arrows)} parts, {count} arrows between them: "
          f"{len(wrong)} upward, {len(found)} loops, {len(missing)} includes of no file")
    return 1 if wrong or found or missing else 0


if __name__ == "__main__":
    sys.exit(main())
