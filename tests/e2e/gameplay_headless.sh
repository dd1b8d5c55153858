#!/usr/bin/env bash
# The board played headless by a steady finger earns what the economy promises, and an
# untouched board never starts.
set -euo pipefail
makiru=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

tapped=$("$makiru" --headless --seconds 120 --tap-rate 5 --data-dir "$work/a" 2>/dev/null | tail -n 1)
untouched=$("$makiru" --headless --seconds 120 --data-dir "$work/b" 2>/dev/null | tail -n 1)
python3 - "$tapped" "$untouched" <<'PY' || fail "tapped: $tapped untouched: $untouched"
import json, sys
tapped, untouched = json.loads(sys.argv[1]), json.loads(sys.argv[2])
# Level 1, one open slot: each blade turn at touch speed (4/0.96 s) pays 4, so a touched board
# earns 0.96 per second; the first hit after the slot opens pays nothing.
expected = 0.96 * 120 - 4
assert tapped["level"] == "Level_1", tapped
assert abs(tapped["money"] - expected) <= 8, (tapped["money"], expected)
assert tapped["money"] == 4 * tapped["cuts"], "every paid cut pays the income per item"
assert tapped["pieces_eaten"] == 0, "nobody swiped to the plate"
assert tapped["sounds"]["Cut"] == tapped["cuts"], "one cut sound per paid cut"
assert tapped["sounds"]["Confetti"] == 0 and tapped["sounds"]["Coin"] == 0, tapped["sounds"]
assert untouched["money"] == 0 and untouched["cuts"] == 0, "nobody tapped Tap to Start"
PY
echo "gameplay_headless: ok"
