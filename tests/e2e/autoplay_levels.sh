#!/usr/bin/env bash
# The bot plays through the first level using only pointer input, within 3.5 hours of
# simulated time as a person who keeps buying what pays would, and a second run on the same
# save starts on the next level with the money, league and rank the first one saved. On a
# screen far from the design size (426 x 922) the bot's taps and swipes land where a person's
# would: it eats the plate and earns about what it earns on the design screen.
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
design=$("$makiru" --headless --autoplay --seconds 3000 --data-dir "$work/design" 2>/dev/null | tail -n 1)
small=$("$makiru" --headless --autoplay --seconds 3000 --size 426x922 --data-dir "$work/small" \
  2>/dev/null | tail -n 1)
echo "design size: $design"
echo "426x922: $small"
python3 - "$design" "$small" <<'PY' || fail "design: $design 426x922: $small"
import json, sys
design, small = json.loads(sys.argv[1]), json.loads(sys.argv[2])
assert design["pieces_eaten"] > 0, design
assert small["pieces_eaten"] > 0, "the swipe to the plate missed the board at 426x922"
assert small["money"] >= 0.8 * design["money"], (small["money"], design["money"])
assert small["pieces_eaten"] >= 0.8 * design["pieces_eaten"], (small, design)
PY
echo "autoplay_levels: ok"
