#!/usr/bin/env bash
# The production layout on this machine: three makiru-tracker processes on one PostgreSQL store
# behind HAProxy with dist/haproxy.cfg. Thirty installations of the real game play headless
# with the bot through the balancer while makiru-loadgen sends session records; meanwhile one
# tracker process is killed with SIGKILL and started again, and PostgreSQL is stopped (the
# processes answer HTTP 500 with "ServerReturnCode" -1 and /health 503 while it is away) and
# started again (they reconnect). At the end the store holds exactly what every installation
# measured (play time, progress steps, account facts: nothing lost, nothing counted twice) and
# every report the load generator saw acknowledged. Before the load: a console session, a
# settings change and a counted fault made through one process hold on the others, and the
# client's address in the log is HAProxy's word for it, never the client's own.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/backend_common.bash"
source "$here/backend_reports_ledger.bash"
source "$here/../support/pg_cluster.bash"
command -v haproxy >/dev/null || { echo "needs haproxy (./dev deps installs it)"; exit 77; }
loadgen="$(dirname "$tracker")/makiru-loadgen"
[ -x "$loadgen" ] || fail "no $loadgen"
python3 -c 'import sqlite3' || { echo "needs python3's sqlite3"; exit 77; }

installs=${MAKIRU_FLEET_INSTALLS:-30}
pids=()    # every process started here, ended at exit whatever happened
groups=()  # and the process groups of the installations
fleet_cleanup() {
  local pid
  for pid in "${groups[@]}"; do kill -KILL -- "-$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  pg_cluster_stop "$work/pg" 2>/dev/null || true
  cleanup
}
trap fleet_cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  local log
  for log in "$work"/tracker-*.log "$work"/haproxy.log "$work"/loadgen.err; do
    [ -f "$log" ] && tail -n 15 "$log" | sed "s|^|$(basename "$log"): |" >&2
  done
  exit 1
}
# Waits up to SECONDS for COMMAND to succeed: every wait of this test has a deadline.
wait_for() { # seconds, what, command...
  local seconds=$1 what=$2 end
  shift 2
  end=$((SECONDS + seconds))
  until "$@"; do
    [ "$SECONDS" -lt "$end" ] || fail "after $seconds s: $what"
    sleep 0.1
  done
}
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

pg_cluster_start "$work/pg" || fail "PostgreSQL did not start"
export PGPASSFILE
PGPASSFILE=$(pg_cluster_passfile "$work/pg")
pg_cluster_createdb "$work/pg" tracker || fail "createdb"
store=$(pg_cluster_url "$work/pg" tracker)
"$tracker" game add --db "$store" --id 7 --secret-file game.secret >/dev/null || fail "game add"
"$tracker" game set --db "$store" --id 7 --game-settings '{"trackProgress":true}' >/dev/null ||
  fail "game set"

