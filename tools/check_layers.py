#!/usr/bin/env python3
"""Checks that every source file includes only headers of the layers its own layer may use.

The layers, bottom first, are the folders of src/ (docs/ARCHITECTURE.md): a layer may include its
own headers and those of any layer below it, never one above. Two folders of src/platform are
libraries of their own on top of the engine: the SDL backend (platform/window), which only the
composition root (app) may include, and the engine never includes. The reference server
(tracker/) and its load generator (tools/loadgen/) are independent of the game's layers and
of each other: each includes only its own headers, nothing from src/, nor src/ from them. Tests
mirror src/: tests/<folder> may include what src/<folder> may, and the test helpers of those
folders (tests/window those of platform/window, tests/tracker those of tracker/, tests/loadgen
those of tools/loadgen).

With --links FILE (written by CMake at configure time: one line per library target, "target
folder linked-targets...") it also checks that each target links exactly the targets whose
headers its files include: a missing link is a build that works by accident, an extra one a
dependency nobody uses.

  tools/check_layers.py [--root DIR] [--links build/layer_links.txt]

Folders that do not exist (yet) are skipped; the exit status is 1 when anything is wrong, and
every fault is printed as "file:line: ..." with the rule it breaks.
"""

import argparse
import os
import re
import sys

# Bottom first. Dependencies point down this list only; docs/ARCHITECTURE.md describes each.
LAYERS = [
    "platform",
    "kit",
    "persistence",
    "numbers",
    "navigation",
    "backend",
    "tracking",
    "game",
    "leaderboard",
    "game_ui",
    "service_ui",
    "app",
]

# Folders of src/platform that are libraries above the engine, with the units that may use
# them. Everything else under src/platform (net, device, render, ...) is the engine layer.
BACKENDS = {
    "platform/window": {"users": {"app"}, "uses": {"platform"}},
}

TRACKER = "tracker"
LOADGEN = "tools/loadgen"
# Programs of their own beside the game, by their folder and the folder of their tests.
INDEPENDENT = {TRACKER: "tracker", LOADGEN: "loadgen"}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def allowed_units(unit):
    """The units whose headers a file of `unit` may include."""
    if unit in INDEPENDENT:
        return {unit}
    if unit in BACKENDS:
        return {unit} | BACKENDS[unit]["uses"]
    below = set(LAYERS[: LAYERS.index(unit) + 1])
    return below | {name for name, rule in BACKENDS.items() if unit in rule["users"]}


def rule_text(unit):
    if unit in INDEPENDENT:
        return f"{unit}/ is independent of the game's layers and includes only its own headers"
    if unit in BACKENDS:
        uses = ", ".join(sorted(BACKENDS[unit]["uses"]))
        return f"{unit} is a backend library on top of {uses} and may include only those"
    below = LAYERS[: LAYERS.index(unit)]
    extra = sorted(name for name, rule in BACKENDS.items() if unit in rule["users"])
    allowed = ", ".join(below + extra) or "nothing"
    return f"{unit} may include its own headers and those of the layers below it ({allowed})"


def unit_of_src_path(relative):
    """The unit of a path relative to src/ ("game/Cutter.h" -> "game"), or None."""
    parts = relative.replace(os.sep, "/").split("/")
    if len(parts) < 2 or parts[0] not in LAYERS:
        return None
    for backend in BACKENDS:
        depth = backend.count("/") + 1
        if "/".join(parts[:depth]) == backend and len(parts) > depth:
            return backend
    return parts[0]


