#!/usr/bin/env bash
# makiru-tracker on a PostgreSQL store that goes away and comes back: while the database is
# down every report is answered as a failure of the store (HTTP 500, "ServerReturnCode" -1, so
# the client sends it again) and nothing is counted; once it is back the same server process
# answers again by itself, and the reports sent again are counted once.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && tail -n 40 "$work/log" | sed 's/^/server: /' >&2
  exit 1
}
MAKIRU_TRACKER_STORE=postgresql
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"
esc() { python3 -c 'import sys, urllib.parse; print(urllib.parse.quote(sys.argv[1], safe=""))' "$1"; }

"$tracker" game add --db "$db" --id 41 --secret-file secret.txt
start_server
player=$(field "$(post initialize "$(hello device-a PC)")" playerId)
[[ "$player" =~ ^[1-9][0-9]*$ ]] || fail "no player"
of() { echo "$common&playerId=$player&$1"; }
sessions=$(esc "{\"impressionDataList\":[{\"k\":\"${player}_100\",\"d\":30,\"i\":\"{}\"}]}")

pg_cluster_pause "$work/pg"
for request in "initialize|$(hello device-b PC)" "updateSessionData|$(of "sessionData=$sessions")"; do
  answer=$(post "${request%%|*}" "${request#*|}")
  [ "$(cat status)" = 500 ] && [ "$(field "$answer" ServerReturnCode)" = -1 ] ||
    fail "${request%%|*} while the database is away: $(cat status) $answer"
done
grep -q "store: " log || fail "no log line names the store's failure"

pg_cluster_resume "$work/pg"
answer=$(post updateSessionData "$(of "sessionData=$sessions")")
[ "$(cat status)" = 200 ] && [ "$(field "$answer" counted)" = 1 ] || fail "once back: $answer"
answer=$(post updateSessionData "$(of "sessionData=$sessions")")
[ "$(field "$answer" counted)" = 0 ] || fail "a resend counted again: $answer"
# A restart between two requests costs neither of them.
pg_cluster_restart "$work/pg"
for device in device-b device-c; do
  [ "$(field "$(post initialize "$(hello "$device" PC)")" playerId)" != "<none>" ] ||
    fail "no handshake after a restart: $(cat status) $(cat body)"
done
stop_server

report=$("$tracker" report --db "$db" --game 41 --player "$player")
[ "$(field "$report" session_seconds)" = 30 ] || fail "report: $report"
echo "tracker on PostgreSQL: answered 500 while it was away, reconnected by itself"
