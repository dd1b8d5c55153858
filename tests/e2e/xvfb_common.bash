# Shared set-up of the whole-program tests that drive the real window under a virtual X display.
# Sourced after `makiru=$1`, or after backend_common.bash, whose work folder and local server
# it then shares; gives a work folder, a cleanup that ends the game, the display and the server,
# `fail`, the bounded `wait_for`, and `start_display`, which checks the tools the test names and
# starts Xvfb with DISPLAY pointing at it.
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
