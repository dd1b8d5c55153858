#!/usr/bin/env bash
# Reports at the reference server are counted once: a report whose answer was lost (the delay
# fault past the client's time-out) and that is sent again counts once, one refused with HTTP
# 500 counts nothing, and the read-out of `makiru-tracker report` shows the totals, also after
# the server was killed and started again on the same store.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"
esc() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }

"$tracker" game add --db "$db" --id 41 --secret-file secret.txt
"$tracker" attribution set --db "$db" --game 41 --device device-a --media-source ads --campaign spring
start_server
player=$(field "$(post initialize "$(hello device-a PC)")" playerId)
[[ "$player" =~ ^[1-9][0-9]*$ ]] || fail "no player"
of() { echo "$common&playerId=$player&$1"; }

progress=$(esc '[{"stepName":"GameStart","stepCount":1,"stepDuration":3,"status":1},{"stepName":"L001","stepCount":2,"stepDuration":50,"status":1}]')
sessions=$(esc "{\"impressionDataList\":[{\"k\":\"${player}_100\",\"d\":30,\"i\":\"{}\"},{\"k\":\"${player}_130\",\"d\":30,\"i\":\"{}\"}]}")
more=$(esc "{\"impressionDataList\":[{\"k\":\"${player}_100\",\"d\":30,\"i\":\"{}\"},{\"k\":\"${player}_130\",\"d\":30,\"i\":\"{}\"},{\"k\":\"${player}_130\",\"d\":4,\"i\":\"{}\"}]}")

# The answers are lost: the server stores the reports, the client gives up after 3 s (time
# enough for the TLS handshake on a loaded machine, well before the held answer).
"$tracker" fault set --db "$db" --mode delay:8
for request in "updatePlayerProgress|progress=$progress&uploadId=batch-1" "updateSessionData|sessionData=$sessions"; do
  if curl -sS --max-time 3 --cacert ca.pem -d "$(of "${request#*|}")" "$url/${request%%|*}" >/dev/null 2>&1; then
    fail "${request%%|*}: the delayed answer came in time"
  fi
done
# HTTP 500: nothing is stored, and the code tells the client to send again.
"$tracker" fault set --db "$db" --mode 500
answer=$(post updatePlayerPushAttributes "$(of pushToken=lost-token)")
[ "$(cat status)" = 500 ] && [ "$(field "$answer" ServerReturnCode)" = -1 ] || fail "fault 500: $answer"
"$tracker" fault set --db "$db" --mode none

# The client sends again, the session batch with a newer record packed in the same second.
answer=$(post updatePlayerProgress "$(of "progress=$progress&uploadId=batch-1")")
[ "$(field "$answer" ServerReturnCode)" = 0 ] && [ "$(field "$answer" duplicatesIgnored)" = 2 ] ||
  fail "progress resend: $answer"
answer=$(post updateSessionData "$(of "sessionData=$more")")
[ "$(cat status)" = 200 ] && [ "$(field "$answer" counted)" = 1 ] || fail "session resend: $answer"
post updateSessionDataSuccess "$common&keys=$(esc "${player}_100,${player}_130")" >/dev/null
[ "$(cat status)" = 200 ] || fail "confirmation: $(cat body)"

conversion=$(post conversionData "$common&deviceId=device-a")
data=$(field "$conversion" conversionData)
[ "$(field "$data" media_source)" = ads ] && [ "$(field "$data" is_first_launch)" = True ] ||
  fail "conversion data: $conversion"
answer=$(post updatePlayerAppsFlyerAttributes "$(of "conversionData=$(esc "$data")")")
[ "$(field "$answer" refSource)" = ads ] && [ "$(field "$answer" refCampaign)" = spring ] ||
  fail "attribution answer: $answer"
post updatePlayerPushAttributes "$(of pushToken=token-1)" >/dev/null
post updatePlayerAbTestAttributes "$(of 'abTestId=7&abTestGroup=2')" >/dev/null
post updatePlayerAdvertiserId "$(of advertiserId=ad-1)" >/dev/null
post performance "$(of 'deviceModel=PC&deviceOs=Linux&qualitySetting=4&initialFps=30&finalFps=58')" >/dev/null
[ "$(cat status)" = 200 ] || fail "performance: $(cat body)"
post performance "$common&deviceModel=PC&deviceOs=Linux&qualitySetting=6&initialFps=20&finalFps=40" >/dev/null
[ "$(cat status)" = 200 ] || fail "performance without a player: $(cat body)"

# Killed without a chance to clean up, and started again on the same store: nothing is lost.
kill -KILL "$server"
wait "$server" 2>/dev/null || true
server=""
start_server
[ "$(field "$(post conversionData "$common&deviceId=device-a")" conversionData | python3 -c 'import json,sys; print(json.load(sys.stdin)["is_first_launch"])')" = False ] ||
  fail "a second launch was taken as the first"
stop_server

report=$("$tracker" report --db "$db" --game 41 --player "$player")
python3 - "$report" <<'PY' || fail "report: $report"
import json, sys
r = json.loads(sys.argv[1])
assert r["session_seconds"] == 64 and r["session_records"] == 3, r
assert r["session_keys_confirmed"] == 2, r
assert r["progress"] == [
    {"stepName": "GameStart", "status": 1, "stepCount": 1, "stepDuration": 3},
    {"stepName": "L001", "status": 1, "stepCount": 2, "stepDuration": 50}], r["progress"]
assert r["attribution"]["media_source"] == "ads", r
assert r["push_token"] == "token-1" and r["account_reports"]["push_token"] == 1, r
assert r["ab_test"] == {"abTestId": 7, "abTestGroup": 2}, r
assert r["advertiser_id"] == "ad-1", r
assert r["performance"] == [{"deviceModel": "PC", "deviceOs": "Linux", "qualitySetting": 4,
                             "initialFps": 30, "finalFps": 58}], r
assert r["duplicates_ignored"] == 4, r
PY
performance=$("$tracker" performance --db "$db" --game 41)
python3 - "$performance" "$player" <<'PY' || fail "performance: $performance"
import json, sys
p = json.loads(sys.argv[1])
assert [(r["player"], r["qualitySetting"]) for r in p] == [(int(sys.argv[2]), 4), (None, 6)], p
PY
if "$tracker" report --db "$db" --game 41 --player 9999 2>err; then fail "a report of no player"; fi
grep -q "there is no player 9999" err || fail "no clear message for an unknown player"
if grep -qF "$secret" out log; then fail "the secret key is in the server's output"; fi
echo "tracker reports: $(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print("records", r["session_records"], "duplicates ignored", r["duplicates_ignored"])' "$report")"
