#!/usr/bin/env bash
# The fault matrix of the reports: an autoplay game of more than 30 simulated minutes, in runs
# on one data folder, while makiru-tracker on 127.0.0.1 is in turn healthy, answering 500,
# stopped, answering after the client's time-out (the request stored, the answer lost),
# answering something that is not JSON, and killed with SIGKILL together with the game. At the
# end, with the server healthy: the play time and the progress steps the game measured are at
# the server or still waiting in the game's store, none counted twice.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
game=""
trap '{ [ -n "$game" ] && kill -KILL "$game" 2>/dev/null; } || true; cleanup' EXIT
command -v sqlite3 >/dev/null || python3 -c 'import sqlite3' || { echo "needs sqlite3"; exit 77; }

measured=0 steps=0 step_seconds=0 simulated=0
# Adds the figures of the last run's summary line.
count_run() {
  measured=$((measured + $(field "$line" session_seconds_measured)))
  steps=$((steps + $(field "$line" progress_steps_stopped)))
  step_seconds=$((step_seconds + $(field "$line" progress_seconds_stopped)))
  simulated=$((simulated + $1))
}
fault() { "$tracker" fault set --db "$db" "$@" >/dev/null || fail "fault set $*"; }
# The values the reports keep waiting in the game's store, as one JSON object.
pending() {
  python3 - "$work/g/save.db" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
kv = {k: v for k, v in db.execute("select key, value from kv")}
def dictionary(key):
    try:
        return json.loads(kv.get(key) or "{}").get("m_values", [])
    except ValueError:
        return []
records = json.loads(kv.get("tqSentImpressionData") or "{}").get("impressionDataList", [])
steps = dictionary("tqPlayerProgress") + dictionary("tqWaitingPlayerProgress")
print(json.dumps({
    "seconds": int(kv.get("tqSessionDuration") or 0) + sum(r["d"] for r in records),
    "records": len(records),
    "keys": len([k for k in (kv.get("tqUpdatedSessionDataKeys") or "").split(",") if k]),
    "steps": sum(s["stepCount"] for s in steps),
    "step_seconds": sum(s["stepDuration"] for s in steps)}))
PY
}

serve
settings "$url"
play 400 g --autoplay
count_run 400
player=$(field "$line" player_id)
[ "$player" != "0" ] || fail "no handshake: $line"

fault --mode 500 --endpoint updateSessionData --count 4
play 300 g --autoplay
count_run 300
fault --mode none

stop_server
play 300 g --autoplay
count_run 300
[ "$(field "$line" backend_status)" = "Failed" ] || fail "server down: $line"

serve
settings "$url"
# Answers 11 s late: past the client's time-out, after the server has stored the report.
fault --mode delay:11 --endpoint updateSessionData --count 2
play 300 g --autoplay
count_run 300
fault --mode delay:31 --endpoint updatePlayerProgress --count 1
play 300 g --autoplay
count_run 300
fault --mode garbage --endpoint updatePlayerProgress --count 3
play 300 g --autoplay
count_run 300
fault --mode none

# The game and the server die together in the middle of a run; what the game measured since
# its last save is lost with it, as on a phone that is switched off.
"$makiru" --headless --seconds 100000 --fps 30 --autoplay --data-dir "$work/g" \
  --backend-config settings.json >killed.out 2>&1 &
game=$!
sleep 2
kill -KILL "$game" "$server" 2>/dev/null || true
wait "$game" 2>/dev/null || true
wait "$server" 2>/dev/null || true
server=""
serve
settings "$url"

play 300 g --autoplay
count_run 300
play 30 g --autoplay
count_run 30

report=$("$tracker" report --db "$db" --game 7 --player "$player") || fail "report"
left=$(pending)
python3 - "$report" "$left" "$measured" "$steps" "$step_seconds" "$simulated" <<'PY' || fail "totals"
import json, sys
report, left = json.loads(sys.argv[1]), json.loads(sys.argv[2])
measured, steps, step_seconds, simulated = map(int, sys.argv[3:7])
counted = report["session_seconds"] + left["seconds"]
progress_steps = sum(p["stepCount"] for p in report["progress"]) + left["steps"]
progress_seconds = sum(p["stepDuration"] for p in report["progress"]) + left["step_seconds"]
print(f"simulated {simulated} s in the summarised runs, measured {measured} s; "
      f"server counted {report['session_seconds']} s in {report['session_records']} records, "
      f"{left['seconds']} s in {left['records']} records waiting in the store, "
      f"{report['duplicates_ignored']} resent reports recognised")
print(f"progress: {steps} steps ({step_seconds} s) stopped in the summarised runs; server "
      f"{progress_steps - left['steps']} steps, {left['steps']} waiting")
# The killed run measured some time of its own that no summary shows: the totals may exceed
# the summarised runs' figures by what it managed to store, never fall short of them.
assert simulated >= 1800, "at least 30 minutes of play"
assert counted >= measured, f"play time lost: {counted} < {measured}"
assert progress_steps >= steps, f"progress steps lost: {progress_steps} < {steps}"
assert progress_seconds >= step_seconds, "progress time lost"
assert report["duplicates_ignored"] > 0, "the faults made no resend"
PY
