#!/usr/bin/env bash
# The real window under a virtual X display, driven by real mouse events (xdotool), judged
# from pictures of the X display (ImageMagick's import of the game's window): the window
# appears with the portrait aspect, shows a rendered scene, reacts to taps, and closes cleanly
# with the stats saved. SIGTERM is how the test closes it: SDL turns it into the same quit
# event as the window's close button. It plays against a local makiru-tracker, as ./dev play
# does: the game opens after the handshake, with the server's remote settings saved.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
source "$(dirname "$0")/xvfb_common.bash"
start_display xdotool import compare identify sqlite3

# SDL's video subsystem brings D-Bus, whose connection buffers live to the end of the process
# and are reported (without usable stacks) by the leak checker of sanitized builds; the
# drawing code itself is leak-checked by the offscreen tests, so the leak check is off here.
remote='{"idfaAuthorizationWithCustomUi":false,"windowRun":1}'
"$tracker" game set --db "$db" --id 7 --remote-settings "$remote" >/dev/null || fail "game set"
serve
settings "$url"
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$makiru" --data-dir "$work/d" \
  --backend-config settings.json 2>"$work/game.err" &
game_pid=$!
wait_for 60 "the game's window" find_window
python3 - "$width" "$height" <<'PY' || fail "the window is not portrait at the design aspect: ${width}x${height}"
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
assert h <= 1024 and abs(w / h - 1125 / 2436) < 0.01, (w, h)
PY

colours() { identify -format %k "$work/$1.png"; }
rendered() { shot first && [ "$(colours first)" -gt 50 ]; }
wait_for 60 "a rendered frame (a picture of more than 50 colours)" rendered

# The start screen settles (the loading cover has faded): the top of the screen, where the
# money is shown, stays the same between two pictures; the later one is the "before" picture.
top="$((width * 8 / 10))x$((height * 16 / 100))+$((width / 10))+$((height * 2 / 100))"
wait_for 60 "the start screen to settle" settled first "$top"

# Taps: the first starts the level ("Tap to Start"), the others speed the blades up.
tap() { xdotool mousemove --window "$window" "$1" "$2" mousedown 1 sleep 0.05 mouseup 1; }
tap $((width / 2)) $((height * 6 / 10))
for _ in $(seq 1 40); do tap $((width / 2)) $((height * 6 / 10)); sleep 0.1; done
# The blades turn: two pictures a moment apart differ in the board, the middle of the window.
board="$((width * 8 / 10))x$((height * 4 / 10))+$((width / 10))+$((height * 3 / 10))"
moving() { shot during_a && sleep 0.3 && shot during_b && differ_more_than during_a during_b "$board" 200; }
wait_for 60 "the board to move between two pictures 0.3 s apart" moving
# The money text changes: the currency bar at the top of the screen reads differently after
# the cuts than in the first picture, taken before any tap.
earned() { shot during_b && differ_more_than first during_b "$top" 20; }
wait_for 60 "the money text at the top to change after the taps" earned

# Escape is the back button: the game hears it and goes on running, and drawing.
xdotool key --window "$window" Escape
wait_for 60 "the board to move after the back button" moving
kill -0 "$game_pid" 2>/dev/null || fail "the game ended on the back button"

# The window measures the frame rate it really reaches, on its real clock, and logs it.
wait_for 60 "the frame rate line" grep -q 'frames a second' "$work/game.err"
rate=$(grep -m 1 'frames a second' "$work/game.err")
[[ "$rate" =~ ^makiru:\ ([0-9.]+)\ frames\ a\ second\ \(([0-9]+)\ frames\ in\ [0-9.]+\ s\ of\ real\ time\),\ drawn\ at\ ${width}x${height}$ ]] ||
  fail "frame rate line: $rate"
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 1 else 1)' "${BASH_REMATCH[1]}" ||
  fail "the window ran at ${BASH_REMATCH[1]} frames a second"
echo "window_xvfb: $rate"

kill -TERM "$game_pid"
status=0
wait_for 60 "the game to quit" bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"

save="$work/d/save.db"
[ -f "$save" ] || fail "no save file after closing"
[ "$(sqlite3 "$save" "pragma integrity_check")" = "ok" ] || fail "the save is not sound"
[ "$(sqlite3 "$save" "select value from kv where key='PlayerLevel'")" = "1" ] || fail "PlayerLevel not saved"
# The taps cut rolls: the money they earned was saved on closing.
money=$(sqlite3 "$save" "select value from kv where key='Money'")
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 0 else 1)' "${money:-0}" ||
  fail "no money saved after the taps (Money=${money:-none})"
# The game opened after its handshake with the local server, and kept the server's settings.
grep -q 'POST /tracker/initialize 200 game=7' server.log || fail "no accepted handshake"
[ "$(sqlite3 "$save" "select value from kv where key='settings'")" = "$remote" ] ||
  fail "the server's remote settings were not saved"
stop_server
echo "window_xvfb: ok"
