#!/usr/bin/env bash
# The tracker's speed beside an anchor, in one run: a minimal cpp-httplib HTTPS server answering
# fixed JSON (anchor_server) and one makiru-tracker on SQLite, each pinned to the same cores,
# loaded by makiru-loadgen from the other cores over 127.0.0.1.
#
#   bench/server_goals.sh [BUILD_DIR]      (default: build)
#   CORES=4 RUNS=3 SECONDS_PER_RUN=10 CLIENTS_AT_ONCE="1000 2000" bench/server_goals.sh
#
# Prints, for each run, the requests per second and the CPU per request (user + system time of
# the server process from /proc/PID/stat, over the requests) of each server with 64 clients
# sending handshakes and session data, then the medians, their ratios and the spread; the
# handshake round trip of one kept-alive client; and for each count of clients at once (they
# arrive 200 a second, then each rests 1 s between requests on its open connection), the
# tracker's p99 and errors. The store
# is a file in $TMPDIR (or /tmp): a real disk, since each commit waits for its sync.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
tracker=$build/makiru-tracker
loadgen=$build/makiru-loadgen
anchor=$build/bench/anchor_server
for program in "$tracker" "$loadgen" "$anchor"; do
  [ -x "$program" ] || { echo "no $program: build first (./dev build)" >&2; exit 2; }
done
cores=${CORES:-4}
runs=${RUNS:-3}
seconds=${SECONDS_PER_RUN:-10}
at_once=${CLIENTS_AT_ONCE:-"1000 2000"}
total=$(nproc)
[ "$total" -gt "$cores" ] || { echo "needs more than $cores cores" >&2; exit 2; }
server_cpus="0-$((cores - 1))"
client_cpus="$cores-$((total - 1))"
[ "$(ulimit -n)" -ge 5000 ] || ulimit -n 5000

work=$(mktemp -d)
pid=""
cleanup() {
  [ -n "$pid" ] && kill -KILL "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=BenchCA 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' >ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile ext.cnf 2>/dev/null
openssl rand -hex 16 >secret.txt
"$tracker" game add --db tracker.db --id 41 --secret-file secret.txt

start() { # name, command... -> $pid, $port
  local name=$1
  shift
  taskset -c "$server_cpus" "$@" >"$name.out" 2>"$name.log" &
  pid=$!
  for _ in $(seq 100); do
    grep -q '^listening on ' "$name.out" && break
    sleep 0.1
  done
  port=$(sed -n 's/^listening on https:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "$name.out")
  [ -n "$port" ] || { echo "$name did not start: $(cat "$name.log")" >&2; exit 1; }
}
stop() {
  kill -TERM "$pid"
  wait "$pid" || true
  pid=""
}
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
load() { # clients, seconds, endpoint, pause ms, ramp ms -> the load generator's JSON
  taskset -c "$client_cpus" "$loadgen" --url "https://127.0.0.1:$port/tracker" --game 41 \
    --secret-file secret.txt --ca-file ca.pem --clients "$1" --seconds "$2" --endpoint "$3" \
    --pause-ms "$4" --ramp-ms "${5:-0}" | tail -n 1
}
measure() { # name -> "name requests/s cpu-µs-per-request p99-ms errors"
  local before after json
  before=$(ticks "$pid")
  json=$(load 64 "$seconds" session 0)
  after=$(ticks "$pid")
  python3 - "$1" "$json" "$before" "$after" "$(getconf CLK_TCK)" <<'PY'
import json, sys
name, r, before, after, hz = sys.argv[1], json.loads(sys.argv[2]), *map(float, sys.argv[3:])
cpu_us = (after - before) / hz * 1e6 / max(r["requests"], 1)
print("%s %.0f %.1f %.2f %d" % (name, r["requests_per_second"], cpu_us, r["p99_ms"], r["errors"]))
if r["errors"]:
    print("  %s errors: %s" % (name, r["error_samples"][:2]), file=sys.stderr)
PY
  if [ -n "$(grep -v ' 200 ' "$1.log" | grep -v 'makiru-tracker:' | head -n 3)" ]; then
    grep -v ' 200 ' "$1.log" | head -n 3 | sed "s/^/  $1 log: /" >&2
  fi
}

echo "server cores $server_cpus, load generator cores $client_cpus, $seconds s per run"
echo "run server requests/s cpu_us/request p99_ms errors"
: >runs.txt
for run in $(seq "$runs"); do
  start anchor "$anchor" server.pem server.key
  line=$(measure anchor)
  stop
  echo "$run $line" | tee -a runs.txt
  start tracker "$tracker" serve --db tracker.db --cert server.pem --key server.key --port 0
  line=$(measure tracker)
  stop
  echo "$run $line" | tee -a runs.txt
done
python3 - runs.txt <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def figures(name, column):
    return [float(r[column]) for r in rows if r[1] == name]
for column, what in ((2, "requests/s"), (3, "cpu us/request")):
    a, t = figures("anchor", column), figures("tracker", column)
    ma, mt = statistics.median(a), statistics.median(t)
    print("%-15s anchor %.1f (%.1f-%.1f)  tracker %.1f (%.1f-%.1f)  tracker/anchor %.2f (%.2f-%.2f)"
          % (what, ma, min(a), max(a), mt, min(t), max(t), mt / ma,
             min(x / y for x, y in zip(t, a)), max(x / y for x, y in zip(t, a))))
PY

start tracker "$tracker" serve --db tracker.db --cert server.pem --key server.key --port 0
json=$(load 1 5 initialize 0)
python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print("handshake round trip, one kept-alive client: p50 %.3f ms, p99 %.3f ms, %d requests" % (r["p50_ms"], r["p99_ms"], r["requests"]))' "$json"
for clients in $at_once; do
  # They arrive 200 a second (each a TLS handshake), then all stay, 10 s more.
  ramp=$((clients * 5))
  json=$(load "$clients" $((ramp / 1000 + 10)) session 1000 "$ramp")
  python3 -c 'import json,sys; r=json.loads(sys.argv[1]); print("%d clients at once (1 s rest, arriving over %.1f s): p50 %.2f ms, p99 %.2f ms, p999 %.2f ms, %.0f requests/s, %d errors" % (r["clients"], r["ramp_ms"] / 1000, r["p50_ms"], r["p99_ms"], r["p999_ms"], r["requests_per_second"], r["errors"]))' "$json"
done
stop