class Tree:
    def __init__(self, root):
        self.root = os.path.abspath(root)
        self.src = os.path.join(self.root, "src")
        self.tests = os.path.join(self.root, "tests")
        self.independent = {unit: os.path.join(self.root, unit) for unit in INDEPENDENT}

    def inside(self, path, folder):
        return os.path.commonpath([path, folder]) == folder

    def unit_of(self, path):
        """The unit a file on disk belongs to, or None when no layer rule applies to it."""
        for unit, folder in self.independent.items():
            if self.inside(path, folder):
                return unit
        for base in (self.src, self.tests):
            if self.inside(path, base):
                relative = os.path.relpath(path, base).replace(os.sep, "/")
                if base == self.tests and relative.startswith("window/"):
                    return "platform/window"
                for unit, tests in INDEPENDENT.items():
                    if base == self.tests and relative.startswith(tests + "/"):
                        return unit
                return unit_of_src_path(relative)
        return None

    def resolve(self, including, text, quoted, unit):
        """Where an include of `text` from the file `including` leads: (path or None, unit)."""
        candidates = []
        if quoted:
            candidates.append(os.path.join(os.path.dirname(including), text))
        if unit in INDEPENDENT:
            candidates.append(os.path.join(self.independent[unit], text))
            # Headers named from the top of the tree ("tools/loadgen/Tally.h").
            candidates.append(os.path.join(self.root, text))
        if self.inside(including, self.tests):
            candidates.append(os.path.join(self.tests, text))
        candidates.append(os.path.join(self.src, text))
        for candidate in candidates:
            candidate = os.path.normpath(candidate)
            if os.path.isfile(candidate):
                return candidate, self.unit_of(candidate)
        # A header that is not there (removed, misspelt, or not yet written) still names the
        # folder it would come from.
        return None, unit_of_src_path(text)

    def source_files(self):
        for base in (self.src, self.tests, *self.independent.values()):
            for folder, dirs, files in os.walk(base):
                dirs.sort()
                for name in sorted(files):
                    if name.endswith(SOURCE_SUFFIXES):
                        yield os.path.join(folder, name)


def includes_of(path):
    with open(path, encoding="utf-8", errors="replace") as source:
        for number, line in enumerate(source, 1):
            match = INCLUDE.match(line)
            if match:
                yield number, match.group(1) == '"', match.group(2)


def check_layers(tree):
    """Faults of the include rule, and the units each src/ file includes: (faults, edges)."""
    faults = []
    edges = []  # (file, unit of the included header) for files under src/
    for path in tree.source_files():
        unit = tree.unit_of(path)
        if unit is None:
            continue
        allowed = allowed_units(unit)
        shown = os.path.relpath(path, tree.root)
        for number, quoted, text in includes_of(path):
            _, target = tree.resolve(path, text, quoted, unit)
            if target is None:
                continue  # a system or third-party header
            if tree.inside(path, tree.src):
                edges.append((path, target))
            if target not in allowed:
                faults.append(f'{shown}:{number}: includes "{text}" of {target}: {rule_text(unit)}')
    return faults, edges


def read_links(path):
    """{target: (folder, set of linked targets)} from the file CMake writes."""
    targets = {}
    with open(path, encoding="utf-8") as links:
        for line in links:
            words = line.split()
            if len(words) >= 2:
                targets[words[0]] = (words[1], set(words[2:]))
    return targets


def check_links(tree, edges, links_path):
    targets = read_links(links_path)
    folders = {folder: target for target, (folder, _) in targets.items()}

    def target_of(path):
        relative = os.path.relpath(path, tree.src).replace(os.sep, "/")
        owners = [f for f in folders if relative == f or relative.startswith(f + "/")]
        return folders[max(owners, key=len)] if owners else None

    def target_of_unit(unit):
        # The unit's folder, or the nearest folder above it that has a target (src/platform/net
        # is built into the engine's library unless it gets a target of its own).
        while unit:
            if unit in folders:
                return folders[unit]
            unit = unit.rpartition("/")[0]
        return None

    faults = []
    used = {target: {} for target in targets}  # target -> {used target: first file using it}
    for path, unit in edges:
        owner = target_of(path)
        used_target = target_of_unit(unit)
        if owner is None or used_target is None or used_target == owner:
            continue
        used[owner].setdefault(used_target, os.path.relpath(path, tree.root))
    for path in tree.source_files():
        if tree.inside(path, tree.src) and target_of(path) is None:
            faults.append(f"{os.path.relpath(path, tree.root)}: no library target builds this folder")
    for target, (folder, linked) in sorted(targets.items()):
        for missing in sorted(set(used[target]) - linked):
            faults.append(
                f"{used[target][missing]}: includes a header of {missing}, "
                f"which {target} (src/{folder}) does not link: add it to its DEPS"
            )
        for extra in sorted(linked - set(used[target])):
            faults.append(
                f"src/{folder}: {target} links {extra} but none of its files includes a "
                f"header of it: take it out of its DEPS"
            )
    return faults


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--links", help="the library targets' links, written by CMake")
    args = parser.parse_args(argv)
    tree = Tree(args.root)
    faults, edges = check_layers(tree)
    if args.links:
        faults += check_links(tree, edges, args.links)
    for fault in faults:
        print(fault)
    if faults:
        print(f"check_layers: {len(faults)} fault(s); the layers are in docs/ARCHITECTURE.md")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
