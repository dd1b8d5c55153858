#!/usr/bin/env bash
# A window run tells a person when its backend cannot be used, although the kit's own log is
# off: with the server refusing the game's secret key the console names the refusal, and with
# the server down it names the connection problem, each in one line, while the game runs on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/backend_common.bash"
source "$here/xvfb_common.bash"
start_display

# Runs the window until its console holds TEXT (a fixed string), then quits it.
window_says() {
  local text=$1
  : >"$work/game.err"
  # See window_xvfb.sh for why the leak check is off.
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0" "$makiru" --data-dir "$work/w" \
    --backend-config settings.json 2>"$work/game.err" &
  game_pid=$!
  wait_for 60 "the line \"$text\"" grep -qF "$text" "$work/game.err"
  kill -TERM "$game_pid"
  wait_for 20 "the game to quit" bash -c "! kill -0 $game_pid 2>/dev/null"
  local status=0
  wait "$game_pid" || status=$?
  game_pid=""
  [ "$status" -eq 0 ] || fail "the game ended with status $status"
  [ "$(grep -c 'makiru: the backend handshake failed' "$work/game.err")" = 1 ] ||
    fail "not one failure line"
}

serve
printf 'not-%s\n' "$secret" >wrong.secret
printf '{"base_url": "%s", "game_id": 7, "secret_key_file": "wrong.secret", "ca_file": "ca.pem"}\n' \
  "$url" >settings.json
window_says "makiru: the backend handshake failed (the backend refused the request (ServerReturnCode 1): wrong game id or secret key); trying again every 10 s"

stop_server
settings "$url"
window_says "Couldn't connect to server); trying again every 10 s"
secret_nowhere
echo "ok"
