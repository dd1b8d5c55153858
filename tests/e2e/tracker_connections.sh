#!/usr/bin/env bash
# How the reference server holds many connections: /health answers without a secret while the
# store answers and 503 once its file is gone; 1,000 kept-alive installations at rest between
# requests all get their answers, and every record acknowledged is in the store once; answers
# held by a delay fault hold no thread, so more of them than the server has workers leave other
# requests answered at once, and all go out at the stop. Bounded in time, 127.0.0.1 only.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && tail -n 40 "$work/log" | sed 's/^/server: /' >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"
loadgen="$(dirname "$tracker")/makiru-loadgen"
[ -x "$loadgen" ] || fail "no $loadgen"
# A thousand connections, each a descriptor of the server and of the load generator.
[ "$(ulimit -n)" -ge 2500 ] || ulimit -n 2500 2>/dev/null || { echo "needs 2500 open files"; exit 77; }

"$tracker" game add --db "$db" --id 41 --secret-file secret.txt
start_server
health="${url%/tracker}/health"

# The health check: no secret asked, nothing told but the status.
body=$(curl -sS --max-time 10 --cacert ca.pem -w ' %{http_code}' "$health")
[ "$body" = '{"status":"ok"} 200' ] || fail "health: $body"
mv "$db" "$db.away"
body=$(curl -sS --max-time 10 --cacert ca.pem -w ' %{http_code}' "$health")
[[ "$body" == *' 503' ]] || fail "health with the store's file gone: $body"
if [[ "$body" == *"$db"* ]]; then fail "the health check told the store's path: $body"; fi
mv "$db.away" "$db"
body=$(curl -sS --max-time 10 --cacert ca.pem -w ' %{http_code}' "$health")
[ "$body" = '{"status":"ok"} 200' ] || fail "health with the file back: $body"

# 1,000 installations, each resting 1 s between requests on its open connection.
timeout 120 "$loadgen" --url "$url" --game 41 --secret-file secret.txt --ca-file ca.pem \
  --clients 1000 --pause-ms 1000 --seconds 8 --endpoint session >many.out 2>many.err ||
  fail "makiru-loadgen ended with status $?: $(cat many.err)"
result=$(tail -n 1 many.out)
records=$(sqlite3 "$db" "SELECT count(*) FROM session_records")
python3 - "$result" "$records" <<'PY' || fail "1,000 clients: $result"
import json, sys
r, records = json.loads(sys.argv[1]), int(sys.argv[2])
assert r["errors"] == 0, r["error_samples"]
assert len(set(r["players"])) == 1000, len(set(r["players"]))
assert r["unresolved"] == 0 and r["acknowledged"] >= 1000, r
assert records == r["acknowledged"], f"the store holds {records} records, {r['acknowledged']} were acknowledged"
PY

# Forty answers held by a delay fault, more than the server's workers, and meanwhile the
# health check and another endpoint are answered at once.
"$tracker" fault set --db "$db" --mode delay:60 --endpoint initialize
held=()
for i in $(seq 40); do
  curl -sS --max-time 40 --cacert ca.pem -o "held.$i" -d "$(hello "device-held-$i" PC)" "$url/initialize" 2>/dev/null &
  held+=($!)
done
for _ in $(seq 200); do
  [ "$(sqlite3 "$db" "SELECT count(*) FROM players WHERE device_id LIKE 'device-held-%'")" = 40 ] && break
  sleep 0.1
done
[ "$(sqlite3 "$db" "SELECT count(*) FROM players WHERE device_id LIKE 'device-held-%'")" = 40 ] ||
  fail "the held handshakes were not all taken"
start=$(date +%s%N)
body=$(curl -sS --max-time 5 --cacert ca.pem -w ' %{http_code}' "$health") || fail "health beside held answers"
answer=$(post updatePlayerPushAttributes "$common&playerId=1&pushToken=t")
took=$((($(date +%s%N) - start) / 1000000))
[ "$body" = '{"status":"ok"} 200' ] && [ "$(cat status)" = 200 ] || fail "beside held answers: $body, $(cat status) $answer"
[ "$took" -lt 3000 ] || fail "requests beside 40 held answers took $took ms"
stop_server
for pid in "${held[@]}"; do wait "$pid" || true; done
sent=$(grep -l '"ServerReturnCode":0' held.* | wc -l)
[ "$sent" = 40 ] || fail "$sent of 40 held answers were sent at the stop"
echo "tracker connections: $(python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print("1000 clients, %d requests, p99 %.1f ms" % (r["requests"], r["p99_ms"]))' "$result"), held answers beside requests in $took ms"
