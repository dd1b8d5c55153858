# Shared set-up of the whole-program tests that drive the real window under a virtual X display.
# Sourced after `makiru=$1`, or after backend_common.bash, whose work folder and local server
# it then shares; gives a work folder, a cleanup that ends the game, the display and the server,
# `fail`, the bounded `wait_for`, `start_display`, which checks the tools the test names and
# starts Xvfb with DISPLAY pointing at it, and the pictures of the game's window (`find_window`,
# `shot`, `differing`, `settled`). A test waits for what it looks for in the pictures, with a
# generous deadline, never for a fixed time: a loaded machine draws late, not differently.
work=${work:-$(mktemp -d)}
server=${server:-}
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill -KILL "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill -TERM "$xvfb_pid" 2>/dev/null || true
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/game.err" ] && sed 's/^/  game: /' "$work/game.err" >&2
  [ -f "$work/server.log" ] && sed 's/^/  server: /' "$work/server.log" >&2
  exit 1
}

# Bounded wait: polls `condition` every 0.1 s for at most `seconds`.
wait_for() { # seconds, description, condition...
  local seconds=$1 what=$2; shift 2
  local end=$((SECONDS + seconds))
  until "$@"; do
    [ $SECONDS -ge $end ] && fail "timed out after ${seconds}s waiting for $what"
    sleep 0.1
  done
}

start_display() { # tools the test needs besides Xvfb...
  for tool in Xvfb "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./dev deps installs it)"
  done
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.err" &
  xvfb_pid=$!
  wait_for 20 "the virtual display" test -s "$work/display"
  export DISPLAY=":$(head -n 1 "$work/display")"
  unset WAYLAND_DISPLAY
}

# The game's window: sets $window, $width and $height once it is shown.
window=""
width=0
height=0
find_window() {
  window=$(xdotool search --onlyvisible --name '^Makiru$' 2>/dev/null | head -n 1)
  [ -n "$window" ] || return 1
  local geometry
  geometry=$(xdotool getwindowgeometry --shell "$window") || return 1
  width=$(sed -n 's/^WIDTH=//p' <<<"$geometry")
  height=$(sed -n 's/^HEIGHT=//p' <<<"$geometry")
}

# A picture of the window in $work/NAME.png.
shot() { import -window "$window" "$work/$1.png" 2>/dev/null; }
# Pixels that differ between two pictures inside a region (WxH+X+Y), ignoring tiny noise.
differing() { compare -metric AE -fuzz 2% -extract "$3" "$work/$1.png" "$work/$2.png" null: 2>&1 || true; }
# True once REGION has stopped changing: two pictures 0.4 s apart are the same there; the later
# one is $work/NAME.png.
settled() { # name, region
  shot "$1_a" && sleep 0.4 && shot "$1" && [ "$(differing "$1_a" "$1" "$2")" = "0" ]
}
# True when the pictures A and B differ in REGION in more than N pixels.
differ_more_than() { # a, b, region, n
  local changed
  changed=$(differing "$1" "$2" "$3")
  [[ "$changed" =~ ^[0-9.e+]+$ ]] || fail "cannot compare the pictures: $changed"
  python3 -c 'import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)' "$changed" "$4"
}
