#!/usr/bin/env bash
# The game against makiru-tracker over verified HTTPS: the handshake succeeds, a second run is
# the same player, --offline and a run without settings start offline, wrong settings stop the
# start with exit status 2, and the secret key appears in no output and not in the save data.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

serve
settings "$url"
play 5 d
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "first run: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "the game did not start: $line"
player=$(field "$line" player_id)
[ "$player" -gt 0 ] || fail "no player id: $line"
device=$(field "$line" device_id)
[[ "$device" =~ ^[0-9a-f]{32}$ ]] || fail "device id: $device"
if [ -f /etc/machine-id ] && grep -qF "$(cat /etc/machine-id)" "run-$runs.out"; then
  fail "the raw machine id is shown"
fi
[ "$(field "$line" backend_attempts)" = "1" ] || fail "one attempt expected: $line"
[ "$(field "$line" frames)" = "150" ] || fail "frames: $line"

play 5 d
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "second run: $line"
[ "$(field "$line" player_id)" = "$player" ] || fail "another player on the second run: $line"
[ "$(field "$line" device_id)" = "$device" ] || fail "another device id on the second run: $line"
[ "$(requests)" = "2" ] || fail "two requests expected, the server saw $(requests)"

before=$(requests)
play 3 d --offline
[ "$(field "$line" backend_status)" = "WaitingToConnectInternet" ] || fail "--offline: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "the game did not start offline: $line"
[ "$(requests)" = "$before" ] || fail "--offline sent a request"

# Without any settings there is no backend, and the game runs.
out=$(timeout 120 "$makiru" --headless --seconds 3 --data-dir "$work/d" 2>&1) || fail "no settings: exit $?"
line=$(tail -n 1 <<<"$out")
[ "$(field "$line" backend_status)" = "NotStarted" ] || fail "no settings: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "no settings: the game did not start: $line"

# The default settings file is read when there is one; --backend replaces its address.
mkdir -p config/makiru
sed "s|ca.pem|$work/ca.pem|; s|game.secret|$work/game.secret|" settings.json >config/makiru/backend.json
out=$(timeout 120 "$makiru" --headless --seconds 3 --data-dir "$work/d" 2>&1) || fail "default file: exit $?"
[ "$(field "$(tail -n 1 <<<"$out")" backend_status)" = "Initialized" ] || fail "default file: $out"
out=$(timeout 120 "$makiru" --headless --seconds 3 --data-dir "$work/d" --backend https://127.0.0.1:1/tracker 2>&1) ||
  fail "--backend: exit $?"
[ "$(field "$(tail -n 1 <<<"$out")" backend_status)" = "Failed" ] || fail "--backend not used: $out"
rm -r config/makiru

# Wrong settings: a clear error naming the file and the field, status 2, the save untouched.
bad() { # expected text, settings text
  printf '%s\n' "$2" >bad.json
  local code=0
  timeout 60 "$makiru" --headless --seconds 1 --data-dir "$work/bad" --backend-config bad.json \
    >bad.out 2>&1 || code=$?
  [ "$code" = 2 ] || fail "exit $code for settings $2"
  grep -qF "bad.json" bad.out || fail "the file is not named: $(cat bad.out)"
  grep -qF "$1" bad.out || fail "expected '$1': $(cat bad.out)"
  if grep -qF "$secret" bad.out; then fail "the secret key is in an error"; fi
  [ ! -e "$work/bad/save.db" ] || fail "the save data was touched"
}
bad '"game_id" must be a whole number above 0' \
  "{\"base_url\": \"$url\", \"game_id\": \"7\", \"secret_key\": \"$secret\"}"
bad '"base_url" must be an https:// address' \
  "{\"base_url\": \"http://127.0.0.1:1/tracker\", \"game_id\": 7, \"secret_key\": \"$secret\"}"
bad 'is not valid JSON' "{\"base_url\": \"$url\", \"secret_key\": \"$secret\""
bad '"secretkey" is not a known setting' \
  "{\"base_url\": \"$url\", \"game_id\": 7, \"secretkey\": \"$secret\"}"
code=0
timeout 60 "$makiru" --headless --seconds 1 --data-dir "$work/bad" --backend-config missing.json \
  >bad.out 2>&1 || code=$?
[ "$code" = 2 ] && grep -q "missing.json: cannot be read" bad.out || fail "a missing settings file: $code $(cat bad.out)"

stop_server
secret_nowhere
echo "ok"
