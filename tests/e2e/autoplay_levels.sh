#!/usr/bin/env bash
# The bot plays through the first level using only pointer input, within 3.5 hours of
# simulated time as a person who keeps buying what pays would, and a second run on the same
# save starts on the next level with the money, league and rank the first one saved.
set -euo pipefail
makiru=$1
# A sanitized build plays many hours of simulated time too slowly to be worth it; the plain
# build runs this.
if [ "${MAKIRU_SANITIZED:-0}" = 1 ]; then echo "autoplay_levels: skipped in the sanitized build"; exit 77; fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

first=$("$makiru" --headless --autoplay --seconds 12600 --levels 1 --data-dir "$work/d" 2>/dev/null | tail -n 1)
second=$("$makiru" --headless --seconds 5 --data-dir "$work/d" 2>/dev/null | tail -n 1)
echo "first run: $first"
python3 - "$first" "$second" <<'PY' || fail "first: $first second: $second"
import json, sys
first, second = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert first["levels_completed"] >= 1, "the bot did not complete a level in 12,600 s"
assert first["sim_seconds"] < 12600, first
assert first["player_level"] == 2, first
assert first["league_index"] >= 0, "the league climb did not run"
sounds = first["sounds"]
assert sounds["Cut"] == first["cuts"], "one cut sound per paid cut"
assert sounds["Confetti"] == first["levels_completed"], "one confetti sound per completed level"
assert sounds["Coin"] >= 1, "the reward's coins landed in the bar without a sound"
assert second["player_level"] == 2 and second["level"] == "Level_2", second
# Nobody taps in the second run, so it earns and spends nothing.
assert second["money"] == first["money"], (second["money"], first["money"])
assert second["league_index"] == first["league_index"]
assert second["league_position"] == first["league_position"]
PY
echo "autoplay_levels: ok"
