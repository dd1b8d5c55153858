# Shared by the whole-program tests of makiru-tracker (sourced, not a test of its own): a CA
# and a server certificate for 127.0.0.1 made in $work, a game with a random secret key, the
# server started on a free port, and curl posts to it. Needs $1 (the game binary, beside which
# the tracker is built) and a fail function. The store ($db) is an SQLite file, or with
# MAKIRU_TRACKER_STORE=postgresql a database of a PostgreSQL cluster of the test's own.

tracker="$(cd "$(dirname "$1")" && pwd)/makiru-tracker"
command -v openssl >/dev/null && command -v curl >/dev/null || { echo "needs openssl and curl"; exit 77; }
work=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill -KILL "$server" 2>/dev/null || true
  [ "${MAKIRU_TRACKER_STORE:-}" = postgresql ] && pg_cluster_stop "$work/pg"
  rm -rf "$work"
}
trap cleanup EXIT
field() { python3 -c 'import json,sys; v=json.loads(sys.argv[1]).get(sys.argv[2]); print("<none>" if v is None else v)' "$1" "$2"; }

cd "$work"
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=MakiruTestCA 2>/dev/null
openssl req -newkey rsa:2048 -nodes -keyout server.key -out server.csr -subj /CN=127.0.0.1 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\n' >ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem -days 2 \
  -extfile ext.cnf 2>/dev/null
secret="k3y-$(openssl rand -hex 12)"
printf '%s\n' "$secret" >secret.txt
db="$work/tracker.db"
if [ "${MAKIRU_TRACKER_STORE:-}" = postgresql ]; then
  source "$(dirname "${BASH_SOURCE[0]}")/../support/pg_cluster.bash"
  pg_cluster_start "$work/pg" || fail "PostgreSQL did not start"
  pg_cluster_createdb "$work/pg" tracker || fail "no database made"
  export PGPASSFILE="$work/pg/pgpass"
  db=$(pg_cluster_url "$work/pg" tracker)
fi
common="clientApiVersion=1.2&secretKey=$secret&gameId=41"

start_server() { # sets $server and $url
  "$tracker" serve --db "$db" --cert server.pem --key server.key --host 127.0.0.1 --port 0 \
    >out 2>log &
  server=$!
  # Up to 30 s: a sanitized server on a loaded two-core machine takes seconds to start.
  for _ in $(seq 300); do
    grep -q '^listening on ' out && break
    kill -0 "$server" 2>/dev/null || fail "the server ended at start"
    sleep 0.1
  done
  local first
  first=$(head -n 1 out)
  [[ "$first" =~ ^listening\ on\ https://127\.0\.0\.1:([0-9]+)$ ]] || fail "first line: $first"
  url="https://127.0.0.1:${BASH_REMATCH[1]}/tracker"
}

# Another server, on store DB, writing out-NAME and log-NAME: its process in $started_pid, its
# address (https://127.0.0.1:PORT, without /tracker) in $started_url.
start_on() { # db, name
  "$tracker" serve --db "$1" --cert server.pem --key server.key --host 127.0.0.1 --port 0 \
    >"out-$2" 2>"log-$2" &
  started_pid=$!
  for _ in $(seq 300); do
    grep -q '^listening on ' "out-$2" && break
    kill -0 "$started_pid" 2>/dev/null || fail "server $2 ended at start"
    sleep 0.1
  done
  local first
  first=$(head -n 1 "out-$2")
  [[ "$first" =~ ^listening\ on\ (https://127\.0\.0\.1:[0-9]+)$ ]] || fail "server $2: $first"
  started_url="${BASH_REMATCH[1]}"
}

stop_server() { # SIGTERM, then a bounded wait for a clean exit
  kill -TERM "$server"
  for _ in $(seq 150); do kill -0 "$server" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$server" 2>/dev/null && fail "the server did not stop within 15 s of SIGTERM"
  local status=0
  wait "$server" || status=$?
  server=""
  [ "$status" = 0 ] || fail "exit status $status after SIGTERM"
}

post() { # endpoint, form -> body; the HTTP status in $work/status
  curl -sS --max-time 10 --cacert ca.pem -o body -w '%{http_code}' -d "$2" "$url/$1" >status || true
  cat body 2>/dev/null || true
}

hello() { # device id, model
  echo "$common&platform=2&environment=3&deviceId=$1&userAge=0&lang=English&deviceModel=$2&deviceOs=Linux%206.1&clientVersion=1.4"
}
