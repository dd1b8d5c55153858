#!/usr/bin/env python3
"""The format check, run on a small tree with the project's .clang-format."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(__file__), "..", "..", "tools")
STYLE = os.path.join(os.path.dirname(__file__), "..", "..", ".clang-format")


class FormatCheckTest(unittest.TestCase):
    def test_unformatted_sources_are_named_and_fixed(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copy(STYLE, root)
            os.makedirs(os.path.join(root, "src", "kit"))
            os.makedirs(os.path.join(root, "tests"))
            with open(os.path.join(root, "src", "kit", "Tidy.h"), "w") as out:
                out.write("#pragma once\n\nint Tidy(int value);\n")
            with open(os.path.join(root, "tests", "Messy.cpp"), "w") as out:
                out.write("int   Messy( int value ){return value;}\n")
            check = [sys.executable, os.path.join(TOOLS, "check_format.py"), "--root", root]

            done = subprocess.run(check, capture_output=True, text=True)
            self.assertEqual(done.returncode, 1)
            self.assertIn("tests/Messy.cpp: not formatted", done.stdout)
            self.assertNotIn("Tidy.h", done.stdout)

            subprocess.run(check + ["--fix"], check=True)
            done = subprocess.run(check, capture_output=True, text=True)
            self.assertEqual((done.returncode, done.stdout), (0, ""))


if __name__ == "__main__":
    unittest.main()