# Tracker N on its port (0 the first time: a free one, kept for its restart).
declare -A tracker_pid tracker_port
start_tracker() { # n
  local n=$1 port=${tracker_port[$1]:-0} first
  : >"tracker-$n.out"
  "$tracker" serve --db "$store" --cert good.pem --key good.key --host 127.0.0.1 --port "$port" \
    --trusted-proxy 127.0.0.1 >"tracker-$n.out" 2>>"tracker-$n.log" &
  tracker_pid[$n]=$!
  pids+=($!)
  wait_for 30 "tracker $n listens" grep -q '^listening on ' "tracker-$n.out"
  first=$(head -n 1 "tracker-$n.out")
  [[ "$first" =~ ^listening\ on\ https://127\.0\.0\.1:([0-9]+)$ ]] || fail "tracker $n: $first"
  tracker_port[$n]=${BASH_REMATCH[1]}
}
for n in 1 2 3; do start_tracker "$n"; done

# HAProxy with the configuration of dist/, on a port of its own.
cat good.pem good.key >fleet.pem
chmod 600 fleet.pem
lb_port=$(free_port)
MAKIRU_FLEET_BIND=127.0.0.1:$lb_port MAKIRU_FLEET_CERT=$work/fleet.pem MAKIRU_FLEET_CA=$work/ca.pem \
  MAKIRU_FLEET_NAME=localhost MAKIRU_TRACKER_1=127.0.0.1:${tracker_port[1]} \
  MAKIRU_TRACKER_2=127.0.0.1:${tracker_port[2]} MAKIRU_TRACKER_3=127.0.0.1:${tracker_port[3]} \
  haproxy -db -f "$here/../../dist/haproxy.cfg" >haproxy.log 2>&1 &
haproxy_pid=$!
pids+=($!)
lb="https://127.0.0.1:$lb_port"

health() { # url -> the HTTP status of GET URL/health
  curl -sS --max-time 5 --cacert ca.pem -o /dev/null -w '%{http_code}' "$1/health" 2>/dev/null || true
}
# Tracker N has answered HAProxy's health check since line LINE of its log (HAProxy runs).
checked_since() { # n, line
  kill -0 "$haproxy_pid" 2>/dev/null || fail "HAProxy ended"
  tail -n "+$2" "tracker-$1.log" | grep -q 'GET /health 200'
}
for n in 1 2 3; do wait_for 30 "HAProxy checks tracker $n" checked_since "$n" 1; done
wait_for 30 "the balancer answers /health" test "$(health "$lb")" = 200

# The client's address: HAProxy's word for it is taken, the client's own is not.
login() { # url, headers... -> the HTTP status of a failed login
  curl -sS --max-time 20 --cacert ca.pem -o /dev/null -w '%{http_code}' "${@:2}" \
    --data-urlencode user=nobody --data-urlencode password=wrong-password "$1/console/login"
}
[ "$(login "$lb" -H 'X-Forwarded-For: 203.0.113.9')" = 401 ] || fail "a failed login through HAProxy"
[ "$(login "https://127.0.0.1:${tracker_port[1]}" -H 'X-Forwarded-For: 198.51.100.7')" = 401 ] ||
  fail "a failed login from the trusted address"
grep -q '203\.0\.113\.9' tracker-*.log && fail "the address a client wrote itself reached the log"
grep -q '^[^ ]* 127\.0\.0\.1 POST /console/login 401' tracker-*.log || fail "no login line from 127.0.0.1"
grep -q '^[^ ]* 198\.51\.100\.7 POST /console/login 401' tracker-1.log ||
  fail "the trusted proxy's X-Forwarded-For was not taken"

# No process keeps what another needs: a console session made on one works on the others and
# ends on all of them at its logout, a settings change made through one is what another's
# handshake answers, and a fault of three requests is three requests of the fleet.
printf 'pw-%s\n' "$(openssl rand -hex 12)" >password.txt
"$tracker" admin add --db "$store" --user maker --password-file password.txt >/dev/null || fail "admin add"
"$tracker" admin grant --db "$store" --user maker --game 7 >/dev/null || fail "admin grant"
python3 - "${tracker_port[1]}" "${tracker_port[2]}" "${tracker_port[3]}" ca.pem password.txt \
  game.secret <<'PY' || fail "state shared by the processes"
import http.client, json, ssl, sys, urllib.parse
ports, ca = sys.argv[1:4], sys.argv[4]
password, secret = (open(name).read().strip() for name in sys.argv[5:7])
context = ssl.create_default_context(cafile=ca)

def ask(port, method, path, body=None, headers=None):
    connection = http.client.HTTPSConnection("127.0.0.1", int(port), context=context, timeout=30)
    connection.request(method, path, body, headers or {})
    answer = connection.getresponse()
    return answer.status, answer.getheader("Set-Cookie"), answer.read().decode()

status, cookie, _ = ask(ports[0], "POST", "/console/login",
                        urllib.parse.urlencode({"user": "maker", "password": password}),
                        {"Content-Type": "application/x-www-form-urlencoded"})
assert status == 303, f"login: {status}"
session = {"Cookie": cookie.split(";")[0]}
tokens = set()
for port in ports:
    status, _, body = ask(port, "GET", "/console/api/session", headers=session)
    assert status == 200, f"the session on port {port}: {status}"
    tokens.add(json.loads(body)["csrfToken"])
assert len(tokens) == 1, tokens
token = tokens.pop()
change = json.dumps({"gameSettings": {"trackProgress": True, "fleet": 3}, "remoteSettings": None})
status, _, body = ask(ports[1], "PUT", "/console/api/games/7/settings", change,
                      dict(session, **{"X-CSRF-Token": token,
                                       "Content-Type": "application/json"}))
assert status == 200, f"the settings change: {status} {body}"
hello = urllib.parse.urlencode({
    "clientApiVersion": "1.2", "secretKey": secret, "gameId": "7", "platform": "2",
    "environment": "3", "deviceId": "fleet-check", "userAge": "0", "lang": "English",
    "deviceModel": "PC", "deviceOs": "Linux", "clientVersion": "1.4"})
form = {"Content-Type": "application/x-www-form-urlencoded"}
status, _, body = ask(ports[2], "POST", "/tracker/initialize", hello, form)
assert status == 200 and json.loads(json.loads(body)["gameSettings"]) == \
    {"trackProgress": True, "fleet": 3}, body
status, _, _ = ask(ports[2], "POST", "/console/logout", "", dict(session, **{"X-CSRF-Token": token}))
assert status in (200, 303), f"logout: {status}"
for port in ports:
    status, _, _ = ask(port, "GET", "/console/api/session", headers=session)
    assert status == 401, f"the session on port {port} after the logout: {status}"
PY
"$tracker" fault set --db "$store" --mode 500 --endpoint initialize --count 3 >/dev/null || fail "fault set"
faulted=0
for n in 1 2 3 1 2 3; do
  code=$(curl -sS --max-time 10 --cacert ca.pem -o /dev/null -w '%{http_code}' \
    -d "clientApiVersion=1.2&secretKey=$secret&gameId=7&platform=2&environment=3&deviceId=fleet-fault&userAge=0&lang=English&deviceModel=PC&deviceOs=Linux&clientVersion=1.4" \
    "https://127.0.0.1:${tracker_port[$n]}/tracker/initialize") || fail "a handshake during the fault"
  [ "$code" = 500 ] && faulted=$((faulted + 1))
done
[ "$faulted" = 3 ] || fail "a fault of 3 requests met $faulted of the fleet's"
[ "$("$tracker" fault show --db "$store")" = none ] || fail "the fault is left: $("$tracker" fault show --db "$store")"

# The load: the installations and the load generator, all through the balancer. A headless
# game plays minutes in a fraction of a second, so each installation is a player who comes back
# again and again: runs of two minutes on its data folder, one after another, until the faults
# are over; then a last run that goes to the background so that its last reports are taken.
# The attribution SDK needs a key of its own (any text) to report the install's conversion data.
printf '{"base_url": "%s/tracker", "game_id": 7, "secret_key_file": "game.secret", "ca_file": "ca.pem", "appsflyer_dev_key": "fleet-test-key"}\n' \
  "$lb" >settings.json
player_runs() { # j: at most 2000 runs or 300 s, then the last run
  local j=$1 runs=0
  while [ ! -f faults.over ] && [ "$runs" -lt 2000 ] && [ "$SECONDS" -lt 300 ]; do
    timeout --foreground 60 "$makiru" --headless --autoplay --seconds 120 --fps 10 --data-dir "$work/install-$j" \
      --backend-config settings.json >"install-$j.run" 2>&1 || return 1
    tail -n 1 "install-$j.run" >>"install-$j.summaries"
    runs=$((runs + 1))
  done
  timeout --foreground 60 "$makiru" --headless --autoplay --seconds 150 --fps 10 --background-at 120 \
    --data-dir "$work/install-$j" --backend-config settings.json >"install-$j.run" 2>&1 || return 1
  tail -n 1 "install-$j.run" >>"install-$j.summaries"
}
games=()
for ((j = 1; j <= installs; ++j)); do
  # A session of its own, so that the cleanup ends the whole installation with its group.
  setsid bash -c "$(declare -f player_runs); makiru='$makiru' work='$work'; cd '$work'; player_runs $j" &
  games+=($!)
  groups+=($!)
done
timeout 300 "$loadgen" --url "$lb/tracker" --game 7 --secret-file game.secret --ca-file ca.pem \
  --clients 16 --seconds 30 --endpoint session >loadgen.out 2>loadgen.err &
loadgen_pid=$!
pids+=($!)

# Each process takes reports before anything fails.
reports_taken() { grep -q 'POST /tracker/updateSessionData 200' "tracker-$1.log"; }
for n in 1 2 3; do wait_for 60 "tracker $n takes session reports" reports_taken "$n"; done

# One process dies at once, with the requests it had under way, and is started again: HAProxy
# sends it requests again once it answers its health check.
kill -KILL "${tracker_pid[2]}"
wait "${tracker_pid[2]}" 2>/dev/null || true
lines=$(wc -l <tracker-2.log)
start_tracker 2
wait_for 30 "HAProxy checks tracker 2 again" checked_since 2 "$((lines + 1))"
echo "tracker 2 killed and back on port ${tracker_port[2]}"

# PostgreSQL goes away: each process says so (a store failure, the client's cue to send again)
# and is taken out by its health check; once it is back they reconnect by themselves.
(cd / && pg_cluster_pause "$work/pg") || fail "PostgreSQL did not stop"
direct="https://127.0.0.1:${tracker_port[1]}"
answer=$(curl -sS --max-time 10 --cacert ca.pem -w ' %{http_code}' \
  -d "clientApiVersion=1.2&secretKey=$secret&gameId=7&platform=2&environment=3&deviceId=while-down&userAge=0&lang=English&deviceModel=PC&deviceOs=Linux&clientVersion=1.4" \
  "$direct/tracker/initialize") || fail "a handshake while the store is down"
[[ "$answer" == *'"ServerReturnCode":-1'*' 500' ]] || fail "while the store is down: $answer"
for n in 1 2 3; do
  [ "$(health "https://127.0.0.1:${tracker_port[$n]}")" = 503 ] || fail "tracker $n: /health is not 503 while the store is down"
done
(cd / && pg_cluster_resume "$work/pg") || fail "PostgreSQL did not start again"
for n in 1 2 3; do
  wait_for 30 "tracker $n reconnects" test "$(health "https://127.0.0.1:${tracker_port[$n]}")" = 200
done
echo "PostgreSQL stopped and started again; the processes answered 500 meanwhile and reconnected"
touch faults.over

for pid in "${games[@]}"; do wait "$pid" || fail "an installation ended with status $?"; done
wait "$loadgen_pid" || fail "makiru-loadgen ended with status $?: $(cat loadgen.err)"

# Every installation against the store: its own account of what it measured and sent over all
# its runs.
for ((j = 1; j <= installs; ++j)); do
  line=$(tail -n 1 "install-$j.summaries")
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "installation $j: $line"
  player=$(field "$line" player_id)
  "$tracker" report --db "$store" --game 7 --player "$player" >"report-$j.json" ||
    fail "report of installation $j"
  python3 - "report-$j.json" "$(ledger "install-$j")" "install-$j.summaries" <<'PY' || fail "installation $j: $(cat "report-$j.json")"
import json, sys
report, game = json.load(open(sys.argv[1])), json.loads(sys.argv[2])
runs = [json.loads(line) for line in open(sys.argv[3])]
left = {k: game[k] for k in ("unpacked_seconds", "records", "unconfirmed_keys", "waiting_steps")}
assert not any(left.values()) and not game["upload_id"], f"the game's queues are not empty: {left}"
# A run that started while the store was away could not make its handshake: it played without
# the backend, keeping what it measured for a later run to send.
online = [run for run in runs if run["backend_status"] == "Initialized"]
assert runs[-1] in online and len({run["player_id"] for run in online}) == 1, \
    "the installation's player changed"
assert game["measured_seconds"] == sum(run["session_seconds_measured"] for run in runs) > 0
assert game["stopped_steps"] == sum(run["progress_steps_stopped"] for run in runs)
assert report["session_seconds"] == game["measured_seconds"], \
    f"play time: the store holds {report['session_seconds']} s, the game measured " \
    f"{game['measured_seconds']} s over {len(runs)} runs"
assert report["session_keys_confirmed"] == report["session_records"], "records not confirmed"
steps = sum(p["stepCount"] for p in report["progress"])
seconds = sum(p["stepDuration"] for p in report["progress"])
assert (steps, seconds) == (game["stopped_steps"], game["stopped_seconds"]), \
    f"progress: the store holds {steps} steps, {seconds} s; the game stopped " \
    f"{game['stopped_steps']}, {game['stopped_seconds']} s"
# The attribution SDK asks for the install's conversion data on the first launch only: an
# installation whose first request for it met a process as it died has none, and reports none.
if game["conversion_data"]:
    assert game["attribution_sent"], "the attribution was not taken"
    assert report["attribution"] == json.loads(game["conversion_data"]), "the attribution"
else:
    assert report["attribution"] is None and report["account_reports"]["attribution"] == 0
assert report["account_reports"]["push_token"] == 0 and not game["push_token_sent"]
assert (report["advertiser_id"] is not None) == bool(game["advertising_id"]), "the advertiser id"
print(len(runs), len(runs) - len(online), int(bool(game["conversion_data"])))
PY
done >runs.txt
attributed=$(awk '{ n += $3 } END { print n }' runs.txt)
[ "$attributed" -gt $((installs / 2)) ] || fail "only $attributed installations had their attribution"
python3 - "$installs" install-*.summaries <<'PY' || fail "two installations shared a device id"
import json, sys
devices = {json.loads(open(name).read().splitlines()[-1])["device_id"] for name in sys.argv[2:]}
assert len(devices) == int(sys.argv[1]), devices
PY
# The load generator's acknowledged reports, all in the store, none twice.
result=$(tail -n 1 loadgen.out)
python3 - "$result" "$tracker" "$store" <<'PY' || fail "the load generator's reports: $result"
import json, subprocess, sys
r, tracker, store = json.loads(sys.argv[1]), sys.argv[2], sys.argv[3]
assert r["acknowledged"] > 0 and r["unresolved"] == 0, r
held = {"session_seconds": 0, "session_records": 0, "session_keys_confirmed": 0}
for player in r["players"]:
    report = json.loads(subprocess.run(
        [tracker, "report", "--db", store, "--game", "7", "--player", str(player)],
        check=True, capture_output=True, text=True, timeout=30).stdout)
    for name in held:
        held[name] += report[name]
said = {"session_seconds": r["session_seconds_acknowledged"], "session_records": r["acknowledged"],
        "session_keys_confirmed": r["keys_confirmed"]}
assert held == said, f"the store holds {held}, the load generator says {said}"
print(f"makiru-loadgen: {r['requests']} requests, {r['errors']} failed during the faults, "
      f"{r['acknowledged']} records acknowledged and held")
PY
echo "fleet: $installs installations ($(awk '{ n += $1; off += $2 } END { print n " runs, " off " of them without the backend" }' runs.txt), $attributed attributions) and the load generator through HAProxy; every report held once"
