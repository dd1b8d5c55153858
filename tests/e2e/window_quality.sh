#!/usr/bin/env bash
# The real window under a virtual X display against makiru-tracker with a quality level of 4
# for every device model: the window keeps its size and draws the world and the interface at
# 12/18 of it, stretched over the window, as its frame-rate line says; the frame rate it logs
# is measured on its real clock.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "$tool is missing (./dev deps installs it)"; exit 77; }
done
xvfb_pid=""
game_pid=""
trap '[ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null; [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null; cleanup' EXIT
wait_for() { # seconds, description, condition...
  local seconds=$1 what=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && fail "timed out after ${seconds}s waiting for $what: $(cat game.err)"
    sleep 0.1
  done
}

"$tracker" game set --db "$db" --id 7 --game-settings '{"liveTuneEnabled":true}' >/dev/null ||
  fail "game set"
"$tracker" quality set --db "$db" --game 7 --model '*' --level 4 >/dev/null || fail "quality set"
serve
settings "$url"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>display 2>xvfb.err &
xvfb_pid=$!
wait_for 20 "the virtual display" test -s display
export DISPLAY=":$(head -n 1 display)"
unset WAYLAND_DISPLAY

ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$makiru" --data-dir "$work/d" \
  --backend-config settings.json 2>game.err &
game_pid=$!
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Makiru$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 60 "the game's window" find_window
geometry=$(xdotool getwindowgeometry --shell "$window")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
# (4 + 8) / 18 of each side, rounded to the nearest, halves to even.
expected=$(python3 -c 'import sys; print("%dx%d" % tuple(round(int(v) * 12 / 18) for v in sys.argv[1:]))' "$width" "$height")

wait_for 60 "a frame rate line drawn at $expected" grep -q "drawn at $expected\$" game.err
rate=$(grep -m 1 "drawn at $expected\$" game.err)
[[ "$rate" =~ ^makiru:\ ([0-9.]+)\ frames\ a\ second ]] || fail "frame rate line: $rate"
python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > 1 else 1)' "${BASH_REMATCH[1]}" ||
  fail "the window ran at ${BASH_REMATCH[1]} frames a second"
geometry=$(xdotool getwindowgeometry --shell "$window")
[ "$(sed -n 's/^WIDTH=//p' <<<"$geometry")" = "$width" ] || fail "the window changed its size"
grep -q 'POST /tracker/initialize' server.log || fail "no handshake"

kill -TERM "$game_pid"
status=0
wait_for 60 "the game to quit" bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
stop_server
echo "window_quality: $rate"
