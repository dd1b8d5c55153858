#!/usr/bin/env bash
# Two makiru-tracker processes on one store receive the same report at the same moment, 1,000
# times over (race_same_report.py): the first handshake of a device, a resent session record
# with a new one, its confirmation and a progress batch with its upload id. Each is counted
# once, in the answers and in the store: on an SQLite file shared by the two processes, and on a
# PostgreSQL database of a cluster of the test's own.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/log-*; do [ -f "$log" ] && tail -n 20 "$log" | sed "s|^|$(basename "$log"): |" >&2; done
  exit 1
}
driver="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/race_same_report.py"
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"
source "$(dirname "$driver")/../support/pg_cluster.bash"
rounds=${MAKIRU_RACE_ROUNDS:-1000}
pids=()
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; pg_cluster_stop "$work/race-pg" 2>/dev/null || true; cleanup' EXIT

# The race on store DB, then the player's read-out against what the driver says it must be.
race_on() { # db, name
  local db=$1 name=$2 a b expected
  "$tracker" game add --db "$db" --id 41 --secret-file secret.txt >/dev/null || fail "$name: game add"
  start_on "$db" "$name-a"
  pids+=("$started_pid")
  a=$started_url/tracker
  start_on "$db" "$name-b"
  pids+=("$started_pid")
  b=$started_url/tracker
  expected=$(timeout 600 python3 "$driver" "$a" "$b" ca.pem 41 secret.txt "$rounds") ||
    fail "$name: the race: $expected"
  local player
  player=$(field "$expected" player)
  "$tracker" report --db "$db" --game 41 --player "$player" >report.json || fail "$name: report"
  python3 - "$expected" report.json <<'PY' || fail "$name: the store holds $(cat report.json)"
import json, sys
expected = json.loads(sys.argv[1])
report = json.load(open(sys.argv[2]))
held = {name: report[name] for name in
        ("session_records", "session_seconds", "session_keys_confirmed", "duplicates_ignored")}
held["progress"] = sorted(report["progress"], key=lambda step: (step["stepName"], step["status"]))
want = {name: expected[name] for name in held}
assert held == want, f"held {held}, expected {want}"
PY
  echo "$name: $rounds rounds on two processes, each report counted once"
}

race_on "$work/race.db" sqlite
pg_cluster_start "$work/race-pg" || fail "PostgreSQL did not start"
export PGPASSFILE="$work/race-pg/pgpass"
pg_cluster_createdb "$work/race-pg" race || fail "createdb"
race_on "$(pg_cluster_url "$work/race-pg" race)" postgresql
echo "PASS"
