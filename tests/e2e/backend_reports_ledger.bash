# Shared by the reports' whole-program tests (sourced after backend_common.bash): what the game
# keeps in its save data about its reports, and the check that the server counted exactly what
# the game measured.
#
# "Measured" is the game's own account, saved in the same transaction as the measured values
# (tqMeasuredSessionSeconds, tqStoppedProgressSteps, tqStoppedProgressSeconds): a run killed
# with SIGKILL has measured what it saved before the kill; the rest died with it, as on a phone
# that is switched off. Nothing here is taken from the server's count.

# The reports' state in the save data of folder DIR, as one JSON object.
ledger() {
  python3 - "$work/$1/save.db" <<'PY'
import json, os, sqlite3, sys
# No save data yet: nothing measured.
kv = dict(sqlite3.connect(sys.argv[1]).execute("select key, value from kv")) \
    if os.path.exists(sys.argv[1]) else {}
def text(key, default=""):
    value = kv.get(key)
    return default if value is None else str(value)
def steps(key):
    return json.loads(text(key, "{}")).get("m_values", [])
records = json.loads(text("tqSentImpressionData", "{}")).get("impressionDataList", [])
waiting = steps("tqPlayerProgress") + steps("tqWaitingPlayerProgress")
print(json.dumps({
    "measured_seconds": int(text("tqMeasuredSessionSeconds", "0")),
    "stopped_steps": int(text("tqStoppedProgressSteps", "0")),
    "stopped_seconds": int(text("tqStoppedProgressSeconds", "0")),
    "unpacked_seconds": int(text("tqSessionDuration", "0")),
    "records": len(records),
    "record_seconds": sum(r["d"] for r in records),
    "unconfirmed_keys": len([k for k in text("tqUpdatedSessionDataKeys").split(",") if k]),
    "waiting_steps": sum(s["stepCount"] for s in waiting),
    "upload_id": text("tqProgressUploadId"),
    "conversion_data": text("tqConversionData"),
    "attribution_sent": text("tqIsAttributionUpdated", "0") == "1",
    "push_token_sent": text("tqIsPushTokenSent", "0") == "1",
    "advertising_id": text("tqAdvertisingId")}))
PY
}

# Checks that the game's account grew by exactly what the last run's summary ($line) says it
# measured; BEFORE is the ledger from before that run.
same_as_summary() {
  python3 - "$1" "$(ledger "$2")" "$line" <<'PY' || fail "run $runs: its account is not its summary: $line"
import json, sys
before, after, line = (json.loads(a) for a in sys.argv[1:4])
for figure, key in (("session_seconds_measured", "measured_seconds"),
                    ("progress_steps_stopped", "stopped_steps"),
                    ("progress_seconds_stopped", "stopped_seconds")):
    assert after[key] - before[key] == line[figure], (figure, before[key], after[key], line[figure])
PY
}

# The server's figures for the requests to ENDPOINT in server.log, as one JSON object.
server_figures() {
  python3 - "$work/server.log" "$1" <<'PY'
import json, re, sys
endpoint = sys.argv[2]
figures = {"requests": 0, "faulted": 0, "refused": 0, "counted": 0, "duplicates": 0}
for line in open(sys.argv[1], encoding="utf-8", errors="replace"):
    found = re.search(r" POST /tracker/" + endpoint + r" (\d+)(.*)$", line)
    if not found:
        continue
    status, note = int(found.group(1)), found.group(2)
    figures["requests"] += 1
    figures["faulted"] += "fault=" in note
    figures["refused"] += status >= 400 and "fault=" not in note
    for name, key in (("counted", "counted"), ("confirmed", "counted"), ("duplicates", "duplicates")):
        value = re.search(r"\b" + name + r"=(\d+)", note)
        if value:
            figures[key] += int(value.group(1))
print(json.dumps(figures))
PY
}

# How many requests to ENDPOINT the server answered with fault MODE ("500", "garbage",
# "delay:11").
faults_met() {
  grep -c " POST /tracker/$1 .*fault=$2\$" "$work/server.log" || true
}

# The exact check at the end: the server's counts for PLAYER equal the game's account in folder
# DIR, and the game's queues are empty. Prints the figures. A third word, "no-levels", says the
# runs bought no Count upgrade, so that only the game's start reached the server.
exact_totals() {
  local dir=$1 player=$2 levels=${3:-levels} report
  report=$("$tracker" report --db "$db" --game 7 --player "$player") || fail "report"
  python3 - "$report" "$(ledger "$dir")" "$(server_figures updateSessionData)" \
    "$(server_figures updateSessionDataSuccess)" "$(server_figures updatePlayerProgress)" \
    "$levels" <<'PY' ||
import json, sys
report, game, sessions, confirmations, uploads = (json.loads(a) for a in sys.argv[1:6])
levels_expected = sys.argv[6] != "no-levels"
progress_steps = sum(p["stepCount"] for p in report["progress"])
progress_seconds = sum(p["stepDuration"] for p in report["progress"])
print(f"session records: {sessions['counted'] + sessions['duplicates']} sent in "
      f"{sessions['requests']} requests, {sessions['duplicates']} resent and recognised, "
      f"{sessions['faulted']} requests faulted, {sessions['refused']} refused; counted "
      f"{report['session_records']} records, {report['session_seconds']} s; measured "
      f"{game['measured_seconds']} s")
print(f"confirmations: {confirmations['requests']} requests, {confirmations['faulted']} faulted, "
      f"{report['session_keys_confirmed']} keys confirmed, {confirmations['duplicates']} again")
print(f"progress uploads: {uploads['requests']} requests, {uploads['faulted']} faulted, "
      f"{uploads['refused']} refused, {uploads['duplicates']} steps resent and recognised; "
      f"counted {progress_steps} steps, {progress_seconds} s; stopped {game['stopped_steps']} "
      f"steps, {game['stopped_seconds']} s")
print(f"resent reports recognised in all: {report['duplicates_ignored']}")
left = {k: game[k] for k in ("unpacked_seconds", "records", "unconfirmed_keys", "waiting_steps")}
assert not any(left.values()) and not game["upload_id"], f"the game's queues are not empty: {left}"
assert report["session_seconds"] == game["measured_seconds"], "play time lost or counted twice"
assert report["session_keys_confirmed"] == report["session_records"], "records not confirmed"
assert progress_steps == game["stopped_steps"], "progress steps lost or counted twice"
assert progress_seconds == game["stopped_seconds"], "progress time lost or counted twice"
assert sessions["refused"] == 0 and uploads["refused"] == 0, "reports refused"
# Every step is the game's start or a progress level, L001 on without a gap, each stopped as
# succeeded (status 1): the game fails no level.
level_steps = [p["stepName"] for p in report["progress"] if p["stepName"] != "GameStart"]
assert bool(level_steps) == levels_expected, f"progress levels at the server: {level_steps}"
assert level_steps == ["L%03d" % n for n in range(1, len(level_steps) + 1)], level_steps
assert all(p["status"] == 1 for p in report["progress"]), "a step not stopped as succeeded"
PY
    fail "totals: $report"
  totals_report=$report
}
