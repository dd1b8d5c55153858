#!/usr/bin/env python3
"""The include-rule check, run on small trees made for each case."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(__file__), "..", "..", "tools", "check_layers.py")

# A tree that keeps every rule: each file includes its own layer and the layers below it.
CLEAN = {
    "src/platform/Engine.h": '#include <vector>\n#include "platform/Component.h"\n',
    "src/platform/Component.h": "#pragma once\n",
    "src/platform/net/Http.h": '#include "platform/Engine.h"\n',
    "src/platform/window/Window.h": '#include <SDL.h>\n#include "platform/Engine.h"\n',
    "src/kit/Log.h": '#include "platform/Component.h"\n',
    "src/persistence/Stats.h": '#include "kit/Log.h"\n',
    "src/game/Cutter.h": '#include "persistence/Stats.h"\n#include "Local.h"\n',
    "src/game/Local.h": "#pragma once\n",
    "src/leaderboard/Table.h": '#include "kit/Log.h"\n',
    "src/game_ui/Panel.h": '#include "leaderboard/Table.h"\n#include "game/Cutter.h"\n',
    "src/app/Main.cpp": '#include "game_ui/Panel.h"\n#include "platform/window/Window.h"\n',
    "tests/game/BoardFixture.h": '#include "game/Cutter.h"\n',
    "tests/game_ui/PanelTest.cpp": '#include "game/BoardFixture.h"\n#include "PanelFixture.h"\n',
    "tests/game_ui/PanelFixture.h": '#include "game_ui/Panel.h"\n',
    "tests/window/WindowTest.cpp": '#include "platform/window/Window.h"\n',
    "tracker/Server.cpp": '#include <httplib.h>\n#include "Store.h"\n',
    "tracker/Store.h": "#include <sqlite3.h>\n",
    "tests/tracker/ServerTest.cpp": '#include "Store.h"\n#include <gtest/gtest.h>\n',
    "tools/loadgen/Run.cpp": '#include <httplib.h>\n#include "tools/loadgen/Tally.h"\n',
    "tools/loadgen/Tally.h": "#pragma once\n",
    "tests/loadgen/RunTest.cpp": '#include "tools/loadgen/Tally.h"\n#include <gtest/gtest.h>\n',
}

LINKS = """makiru_platform platform
makiru_window platform/window makiru_platform
makiru_kit kit makiru_platform
makiru_persistence persistence makiru_kit
makiru_game game makiru_persistence
makiru_leaderboard leaderboard makiru_kit
makiru_game_ui game_ui makiru_leaderboard makiru_game
makiru_app app makiru_game_ui makiru_window
"""


class LayerCheckTest(unittest.TestCase):
    def run_check(self, files, links=None):
        with tempfile.TemporaryDirectory() as root:
            for name, text in files.items():
                path = os.path.join(root, name)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as out:
                    out.write(text)
            args = [sys.executable, CHECK, "--root", root]
            if links is not None:
                with open(os.path.join(root, "links.txt"), "w") as out:
                    out.write(links)
                args += ["--links", os.path.join(root, "links.txt")]
            done = subprocess.run(args, capture_output=True, text=True)
            return done.returncode, done.stdout

    def test_a_tree_that_keeps_the_rules_passes(self):
        self.assertEqual(self.run_check(CLEAN), (0, ""))
        self.assertEqual(self.run_check(CLEAN, LINKS), (0, ""))

    def test_absent_folders_are_no_fault(self):
        files = {k: v for k, v in CLEAN.items() if k.startswith("src/")}
        self.assertEqual(self.run_check(files), (0, ""))
        self.assertEqual(self.run_check({}), (0, ""))

    def test_a_planted_include_that_breaks_a_rule_fails_and_is_named(self):
        cases = [
            # (file, text added as its second line, what the report must say)
            ("src/kit/Log.h", '#include "game/Cutter.h"', 'src/kit/Log.h:2: includes "game/Cutter.h" of game'),
            ("src/platform/Engine.h", '#include "kit/Log.h"', "platform may include its own headers"),
            ("src/game/Cutter.h", '#include "../game_ui/Panel.h"', "of game_ui"),
            ("src/game/Cutter.h", "#include <game_ui/Panel.h>", "of game_ui"),
            ("src/leaderboard/Table.h", '#include "game_ui/Panel.h"', "of game_ui"),
            ("src/game/Cutter.h", '#include "platform/window/Window.h"', "of platform/window"),
            ("src/platform/Engine.h", '#include "platform/window/Window.h"', "of platform/window"),
            ("src/platform/window/Window.h", '#include "kit/Log.h"', "backend library"),
            ("src/backend/Client.h", '#include "tracking/Bridge.h"', "of tracking"),
            ("src/kit/Log.h", '#include "service_ui/Settings.h"', "of service_ui"),
            ("tracker/Store.h", '#include "platform/Engine.h"', "tracker/ is independent"),
            ("tracker/Store.h", '#include "../src/kit/Log.h"', "tracker/ is independent"),
            ("tests/game/BoardFixture.h", '#include "game_ui/PanelFixture.h"', "of game_ui"),
            ("tests/window/WindowTest.cpp", '#include "kit/Log.h"', "of kit"),
            ("tests/tracker/ServerTest.cpp", '#include "kit/Log.h"', "tracker/ is independent"),
            ("tracker/Store.h", '#include "tools/loadgen/Tally.h"', "of tools/loadgen"),
            ("tools/loadgen/Tally.h", '#include "kit/Log.h"', "tools/loadgen/ is independent"),
            ("tools/loadgen/Tally.h", '#include "tracker/Store.h"', "of tracker"),
            ("tests/loadgen/RunTest.cpp", '#include "kit/Log.h"', "tools/loadgen/ is independent"),
        ]
        for path, line, expected in cases:
            with self.subTest(path=path, include=line):
                files = dict(CLEAN)
                first, _, rest = files.get(path, "#pragma once\n").partition("\n")
                files[path] = f"{first}\n{line}\n{rest}"
                status, report = self.run_check(files)
                self.assertEqual(status, 1, report)
                self.assertIn(expected, report)
                self.assertIn(path, report)

    def test_links_must_match_the_includes(self):
        missing = LINKS.replace("makiru_game_ui game_ui makiru_leaderboard makiru_game",
                                "makiru_game_ui game_ui makiru_game")
        status, report = self.run_check(CLEAN, missing)
        self.assertEqual(status, 1)
        self.assertIn("src/game_ui/Panel.h: includes a header of makiru_leaderboard, which "
                      "makiru_game_ui (src/game_ui) does not link", report)

        extra = LINKS.replace("makiru_game game makiru_persistence",
                              "makiru_game game makiru_persistence makiru_kit")
        status, report = self.run_check(CLEAN, extra)
        self.assertEqual(status, 1)
        self.assertIn("src/game: makiru_game links makiru_kit but none of its files includes", report)

        unbuilt = dict(CLEAN, **{"src/navigation/Nav.h": '#include "kit/Log.h"\n'})
        status, report = self.run_check(unbuilt, LINKS)
        self.assertEqual(status, 1)
        self.assertIn("src/navigation/Nav.h: no library target builds this folder", report)

    def test_the_engine_folders_without_a_target_belong_to_the_engine(self):
        # src/platform/net is built into makiru_platform: its include of the engine is no link.
        files = dict(CLEAN, **{"src/kit/Log.h": '#include "platform/net/Http.h"\n'})
        self.assertEqual(self.run_check(files, LINKS), (0, ""))


if __name__ == "__main__":
    unittest.main()
