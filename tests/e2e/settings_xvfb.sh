#!/usr/bin/env bash
# The settings popup in the real window under a virtual X display, driven by real mouse events
# (xdotool) and judged from pictures of the window (ImageMagick): a click on the in-game
# settings button opens the popup with the sound switch on (green), a click on the switch
# turns it off (grey) and saves the setting, and after a restart the popup shows it off. A
# machine without an audio device costs at most one log line.
set -euo pipefail
makiru=$1
source "$(dirname "$0")/xvfb_common.bash"
start_display xdotool import convert compare sqlite3

# Design-screen coordinates (1125 x 2436, y down) to window pixels.
wx() { echo $(($1 * width / 1125)); }
wy() { echo $(($1 * height / 2436)); }

start_game() {
  # See window_xvfb.sh for why the leak check is off.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$makiru" --data-dir "$work/d" \
    2>"$work/game.err" &
  game_pid=$!
  wait_for 60 "the game's window" find_window
  local top="$((width * 8 / 10))x$((height * 16 / 100))+$((width / 10))+$((height * 2 / 100))"
  wait_for 60 "the start screen to settle" settled start "$top"
}

stop_game() {
  kill -TERM "$game_pid"
  local status=0
  wait_for 60 "the game to quit" bash -c "! kill -0 $game_pid 2>/dev/null"
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
}

click() { xdotool mousemove --window "$window" "$(wx "$1")" "$(wy "$2")" mousedown 1 sleep 0.05 mouseup 1; }

# The settings button sits in the top right corner, its switch right of the middle of the popup.
switch_region() {
  echo "$(wx 300)x$(wy 140)+$(wx 563)+$(wy 1208)"
}
# Inside the popup's panel (900 x 540 at the centre of the screen), around the switch.
popup_region() {
  echo "$(wx 700)x$(wy 440)+$(wx 212)+$(wy 1000)"
}
# How much greener than red the switch is, in percent, in the picture NAME: the on track is
# green, the off one grey.
greenness_of() {
  convert "$work/$1.png" -crop "$(switch_region)" +repage -format '%[fx:int(100*(mean.g-mean.r))]' info:
}
greenness() {
  shot "$1"
  greenness_of "$1"
}
# Opens the popup and waits until it is drawn and still: its panel differs from the picture
# before the click and has stopped moving. The settled picture is $work/NAME.png.
open_settings() { # name
  shot closed
  click 1010 215
  local name=$1
  shown() { settled "$name" "$(popup_region)" && differ_more_than closed "$name" "$(popup_region)" 1000; }
  wait_for 60 "the settings popup to open" shown
}
start_game
[ "$(greenness before)" -lt 10 ] || fail "the switch's place is green before the popup opened"
open_settings opened
on=$(greenness_of opened)
[ "$on" -gt 15 ] || fail "the settings popup did not open with the sound on (greenness $on)"
click 713 1278

switched_off() { off=$(greenness switched) && [ "$off" -lt 8 ]; }
wait_for 60 "the switch to turn off (greenness below 8)" switched_off
stop_game
audio_lines=$(grep -c '^\[warning\] Audio:' "$work/game.err" || true)
[ "$audio_lines" -le 1 ] || fail "more than one audio line ($audio_lines)"

db="$work/d/save.db"
[ "$(sqlite3 "$db" "select value from kv where key='SoundEnabled'")" = "0" ] ||
  fail "the sound setting was not saved off"

start_game
open_settings restarted
again=$(greenness_of restarted)
[ "$again" -lt 8 ] || fail "after a restart the switch shows the sound on (greenness $again)"
stop_game
echo "settings_xvfb: ok"
