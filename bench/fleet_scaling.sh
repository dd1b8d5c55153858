#!/usr/bin/env bash
# Three makiru-tracker processes on one PostgreSQL store behind HAProxy (dist/haproxy.cfg)
# against one, loaded by makiru-loadgen over 127.0.0.1 in one run.
#
#   bench/fleet_scaling.sh [BUILD_DIR]      (default: build)
#   CLIENTS=64 SECONDS_PER_RUN=10 RUNS=3 TRACKER_CORES=1 bench/fleet_scaling.sh
#
# Each tracker process is pinned to TRACKER_CORES cores of its own (the first ones), PostgreSQL,
# HAProxy and the load generator to the others, so that three processes have three times the
# cores of one. Prints, per run, the requests per second, p50 and p99 of one process alone (no
# balancer), one process behind HAProxy (the other two down) and three behind HAProxy, for
# handshakes and for session data with its confirmations; then the medians and the ratio of
# three to one behind HAProxy. PostgreSQL syncs its commits (PG_CLUSTER_OPTIONS="-c fsync=off"
# leaves the disk out of the figures).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
tracker=$build/makiru-tracker
loadgen=$build/makiru-loadgen
for program in "$tracker" "$loadgen"; do
  [ -x "$program" ] || { echo "no $program: build first (./dev build)" >&2; exit 2; }
done
command -v haproxy >/dev/null || { echo "needs haproxy (./dev deps)" >&2; exit 2; }
PG_CLUSTER_OPTIONS=${PG_CLUSTER_OPTIONS:--c fsync=on}
source "$root/tests/support/pg_cluster.bash"
clients=${CLIENTS:-64}
seconds=${SECONDS_PER_RUN:-10}
runs=${RUNS:-3}
per=${TRACKER_CORES:-1}
total=$(nproc)
[ "$total" -ge $((3 * per + 4)) ] || { echo "needs $((3 * per + 4)) cores or more" >&2; exit 2; }
rest_cpus="$((3 * per))-$((total - 1))"
[ "$(ulimit -n)" -ge 5000 ] || ulimit -n 5000

work=$(mktemp -d)
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  pg_cluster_stop "$work/pg" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=BenchCA 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile ext.cnf 2>/dev/null
cat server.pem server.key >balancer.pem
openssl rand -hex 16 >secret.txt

pg_cluster_start "$work/pg" >/dev/null
export PGPASSFILE
PGPASSFILE=$(pg_cluster_passfile "$work/pg")
pg_cluster_createdb "$work/pg" bench
store=$(pg_cluster_url "$work/pg" bench)
# PostgreSQL's processes move to the cores that are not the trackers'.
for pg in $(pgrep -f "port=$(cat "$work/pg/port")"); do taskset -a -p -c "$rest_cpus" "$pg" >/dev/null; done
"$tracker" game add --db "$store" --id 41 --secret-file secret.txt

ports=()
for n in 0 1 2; do
  taskset -c "$((n * per))-$((n * per + per - 1))" "$tracker" serve --db "$store" --cert server.pem \
    --key server.key --host 127.0.0.1 --port 0 --trusted-proxy 127.0.0.1 >"t$n.out" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do grep -q '^listening on ' "t$n.out" && break; sleep 0.1; done
  ports+=("$(sed -n 's/^listening on https:\/\/127\.0\.0\.1:\([0-9]*\)$/\1/p' "t$n.out")")
done
free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}
balancer() { # name, the three backends -> $lb (HAProxy running until the next call)
  [ -n "${lb_pid:-}" ] && kill -TERM "$lb_pid" && wait "$lb_pid" 2>/dev/null || true
  local port
  port=$(free_port)
  MAKIRU_FLEET_BIND=127.0.0.1:$port MAKIRU_FLEET_CERT=$work/balancer.pem MAKIRU_FLEET_CA=$work/ca.pem \
    MAKIRU_FLEET_NAME=localhost MAKIRU_TRACKER_1=$2 MAKIRU_TRACKER_2=$3 MAKIRU_TRACKER_3=$4 \
    taskset -c "$rest_cpus" haproxy -db -f "$root/dist/haproxy.cfg" >"$1.log" 2>&1 &
  lb_pid=$!
  pids+=($!)
  lb="https://127.0.0.1:$port"
  # Ready when it answers, and when what should be down is seen down.
  local down=$5
  for _ in $(seq 100); do
    [ "$(grep -c ' is DOWN' "$1.log")" -ge "$down" ] &&
      curl -sS --max-time 2 --cacert ca.pem -o /dev/null "$lb/health" 2>/dev/null && return 0
    sleep 0.1
  done
  echo "HAProxy ($1) not ready: $(cat "$1.log")" >&2
  exit 1
}
measure() { # url, endpoint -> "requests/s p50 p99 errors"
  taskset -c "$rest_cpus" "$loadgen" --url "$1/tracker" --game 41 --secret-file secret.txt \
    --ca-file ca.pem --clients "$clients" --seconds "$seconds" --endpoint "$2" | tail -n 1 |
    python3 -c 'import json, sys; r = json.load(sys.stdin); print("%.0f %.2f %.2f %d" % (r["requests_per_second"], r["p50_ms"], r["p99_ms"], r["errors"]))'
}

unused=127.0.0.1:$(free_port)
echo "$clients clients, $seconds s a run, $per core(s) per tracker; requests/s p50_ms p99_ms errors"
: >figures
for run in $(seq "$runs"); do
  for endpoint in initialize session; do
    line=$(measure "https://127.0.0.1:${ports[0]}" "$endpoint")
    echo "run $run $endpoint one-direct $line" | tee -a figures
    balancer one "127.0.0.1:${ports[0]}" "$unused" "$unused" 2
    line=$(measure "$lb" "$endpoint")
    echo "run $run $endpoint one-haproxy $line" | tee -a figures
    balancer three "127.0.0.1:${ports[0]}" "127.0.0.1:${ports[1]}" "127.0.0.1:${ports[2]}" 0
    line=$(measure "$lb" "$endpoint")
    echo "run $run $endpoint three-haproxy $line" | tee -a figures
  done
done
python3 - figures <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
for endpoint in ("initialize", "session"):
    median = {}
    for layout in ("one-direct", "one-haproxy", "three-haproxy"):
        picked = [r for r in rows if r[2] == endpoint and r[3] == layout]
        median[layout] = [statistics.median(float(r[i]) for r in picked) for i in (4, 5, 6)]
        print(f"{endpoint} {layout}: median {median[layout][0]:.0f} requests/s, "
              f"p50 {median[layout][1]:.2f} ms, p99 {median[layout][2]:.2f} ms")
    print(f"{endpoint}: three behind HAProxy / one behind HAProxy = "
          f"{median['three-haproxy'][0] / median['one-haproxy'][0]:.2f}x, "
          f"/ one alone = {median['three-haproxy'][0] / median['one-direct'][0]:.2f}x")
PY
