# A throw-away PostgreSQL 15 cluster for tests: made by initdb in a folder of its own, run by
# pg_ctl as an unprivileged user, listening on 127.0.0.1 only (no Unix socket) on a port of its
# own, with password logins (scram-sha-256) for one superuser whose password is made at random
# when the cluster is made. Clients are given the password by a PGPASSFILE, never on a command
# line or in a URL.
#
# As a library (sourced):
#   source tests/support/pg_cluster.bash
#   pg_cluster_start "$work/pg"          # makes and starts the cluster in that (new) folder
#   export PGPASSFILE=$(pg_cluster_passfile "$work/pg")
#   url=$(pg_cluster_url "$work/pg" [DB])  # postgresql://makiru@127.0.0.1:PORT/DB (default postgres)
#   pg_cluster_createdb "$work/pg" tracker
#   pg_cluster_restart "$work/pg"        # stop (fast) and start again on the same port
#   pg_cluster_pause "$work/pg"; pg_cluster_resume "$work/pg"   # the same, with a pause between
#   pg_cluster_stop "$work/pg"           # stops it and removes the folder
#
# As a command (the ctest fixture): bash pg_cluster.bash start|stop|restart|pause|resume|url DIR
#
# Run as root (containers, CI) the server runs as `nobody`, its data folder owned by that user
# under the system's temporary folder (DIR/data names it); as any other user it runs as that
# user. Every wait is bounded. The binaries are Debian's (/usr/lib/postgresql/15/bin), or
# those of PG_CLUSTER_BIN.

PG_CLUSTER_BIN=${PG_CLUSTER_BIN:-/usr/lib/postgresql/15/bin}
PG_CLUSTER_USER=makiru
# Server settings: by default without fsync, a test's data being of no use after it. A benchmark
# that measures durable writes sets PG_CLUSTER_OPTIONS="-c fsync=on".
PG_CLUSTER_OPTIONS=${PG_CLUSTER_OPTIONS:--c fsync=off}

_pg_cluster_fail() {
  echo "pg_cluster: $*" >&2
  return 1
}

# Runs a command as the cluster's owner: `nobody` when we are root, else ourselves.
_pg_cluster_as_owner() {
  if [ "$(id -u)" -eq 0 ]; then
    # From / : the caller's folder may be closed to that user.
    (cd / && setpriv --reuid=nobody --regid=nogroup --clear-groups --reset-env -- "$@")
  else
    "$@"
  fi
}

_pg_cluster_data() { cat "$1/data"; }
_pg_cluster_port() { cat "$1/port"; }

# A port nothing listens on now (the server's start tells if another took it meanwhile).
_pg_cluster_free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

_pg_cluster_launch() { # dir: starts the server made before; waits until it takes logins
  local dir=$1 data port
  data=$(_pg_cluster_data "$dir")
  port=$(_pg_cluster_port "$dir")
  _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$data" -l "$data/server.log" -w -t 60 \
    -o "-c listen_addresses=127.0.0.1 -c port=$port -c unix_socket_directories= $PG_CLUSTER_OPTIONS" \
    start >/dev/null || { cat "$data/server.log" >&2 2>/dev/null; return 1; }
  local _
  for _ in $(seq 300); do
    "$PG_CLUSTER_BIN/pg_isready" -q -h 127.0.0.1 -p "$port" && return 0
    sleep 0.1
  done
  _pg_cluster_fail "the server on port $port does not take connections after 30 s"
}

