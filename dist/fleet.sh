#!/usr/bin/env bash
# The production layout on this machine, in the foreground until Ctrl-C: a PostgreSQL 15
# cluster of its own, three `makiru-tracker serve` processes on it and HAProxy in front of them
# (dist/haproxy.cfg), all on 127.0.0.1.
#
#   dist/fleet.sh [DIR]      (./dev fleet builds first, then runs this)
#
# DIR (default ~/.local/share/makiru/fleet) keeps what is made once: a CA and a certificate for
# 127.0.0.1 and localhost, game 1's secret key, and the game's deployment settings
# DIR/backend.json. The store is made new at every start, with game 1 in it, and goes with the
# cluster when the fleet stops. MAKIRU_FLEET_PORT (default 8443) is the balancer's port;
# MAKIRU_BUILD (default build/) holds makiru-tracker.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-${XDG_DATA_HOME:-$HOME/.local/share}/makiru/fleet}
port=${MAKIRU_FLEET_PORT:-8443}
tracker=${MAKIRU_BUILD:-$root/build}/makiru-tracker
source "$root/tests/support/pg_cluster.bash"
[ -x "$tracker" ] || { echo "fleet: no $tracker (run ./dev build)" >&2; exit 1; }
command -v haproxy >/dev/null || { echo "fleet: no haproxy (./dev deps installs it)" >&2; exit 1; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
cd "$dir"
if [ ! -f server.pem ]; then
  openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 365 \
    -subj /CN=MakiruFleetCA 2>/dev/null
  openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=localhost 2>/dev/null
  printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >ext.cnf
  openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem \
    -days 365 -extfile ext.cnf 2>/dev/null
  (umask 077 && cat server.pem server.key >balancer.pem)
  chmod 600 ca.key server.key
fi
[ -f game.secret ] || (umask 077 && openssl rand -hex 16 >game.secret)
printf '{"base_url": "https://127.0.0.1:%s/tracker", "game_id": 1, "secret_key_file": "game.secret", "ca_file": "ca.pem"}\n' \
  "$port" >backend.json

pids=()
stop() {
  local pid
  for pid in "${pids[@]}"; do kill -TERM "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pg_cluster_stop "$dir/pg"
}
trap stop EXIT
trap 'exit 0' INT TERM

# A cluster left by a fleet that was killed goes first.
pg_cluster_stop "$dir/pg"
pg_cluster_start "$dir/pg"
export PGPASSFILE
PGPASSFILE=$(pg_cluster_passfile "$dir/pg")
pg_cluster_createdb "$dir/pg" tracker
store=$(pg_cluster_url "$dir/pg" tracker)
"$tracker" game add --db "$store" --id 1 --secret-file game.secret
"$tracker" game set --db "$store" --id 1 --game-settings '{"trackProgress":true}'

backends=()
for n in 1 2 3; do
  "$tracker" serve --db "$store" --cert server.pem --key server.key --host 127.0.0.1 --port 0 \
    --trusted-proxy 127.0.0.1 >"tracker-$n.out" 2>"tracker-$n.log" &
  pids+=($!)
  for _ in $(seq 300); do
    grep -q '^listening on ' "tracker-$n.out" && break
    kill -0 "${pids[-1]}" 2>/dev/null || { cat "tracker-$n.log" >&2; exit 1; }
    sleep 0.1
  done
  backends+=("$(sed -n 's|^listening on https://\(127\.0\.0\.1:[0-9]*\)$|\1|p' "tracker-$n.out")")
  [ -n "${backends[-1]}" ] || { echo "fleet: tracker $n did not start" >&2; exit 1; }
done

MAKIRU_FLEET_BIND=127.0.0.1:$port MAKIRU_FLEET_CERT=$dir/balancer.pem MAKIRU_FLEET_CA=$dir/ca.pem \
  MAKIRU_FLEET_NAME=localhost MAKIRU_TRACKER_1=${backends[0]} MAKIRU_TRACKER_2=${backends[1]} \
  MAKIRU_TRACKER_3=${backends[2]} haproxy -db -f "$root/dist/haproxy.cfg" 2>"$dir/haproxy.log" &
pids+=($!)
for _ in $(seq 100); do
  [ "$(curl -sS --max-time 2 --cacert ca.pem -o /dev/null -w '%{http_code}' \
    "https://127.0.0.1:$port/health" 2>/dev/null)" = 200 ] && break
  kill -0 "${pids[-1]}" 2>/dev/null || { cat "$dir/haproxy.log" >&2; exit 1; }
  sleep 0.1
done
echo "fleet: https://127.0.0.1:$port/tracker and /console/ through HAProxy, trackers on ${backends[*]}, store $store" >&2
echo "fleet: logs in $dir (tracker-N.log, haproxy.log); the game: build/makiru --backend-config $dir/backend.json" >&2
echo "fleet: Ctrl-C stops it all" >&2
wait "${pids[@]}"
