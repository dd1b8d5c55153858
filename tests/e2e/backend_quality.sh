#!/usr/bin/env bash
# The quality tuner against makiru-tracker: the level set at the server for this device model is
# applied at start and shrinks the drawing resolution to (level + 8) / 18 of the screen, in the
# summary and in a screenshot run; it is not stored, so the server's level keeps applying. A game
# without a level measures the frame rate (a run at --fps N reads N) and applies the level that
# calls for; a quick tune fixes no final level, so it stores and reports nothing. A game with the
# tuner switched off applies nothing.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

"$tracker" game set --db "$db" --id 7 --game-settings '{"liveTuneEnabled":true}' >/dev/null ||
  fail "game set"
# This machine's device model, as the game reads it; its own level beats the one for every model.
model=$(python3 - <<'PY'
def first(path):
    try:
        with open(path, errors="replace") as f:
            return f.readline().rstrip("\n").rstrip(" \r")
    except OSError:
        return ""
vendor = first("/sys/devices/virtual/dmi/id/sys_vendor")
product = first("/sys/devices/virtual/dmi/id/product_name")
model = vendor + ((" " if vendor else "") + product if product else "")
print(model or "PC")
PY
)
"$tracker" quality set --db "$db" --game 7 --model '*' --level 9 >/dev/null || fail "quality set *"
"$tracker" quality set --db "$db" --game 7 --model "$model" --level 4 >/dev/null ||
  fail "quality set $model"
"$tracker" game add --db "$db" --id 8 --secret-file game.secret >/dev/null || fail "game add 8"
"$tracker" game set --db "$db" --id 8 --game-settings '{"liveTuneEnabled":true}' >/dev/null ||
  fail "game set 8"
"$tracker" game add --db "$db" --id 9 --secret-file game.secret >/dev/null || fail "game add 9"
"$tracker" game set --db "$db" --id 9 --game-settings '{"liveTuneEnabled":false}' >/dev/null ||
  fail "game set 9"
serve
settings "$url"

# Level 4 from the server for this model: 12/18 of 450x975.
play 5 d --size 450x975
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "handshake: $line"
[ "$(field "$line" quality_level)" = "4" ] || fail "the server's level 4: $line"
[ "$(field "$line" draw_size)" = "300x650" ] || fail "drawing resolution at level 4: $line"
# The same with a picture taken: the run draws at that resolution and writes the full size.
play 5 d --size 450x975 --screenshot "$work/level4.png"
[ "$(field "$line" draw_size)" = "300x650" ] || fail "screenshot run: $line"
[ "$(field "$line" screenshot)" = "$work/level4.png" ] || fail "no screenshot: $line"
python3 - "$work/level4.png" <<'PY' || fail "the picture is not 450x975"
import struct, sys
with open(sys.argv[1], "rb") as f:
    head = f.read(24)
assert head[:8] == b"\x89PNG\r\n\x1a\n"
assert struct.unpack(">II", head[16:24]) == (450, 975), struct.unpack(">II", head[16:24])
PY

# No level at the server: the quick tune reads 30 FPS and applies round(30 * 9 / 60 + 1) = 6,
# 14/18 of 1125x2436.
sed 's/"game_id": 7/"game_id": 8/' settings.json >settings8.json
timeout 120 "$makiru" --headless --seconds 6 --fps 30 --data-dir "$work/e" \
  --backend-config settings8.json >quick.out 2>&1 || fail "quick tune run: exit $?"
line=$(tail -n 1 quick.out)
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "quick tune handshake: $line"
[ "$(field "$line" quality_level)" = "6" ] || fail "quick tune at 30 FPS: $line"
[ "$(field "$line" draw_size)" = "875x1895" ] || fail "drawing resolution at level 6: $line"
# At 60 FPS the device is fast enough: nothing is applied.
timeout 120 "$makiru" --headless --seconds 6 --fps 60 --data-dir "$work/f" \
  --backend-config settings8.json >fast.out 2>&1 || fail "fast run: exit $?"
line=$(tail -n 1 fast.out)
[ "$(field "$line" quality_level)" = "<none>" ] || fail "a fast device got a level: $line"
[ "$(field "$line" draw_size)" = "1125x2436" ] || fail "a fast device draws smaller: $line"
[ "$("$tracker" performance --db "$db" --game 8)" = "[]" ] || fail "a quick tune reported"

# The tuner switched off by the game settings.
sed 's/"game_id": 7/"game_id": 9/' settings.json >settings9.json
timeout 120 "$makiru" --headless --seconds 6 --fps 10 --data-dir "$work/g" \
  --backend-config settings9.json >off.out 2>&1 || fail "switched-off run: exit $?"
line=$(tail -n 1 off.out)
[ "$(field "$line" quality_level)" = "<none>" ] || fail "the switched-off tuner applied: $line"

stop_server
secret_nowhere
echo "ok"
