#!/usr/bin/env bash
# The real window under a virtual X display, resized by the window system to landscape, square
# and wide portrait shapes: each time it shows the whole portrait screen, centred between black
# bars, looking as it does in a window of the design aspect (ImageMagick compares the top and
# the bottom of the screen, scaled, with a picture taken before the resize), and the mouse is
# mapped into it: a click on the settings button, at its place in the letterboxed screen, opens
# the settings popup. Every wait is for what the picture shows, with a deadline.
set -euo pipefail
makiru=$1
source "$(dirname "$0")/xvfb_common.bash"
start_display xdotool import convert compare python3

# See window_xvfb.sh for why the leak check is off.
ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$makiru" --data-dir "$work/d" \
  2>"$work/game.err" &
game_pid=$!
window=""
find_window() { window=$(xdotool search --onlyvisible --name '^Makiru$' 2>/dev/null | head -n 1); [ -n "$window" ]; }
wait_for 30 "the game's window" find_window

shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
size_of() { convert "$work/$1.png" -format '%wx%h' info:; }
# Mean brightness (0 to 100) of a region WxH+X+Y of a picture.
brightness() { convert "$work/$1.png" -crop "$2" +repage -format '%[fx:int(100*mean)]' info:; }
differing() { compare -metric AE -fuzz 2% -extract "$3" "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# The game's rectangle in a window of WxH: the largest of the design aspect that fits, centred.
viewport() { # width height -> "x y w h"
  python3 - "$1" "$2" <<'PY'
import sys
w, h = int(sys.argv[1]), int(sys.argv[2])
if w * 2436 > h * 1125:
    f = max(1, round(h * 1125 / 2436))
    print(*(((w - f) // 2, 0, f, h) if w - f > 1 else (0, 0, w, h)))
else:
    f = max(1, round(w * 2436 / 1125))
    print(*((0, (h - f) // 2, w, f) if h - f > 1 else (0, 0, w, h)))
PY
}

geometry=$(xdotool getwindowgeometry --shell "$window")
width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
top="${width}x$((height * 18 / 100))+0+0"
settled() { shot ref_a && sleep 0.4 && shot ref && [ "$(differing ref_a ref "$top")" = "0" ]; }
wait_for 40 "the start screen to settle" settled


for size in 900x600 1280x1024 600x1024; do
  w=${size%x*} h=${size#*x}
  read -r vx vy vw vh < <(viewport "$w" "$h")
  # At the display's corner, so that the whole size fits on it.
  xdotool windowmove "$window" 0 0 windowsize "$window" "$w" "$h"
  # The frame at the new size: the picture has it, and the game's rectangle is drawn (not
  # black) while the bars beside or around it are black.
  letterboxed() {
    shot "$size" && [ "$(size_of "$size")" = "$size" ] || return 1
    [ "$(brightness "$size" "${vw}x${vh}+${vx}+${vy}")" -gt 20 ] || return 1
    if [ "$vx" -gt 0 ]; then
      [ "$(brightness "$size" "${vx}x${h}+0+0")" -eq 0 ] &&
        [ "$(brightness "$size" "$((w - vx - vw))x${h}+$((vx + vw))+0")" -eq 0 ]
    elif [ "$vy" -gt 0 ]; then
      [ "$(brightness "$size" "${w}x${vy}+0+0")" -eq 0 ]
    fi
  }
  wait_for 30 "a letterboxed frame at $size (screen ${vw}x${vh} at ${vx},${vy})" letterboxed
  # The game's rectangle looks like the first window's picture brought to its size, in the
  # parts of the screen that hold still before the first tap: the top (level, coin bar, income,
  # settings button) and the bottom (the dimmed upgrade buttons).
  convert "$work/ref.png" -resize "${vw}x${vh}!" "$work/ref.$size.png"
  regions=("${vw}x$((vh * 18 / 100))+0+0" "${vw}x$((vh * 20 / 100))+0+$((vh * 80 / 100))")
  looks_alike() {
    shot "$size" &&
      convert "$work/$size.png" -crop "${vw}x${vh}+${vx}+${vy}" +repage "$work/$size.screen.png" ||
      return 1
    local region error
    errors=""
    for region in "${regions[@]}"; do
      error=$(compare -metric RMSE -extract "$region" "$work/ref.$size.png" "$work/$size.screen.png" null: 2>&1 || true)
      error=$(sed -n 's/.*(\(.*\)).*/\1/p' <<<"$error")
      errors="$errors ${error:-?}"
      # Drawn at 277 x 600 the letters differ a little from the scaled first picture (0.08);
      # the same screen 1 % lower already differs by 0.17.
      python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) < 0.12 else 1)' "${error:-1}" || return 1
    done
  }
  errors=""
  wait_for 30 "the screen at $size to look as in the first window (RMSE top, bottom:$errors)" looks_alike
  echo "window_letterbox: $size shows the screen ${vw}x${vh} at ${vx},${vy} (RMSE top, bottom:$errors)"
done

# The mouse is mapped into the rectangle: the settings button's place in the design screen
# (1010, 215 of 1125 x 2436) lands on it, and the popup's dimming darkens the screen's top.
read -r vx vy vw vh < <(viewport 600 1024)
shot before_click
before=$(brightness before_click "${vw}x$((vh * 18 / 100))+${vx}+${vy}")
xdotool mousemove --window "$window" $((vx + 1010 * vw / 1125)) $((vy + 215 * vh / 2436)) \
  mousedown 1 sleep 0.05 mouseup 1
dimmed() { shot after_click && [ "$(brightness after_click "${vw}x$((vh * 18 / 100))+${vx}+${vy}")" -lt $((before * 7 / 10)) ]; }
wait_for 20 "the settings popup after a click on the settings button (top brightness $before)" dimmed

kill -TERM "$game_pid"
status=0
wait_for 20 "the game to quit" bash -c "! kill -0 $game_pid 2>/dev/null"
wait "$game_pid" || status=$?
game_pid=""
[ "$status" -eq 0 ] || fail "the game ended with status $status"
echo "window_letterbox: ok"
