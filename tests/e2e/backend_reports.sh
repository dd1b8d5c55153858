#!/usr/bin/env bash
# The fault matrix of the reports: an autoplay game of more than 30 simulated minutes, in runs
# on one data folder, while makiru-tracker on 127.0.0.1 is in turn healthy, answering 500,
# stopped, answering after the client's time-out (the request stored, the answer lost),
# answering something that is not JSON, and killed with SIGKILL together with the game. The
# progress steps are all stopped in the first few minutes of play (autoplay buys the Count
# upgrades early), so the faults aimed at the progress uploads come first, and each run checks
# that its fault met requests. At the end, with the server healthy and a last run that goes to
# the background and stays there until its reports are taken: the play time, the progress
# steps and the attribution at the server are exactly what the game measured and stored - 0
# lost, 0 counted twice - and the game's queues are empty.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/backend_common.bash"
source "$here/backend_reports_ledger.bash"
game=""
trap '{ [ -n "$game" ] && kill -KILL "$game" 2>/dev/null; } || true; cleanup' EXIT
python3 -c 'import sqlite3' || { echo "needs python3's sqlite3"; exit 77; }

# The deployment settings carry an AppsFlyer key, so the game asks for its conversion data and
# reports the attribution: the only account report the desktop game sends (it has no push
# token, no advertising identifier, and nothing in it changes the AB test group).
dev_key="Kq7TzR2wLp9XnB4vHd6Jsc"
settings() {
  printf '{"base_url": "%s", "game_id": 7, "secret_key_file": "game.secret", "ca_file": "ca.pem", "appsflyer_dev_key": "%s"}\n' \
    "$1" "$dev_key" >settings.json
}
fault() { "$tracker" fault set --db "$db" "$@" >/dev/null || fail "fault set $*"; }
# The faults met so far, by endpoint and mode.
declare -A seen
# Checks that ENDPOINT met fault MODE exactly N times more since the last check of it. A delayed
# answer is logged when its delay ends, which may be after the run that gave up on it.
met() {
  local endpoint=$1 mode=$2 expected=$3 now
  for _ in $(seq 50); do
    now=$(faults_met "$endpoint" "$mode")
    [ $((now - ${seen[$endpoint $mode]:-0})) -ge "$expected" ] && break
    sleep 0.1
  done
  [ $((now - ${seen[$endpoint $mode]:-0})) -eq "$expected" ] ||
    fail "run $runs: $endpoint met fault $mode $((now - ${seen[$endpoint $mode]:-0})) times, not $expected"
  seen[$endpoint $mode]=$now
}
simulated=0
# One autoplay run of S simulated seconds on the game's folder, its account checked against its
# summary.
run() {
  local seconds=$1 before
  shift
  before=$(ledger g)
  play "$seconds" g --autoplay "$@"
  same_as_summary "$before" g
  simulated=$((simulated + seconds))
}

serve
settings "$url"
# The installation's device id, from a run without the network, made a campaign install.
play 1 probe --offline
device=$(field "$line" device_id)
# Each data folder is an installation of its own: the game's is the probe's, by its id.
mkdir -p "$work/g" && cp "$work/probe/installation-id" "$work/g/"
"$tracker" attribution set --db "$db" --game 7 --device "$device" --media-source ads \
  --campaign winter --ad-group g1 --creative k1 >/dev/null || fail "attribution set"

# The attribution's first answer is lost after the server stored it; it is sent again.
fault --mode delay:11 --endpoint updatePlayerAppsFlyerAttributes --count 1
run 30
player=$(field "$line" player_id)
[ "$player" != "0" ] || fail "no handshake: $line"
met updatePlayerAppsFlyerAttributes delay:11 1

# The progress steps come at moments that vary from run to run: each fault on their uploads
# is played into in short runs until it is used up.
used_up() { [ "$("$tracker" fault show --db "$db")" = none ]; }
until_used_up() {
  for _ in $(seq 10); do
    run 15
    used_up && return 0
  done
  fail "too few requests met the fault $("$tracker" fault show --db "$db")"
}
fault --mode 500 --endpoint updatePlayerProgress --count 2
until_used_up
met updatePlayerProgress 500 2

