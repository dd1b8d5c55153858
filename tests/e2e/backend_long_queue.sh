#!/usr/bin/env bash
# A long queue of session records: a game of more than four hours of simulated play whose
# handshake succeeds but whose session reports are answered with something that is no JSON
# the whole time (a captive portal: the client backs off, so the outage costs few requests),
# so that a record of 30 s is queued every 30 s of play, 500 and more in the save data; then one
# run with the server healthy, which goes to the background and stays there until its reports
# are taken. The queue goes in parts that the server reads (its form limit is 8 KB), each part
# counted once: the play time at the server is exactly what the game measured and stored, and
# the game's queues are empty.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/backend_common.bash"
source "$here/backend_reports_ledger.bash"
python3 -c 'import sqlite3' || { echo "needs python3's sqlite3"; exit 77; }
fault() { "$tracker" fault set --db "$db" "$@" >/dev/null || fail "fault set $*"; }

serve
settings "$url"
# 15,030 s at 5 frames a second: the reports follow the game's clock, not its frame rate.
fault --mode garbage --endpoint updateSessionData
before=$(ledger g)
play 15030 g --fps 5
player=$(field "$line" player_id)
[ "$player" != "0" ] && [ "$(field "$line" backend_status)" = "Initialized" ] || fail "no handshake: $line"
same_as_summary "$before" g
queued=$(ledger g)
python3 - "$queued" <<'PY' || fail "the outage queued too few records: $queued"
import json, sys
game = json.loads(sys.argv[1])
print(f"queued during the outage: {game['records']} records, {game['record_seconds']} s")
assert game["records"] >= 500, game
PY
[ "$(server_figures updateSessionData | python3 -c 'import json,sys; print(json.load(sys.stdin)["counted"])')" = 0 ] ||
  fail "records were counted during the outage"
outage_requests=$(grep -c ' POST /tracker/updateSessionData ' server.log || true)

fault --mode none
before=$(ledger g)
play 40 g --fps 5 --background-at 20
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "last run: $line"
same_as_summary "$before" g
exact_totals g "$player" no-levels
# The parts: the requests after the outage that carried records, and how many each carried.
python3 - "$work/server.log" "$outage_requests" "$(field "$queued" records)" <<'PY' || fail "parts"
import re, sys
lines = [l for l in open(sys.argv[1], encoding="utf-8", errors="replace")
         if " POST /tracker/updateSessionData " in l][int(sys.argv[2]):]
parts = [int(re.search(r"\bcounted=(\d+)", l).group(1)) + int(re.search(r"\bduplicates=(\d+)", l).group(1))
         for l in lines]
statuses = {re.search(r"updateSessionData (\d+)", l).group(1) for l in lines}
print(f"after the outage: {sum(parts)} records in {len(parts)} requests, "
      f"at most {max(parts)} a request; statuses {sorted(statuses)}")
assert statuses == {"200"}, statuses
assert sum(parts) >= int(sys.argv[3]), "the queue was not sent"
assert max(parts) < int(sys.argv[3]) and len(parts) >= 5, "the queue went in one request"
PY
secret_nowhere