pg_cluster_start() { # dir
  local dir=$1
  [ -x "$PG_CLUSTER_BIN/initdb" ] || _pg_cluster_fail "no initdb in $PG_CLUSTER_BIN (./dev deps installs postgresql)" || return 1
  [ -e "$dir/data" ] && { _pg_cluster_fail "$dir holds a cluster already"; return 1; }
  mkdir -p "$dir" && chmod 700 "$dir" || return 1
  local data
  data=$(mktemp -d "${TMPDIR:-/tmp}/makiru-pg.XXXXXX") || return 1
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$data"
  printf '%s\n' "$data" >"$dir/data"
  local password
  password=$(openssl rand -hex 24) || return 1
  # The password reaches initdb through a file only its user reads, removed once it is made.
  (umask 077 && printf '%s\n' "$password" >"$data/initial-password")
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$data/initial-password"
  _pg_cluster_as_owner "$PG_CLUSTER_BIN/initdb" -D "$data/cluster" -U "$PG_CLUSTER_USER" \
    --pwfile="$data/initial-password" --auth=scram-sha-256 -E UTF8 --locale=C.UTF-8 \
    >"$dir/initdb.log" 2>&1 || { rm -f "$data/initial-password"; cat "$dir/initdb.log" >&2; return 1; }
  rm -f "$data/initial-password"
  printf '%s\n' "$data/cluster" >"$dir/data"
  # TCP from this machine only, every login with the password.
  printf 'host all all 127.0.0.1/32 scram-sha-256\n' >"$dir/pg_hba.conf"
  [ "$(id -u)" -eq 0 ] && chown nobody:nogroup "$dir/pg_hba.conf"
  mv "$dir/pg_hba.conf" "$data/cluster/pg_hba.conf"
  local attempt port
  for attempt in 1 2 3 4 5; do
    port=$(_pg_cluster_free_port)
    printf '%s\n' "$port" >"$dir/port"
    (umask 077 && printf '127.0.0.1:%s:*:%s:%s\n' "$port" "$PG_CLUSTER_USER" "$password" >"$dir/pgpass")
    _pg_cluster_launch "$dir" 2>"$dir/start.err" && return 0
  done
  cat "$dir/start.err" >&2
  _pg_cluster_fail "the server did not start"
}

pg_cluster_stop() { # dir: stops the server (if it runs) and removes its folders
  local dir=$1 data
  [ -f "$dir/data" ] || return 0
  data=$(_pg_cluster_data "$dir")
  if [ -f "$data/postmaster.pid" ]; then
    _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$data" -m immediate -w -t 30 stop >/dev/null 2>&1 || true
  fi
  rm -rf "$(dirname "$data")" "$dir"
}

pg_cluster_pause() { # dir: a fast shutdown (clients are cut off), keeping the data and the port
  _pg_cluster_as_owner "$PG_CLUSTER_BIN/pg_ctl" -D "$(_pg_cluster_data "$1")" -m fast -w -t 60 stop >/dev/null
}

pg_cluster_resume() { # dir: starts a paused cluster again on its port
  _pg_cluster_launch "$1"
}

pg_cluster_restart() { # dir
  pg_cluster_pause "$1" && pg_cluster_resume "$1"
}

pg_cluster_passfile() { echo "$1/pgpass"; }

pg_cluster_url() { # dir [database]
  echo "postgresql://$PG_CLUSTER_USER@127.0.0.1:$(_pg_cluster_port "$1")/${2:-postgres}"
}

pg_cluster_createdb() { # dir database
  PGPASSFILE="$1/pgpass" "$PG_CLUSTER_BIN/createdb" -h 127.0.0.1 -p "$(_pg_cluster_port "$1")" \
    -U "$PG_CLUSTER_USER" "$2"
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -euo pipefail
  case "${1:-}" in
    start)
      # A folder left by a run that was killed is cleared first.
      pg_cluster_stop "$2"
      pg_cluster_start "$2" ;;
    stop) pg_cluster_stop "$2" ;;
    restart) pg_cluster_restart "$2" ;;
    pause) pg_cluster_pause "$2" ;;
    resume) pg_cluster_resume "$2" ;;
    url) pg_cluster_url "$2" "${3:-}" ;;
    *) echo "usage: pg_cluster.bash start|stop|restart|pause|resume|url DIR [DB]" >&2; exit 2 ;;
  esac
fi
