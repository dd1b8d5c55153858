#!/usr/bin/env bash
# makiru-loadgen against makiru-tracker on 127.0.0.1: 16 simulated installations send session
# records for 3 s (and 8 progress uploads for 2 s) without an error, and what the load
# generator says the server acknowledged is exactly what the server holds for the players it
# made (nothing lost, nothing counted twice). It refuses a host other than this machine's and
# a server its CA did not sign.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && tail -n 40 "$work/log" | sed 's/^/server: /' >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"
loadgen="$(dirname "$tracker")/makiru-loadgen"
[ -x "$loadgen" ] || fail "no $loadgen"

"$tracker" game add --db "$db" --id 41 --secret-file secret.txt
start_server

run() { # options... -> the last line of standard output; each run has 60 s at most
  timeout 60 "$loadgen" --game 41 --secret-file secret.txt "$@" >run.out 2>run.err ||
    fail "makiru-loadgen $* ended with status $?: $(cat run.err)"
  tail -n 1 run.out
}

# Only this machine is loaded: another host is refused before anything is sent.
for other in "https://10.0.0.1:${url##*:}" "https://example.com/tracker" "http://127.0.0.1:1/tracker"; do
  status=0
  timeout 10 "$loadgen" --url "$other" --game 41 --secret-file secret.txt --ca-file ca.pem \
    --clients 1 --seconds 1 >refused.out 2>refused.err || status=$?
  [ "$status" = 2 ] && grep -q "refusing\|not an https" refused.err ||
    fail "$other: status $status, $(cat refused.err)"
done

# The server's certificate is checked: a CA that did not sign it gets no request through.
openssl req -x509 -newkey rsa:2048 -nodes -keyout other.key -out other.pem -days 2 \
  -subj /CN=OtherCA 2>/dev/null
result=$(run --url "$url" --ca-file other.pem --clients 2 --seconds 1 --endpoint initialize)
python3 - "$result" <<'PY' || fail "a server signed by another CA: $result"
import json, sys
r = json.loads(sys.argv[1])
assert r["errors"] > 0 and r["acknowledged"] == 0 and r["players"] == [], r
PY

result=$(run --url "$url" --ca-file ca.pem --clients 4 --seconds 1 --endpoint initialize)
python3 - "$result" <<'PY' || fail "handshakes: $result"
import json, sys
r = json.loads(sys.argv[1])
assert r["errors"] == 0 and r["acknowledged"] == r["requests"] > 4, r
assert len(set(r["players"])) == 4, r
PY

result=$(run --url "$url" --ca-file ca.pem --clients 16 --seconds 3 --endpoint session)
echo "session run: $result"
python3 - "$result" "$tracker" "$db" <<'PY' || fail "session run: $result"
import json, subprocess, sys
r = json.loads(sys.argv[1])
tracker, db = sys.argv[2], sys.argv[3]
assert r["errors"] == 0, r["error_samples"]
assert r["acknowledged"] > 0 and r["unresolved"] == 0, r
players = r["players"]
assert len(set(players)) == 16, players
held = {"session_seconds": 0, "session_records": 0, "session_keys_confirmed": 0,
        "duplicates_ignored": 0}
for player in players:
    report = json.loads(subprocess.run(
        [tracker, "report", "--db", db, "--game", "41", "--player", str(player)],
        check=True, capture_output=True, text=True, timeout=30).stdout)
    for name in held:
        held[name] += report[name]
said = {"session_seconds": r["session_seconds_acknowledged"],
        "session_records": r["acknowledged"], "session_keys_confirmed": r["keys_confirmed"],
        "duplicates_ignored": 0}
assert held == said, f"the server holds {held}, the load generator says {said}"
assert r["session_records_acknowledged"] == r["acknowledged"], r
assert r["per_endpoint"]["updateSessionData"]["requests"] == r["acknowledged"], r
PY

result=$(run --url "$url" --ca-file ca.pem --clients 8 --seconds 2 --endpoint progress)
python3 - "$result" "$tracker" "$db" <<'PY' || fail "progress run: $result"
import json, subprocess, sys
r = json.loads(sys.argv[1])
tracker, db = sys.argv[2], sys.argv[3]
assert r["errors"] == 0, r["error_samples"]
assert r["acknowledged"] > 0 and r["unresolved"] == 0 and len(set(r["players"])) == 8, r
count = seconds = duplicates = 0
for player in r["players"]:
    report = json.loads(subprocess.run(
        [tracker, "report", "--db", db, "--game", "41", "--player", str(player)],
        check=True, capture_output=True, text=True, timeout=30).stdout)
    count += sum(step["stepCount"] for step in report["progress"])
    seconds += sum(step["stepDuration"] for step in report["progress"])
    duplicates += report["duplicates_ignored"]
held = (count, seconds, duplicates)
said = (r["progress_step_count_acknowledged"], r["progress_seconds_acknowledged"], 0)
assert held == said, f"the server holds {held}, the load generator says {said}"
PY

stop_server
echo "PASS"
