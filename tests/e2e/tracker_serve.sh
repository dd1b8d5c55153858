#!/usr/bin/env bash
# The reference server as the client meets it: HTTPS on 127.0.0.1 with a certificate from a CA
# made here, the handshake answer, refusals (wrong secret, malformed forms), admin changes seen
# by the running server, the injected faults, a clean stop on SIGTERM, and the secret key in no
# output and not in the database.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"

"$tracker" --help | grep -q "game add" || fail "--help does not list the admin commands"
"$tracker" game add --db "$db" --id 41 --secret-file secret.txt || fail "game add"
if "$tracker" game add --db "$db" --id 41 --secret-file secret.txt 2>err; then fail "a game was added twice"; fi
grep -q "exists" err || fail "no clear message for a game added twice"
if "$tracker" game set --db "$db" --id 41 --game-settings '{broken' 2>err; then fail "bad JSON accepted"; fi
grep -q -- "--game-settings needs a JSON" err || fail "no clear message for bad JSON"
if "$tracker" game set --db "$db" --id 99 --ab-test 1:1 2>err; then fail "an unknown game was changed"; fi
"$tracker" game set --db "$db" --id 41 --game-settings '{"trackProgress":true,"appStoreId":"x"}' \
  --remote-settings '{"levelCount":3}' || fail "game set"

start_server

before=$(($(date +%s) * 1000))
answer=$(post initialize "$(hello device-a PC)")
[ "$(cat status)" = 200 ] || fail "handshake status $(cat status): $answer"
[ "$(field "$answer" ServerReturnCode)" = 0 ] || fail "handshake code: $answer"
player=$(field "$answer" playerId)
[[ "$player" =~ ^[1-9][0-9]*$ ]] || fail "player id: $answer"
python3 - "$answer" "$before" <<'PY' || fail "handshake members: $answer"
import json, sys, time
a = json.loads(sys.argv[1])
assert json.loads(a["gameSettings"]) == {"trackProgress": True, "appStoreId": "x"}
assert json.loads(a["settings"]) == {"levelCount": 3}
assert int(sys.argv[2]) - 1000 <= a["serverTime"] <= time.time() * 1000 + 1000
assert "qualitySetting" not in a and "abTestId" not in a and "abTestGroup" not in a
PY
again=$(post initialize "$(hello device-a PC)")
[ "$(field "$again" playerId)" = "$player" ] || fail "the same device got another player: $again"
other=$(post initialize "$(hello device-b PC)")
[ "$(field "$other" playerId)" != "$player" ] || fail "another device got the same player"

# Admin changes reach the running server at its next request.
"$tracker" game set --db "$db" --id 41 --ab-test 7:2 --min-client-version 1.5 --remote-settings none
"$tracker" quality set --db "$db" --game 41 --model 'Pixel 7' --level 4
"$tracker" quality set --db "$db" --game 41 --model '*' --level 9
answer=$(post initialize "$(hello device-c 'Pixel%207')")
python3 - "$answer" <<'PY' || fail "changed answer: $answer"
import json, sys
a = json.loads(sys.argv[1])
assert a["abTestId"] == 7 and a["abTestGroup"] == 2, a
assert json.loads(a["gameSettings"])["minClientVersion"] == 1.5
assert "settings" not in a
assert a["qualitySetting"] == 4
PY
[ "$(field "$(post initialize "$(hello device-a PC)")" qualitySetting)" = 9 ] || fail "quality for every model"

# Refusals: a wrong secret or game is a non-zero code; a malformed form is HTTP 400 with a message.
answer=$(post initialize "clientApiVersion=1.2&secretKey=wrong&gameId=41&platform=2")
[ "$(cat status)" = 200 ] && [ "$(field "$answer" ServerReturnCode)" != 0 ] || fail "wrong secret: $answer"
[ "$(field "$answer" playerId)" = "<none>" ] || fail "a wrong secret got a player"
answer=$(post initialize "$(hello device-a PC | sed 's/gameId=41/gameId=42/')")
[ "$(field "$answer" ServerReturnCode)" != 0 ] || fail "unknown game: $answer"
while IFS='|' read -r form message; do
  answer=$(post initialize "$form")
  [ "$(cat status)" = 400 ] || fail "status $(cat status) for malformed form $form: $answer"
  [[ "$(field "$answer" message)" == *"$message"* ]] || fail "no clear message for $form: $answer"
done <<EOF2
$common&platform=2&environment=3&userAge=0|"deviceId" is missing
$(hello device-a PC | sed 's/userAge=0/userAge=old/')|"userAge" is not a whole number
$(hello device-a PC | sed 's/deviceId=device-a/deviceId=%zz/')|broken %-escape
clientApiVersion=1.2&gameId=41|"secretKey" is missing
garbage-without-equals|not a form
EOF2
kill -0 "$server" || fail "the server died on malformed forms"
post "initialize%0A2099-01-01T00:00:00Z%20forged" "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 404 ] || fail "an unknown path gave $(cat status)"
if grep -q '^2099' log; then fail "a path made a forged log line"; fi
grep -q 'initialize?2099' log || fail "a path with a line break was not logged"

# Faults, as the client's tests use them.
"$tracker" fault set --db "$db" --mode 500
post initialize "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 500 ] || fail "fault 500 gave $(cat status)"
"$tracker" fault set --db "$db" --mode garbage
answer=$(post initialize "$(hello device-a PC)")
if python3 -c 'import json,sys; json.loads(sys.argv[1])' "$answer" 2>/dev/null; then fail "garbage is JSON"; fi
"$tracker" fault set --db "$db" --mode delay:20
if curl -sS --max-time 1 --cacert ca.pem -d "$(hello device-d PC)" "$url/initialize" 2>/dev/null; then
  fail "a delayed answer came in time"
fi
"$tracker" fault set --db "$db" --mode none
[ "$("$tracker" fault show --db "$db")" = none ] || fail "fault show"
# One answer lost on one endpoint, then normal again by itself.
"$tracker" fault set --db "$db" --mode 500 --endpoint initialize --count 1
[ "$("$tracker" fault show --db "$db")" = "500 endpoint=initialize count=1" ] || fail "fault show narrowed"
post initialize "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 500 ] || fail "the counted fault gave $(cat status)"
post initialize "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 200 ] || fail "back to normal gave $(cat status)"

# SIGTERM: a clean stop, in bounded time, even with a delayed answer held back.
"$tracker" fault set --db "$db" --mode delay:60
curl -sS --max-time 30 --cacert ca.pem -d "$(hello device-a PC)" "$url/initialize" >held 2>&1 &
client=$!
sleep 0.5
stop_server
wait "$client" || true
grep -q '"ServerReturnCode":0' held || fail "the held answer was not sent at the stop: $(cat held)"
grep -q "stopped" log || fail "no stop line"

requests=$(grep -c ' /tracker/' log)
[ "$requests" -ge 15 ] || fail "one log line per request: $requests lines"
if grep -qF "$secret" out log; then fail "the secret key is in the server's output"; fi
if sqlite3 "$db" .dump | grep -qF "$secret"; then fail "the secret key is stored in the clear"; fi
echo "tracker serve: $requests requests logged, clean stop"
