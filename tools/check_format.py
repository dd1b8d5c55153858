#!/usr/bin/env python3
"""Checks that the C++ sources are formatted as .clang-format asks, naming those that are not.

  tools/check_format.py [--root DIR]    exit status 1 and the names of unformatted files
  tools/check_format.py --fix           formats them in place (what `./dev format` runs)

The sources are the .h, .hpp, .cpp and .cc files under src/, tests/, bench/, tracker/ and
tools/loadgen/ (the folders that exist); clang-format is the one on the PATH, or
$CLANG_FORMAT. Without one the check is skipped (exit status 77, which ctest reports as
skipped).
"""

import argparse
import concurrent.futures
import os
import shutil
import subprocess
import sys

FOLDERS = ("src", "tests", "bench", "tracker", "tools/loadgen")
SUFFIXES = (".h", ".hpp", ".cpp", ".cc")


def sources(root):
    for folder in FOLDERS:
        for parent, dirs, files in os.walk(os.path.join(root, folder)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SUFFIXES):
                    yield os.path.join(parent, name)


def formatted(clang_format, path):
    """Whether clang-format would leave the file as it is."""
    with open(path, "rb") as source:
        text = source.read()
    done = subprocess.run([clang_format, "--style=file", f"--assume-filename={path}"],
                          input=text, capture_output=True, check=True)
    return done.stdout == text


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", default=os.path.join(os.path.dirname(__file__), ".."))
    parser.add_argument("--fix", action="store_true", help="format the files in place")
    args = parser.parse_args(argv)
    root = os.path.abspath(args.root)
    clang_format = os.environ.get("CLANG_FORMAT") or shutil.which("clang-format")
    if not clang_format:
        print("check_format: clang-format is not installed (./dev deps installs it); skipped")
        return 77
    files = list(sources(root))
    if args.fix:
        for start in range(0, len(files), 50):
            subprocess.run([clang_format, "-i", "--style=file", *files[start:start + 50]], check=True)
        return 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=4) as pool:
        verdicts = list(pool.map(lambda path: formatted(clang_format, path), files))
    unformatted = [os.path.relpath(p, root) for p, ok in zip(files, verdicts) if not ok]
    for name in unformatted:
        print(f"{name}: not formatted as .clang-format asks")
    if unformatted:
        print(f"check_format: {len(unformatted)} file(s) to format; `./dev format` formats them")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