stop_server
for _ in $(seq 10); do
  run 15
  [ "$(field "$line" backend_status)" = "Failed" ] || fail "server down: $line"
  [ "$(field "$line" progress_steps_stopped)" -gt 0 ] && break
done
[ "$(field "$line" progress_steps_stopped)" -gt 0 ] || fail "no step stopped while the server was down"

serve
settings "$url"
# The steps stopped while the server was down go first; the batch is stored, its answer lost
# past the client's 30 s time-out, and the same batch is sent again.
fault --mode delay:31 --endpoint updatePlayerProgress --count 1
until_used_up
met updatePlayerProgress delay:31 1
fault --mode garbage --endpoint updatePlayerProgress --count 2
until_used_up
met updatePlayerProgress garbage 2

# The game and the server die together in the middle of a run, while steps are still being
# stopped; what the game measured since its last save is lost with it, as on a phone that is
# switched off, and is not counted as measured.
killed_before=$(ledger g)
"$makiru" --headless --seconds 100000 --fps 30 --autoplay --data-dir "$work/g" \
  --backend-config settings.json >killed.out 2>&1 &
game=$!
# Killed once it has stored some play and a stopped step (polled, at most 20 s), a moment later.
for _ in $(seq 200); do
  python3 - "$killed_before" "$(ledger g)" <<'PY' && break
import json, sys
before, now = json.loads(sys.argv[1]), json.loads(sys.argv[2])
sys.exit(not (now["stopped_steps"] > before["stopped_steps"] and
              now["measured_seconds"] > before["measured_seconds"]))
PY
  sleep 0.1
done
sleep 0.2
kill -KILL "$game" "$server" 2>/dev/null || true
{ wait "$game" || true; } 2>/dev/null
{ wait "$server" || true; } 2>/dev/null
game="" server=""
python3 - "$killed_before" "$(ledger g)" <<'PY' || fail "the killed run"
import json, sys
before, after = json.loads(sys.argv[1]), json.loads(sys.argv[2])
seconds = after["measured_seconds"] - before["measured_seconds"]
steps = after["stopped_steps"] - before["stopped_steps"]
print(f"the killed run stored {seconds} s of play and {steps} stopped steps")
assert seconds > 0 and steps > 0, "the kill came before the run measured anything"
PY

serve
settings "$url"
fault --mode 500 --endpoint updateSessionData --count 4
run 300
met updateSessionData 500 4
stop_server
run 300
[ "$(field "$line" backend_status)" = "Failed" ] || fail "server down: $line"
serve
settings "$url"
fault --mode delay:11 --endpoint updateSessionData --count 1
run 300
met updateSessionData delay:11 1
fault --mode garbage --endpoint updateSessionData --count 3
run 300
met updateSessionData garbage 3
fault --mode garbage --endpoint updateSessionDataSuccess --count 2
run 300
met updateSessionDataSuccess garbage 2
fault --mode none

# The player leaves the game with the server healthy: the last records are sent and confirmed
# while it is in the background.
run 330 --background-at 300
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "last run: $line"

exact_totals g "$player"
python3 - "$totals_report" "$(ledger g)" "$simulated" <<'PY' || fail "account facts: $totals_report"
import json, sys
report, game, simulated = json.loads(sys.argv[1]), json.loads(sys.argv[2]), int(sys.argv[3])
assert simulated >= 1800, "at least 30 minutes of play"
assert report["duplicates_ignored"] > 0, "the faults made no resend"
# The attribution: what the game stored is what the server holds, sent again once after its
# answer was lost, and nothing else of the account was reported.
assert game["attribution_sent"] and game["conversion_data"], game
assert report["attribution"] == json.loads(game["conversion_data"]), report["attribution"]
assert report["attribution"]["campaign"] == "winter", report["attribution"]
assert report["account_reports"] == {"attribution": 2, "push_token": 0, "ab_test": 0,
                                     "advertiser_id": 0}, report["account_reports"]
assert report["push_token"] is None and report["advertiser_id"] is None and report["ab_test"] is None
assert not game["push_token_sent"] and not game["advertising_id"], game
print(f"simulated {simulated} s in the summarised runs; attribution sent "
      f"{report['account_reports']['attribution']} times, held once")
PY
secret_nowhere
