#!/usr/bin/env bash
# makiru-tracker migrate copies an SQLite store into PostgreSQL: a store made by `demo` (with an
# experiment, a console account, campaign installs and settings versions) gives the same
# console answers from a tracker on the PostgreSQL copy as from one on the SQLite file; a copy
# killed half-way and run again ends with every table's count exact, and a third run copies
# nothing more. A target that is no postgresql:// URL, a source URL and a missing source are
# refused with a clear message.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/tracker_common.bash"
source "$here/../support/pg_cluster.bash"
pids=()
trap 'for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; pg_cluster_stop "$work/pg" 2>/dev/null || true; cleanup' EXIT
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/migrate-*.err "$work"/log-*; do
    [ -f "$log" ] && tail -n 15 "$log" | sed "s|^|$(basename "$log"): |" >&2
  done
  exit 1
}

pg_cluster_start "$work/pg" || fail "PostgreSQL did not start"
export PGPASSFILE
PGPASSFILE=$(pg_cluster_passfile "$work/pg")
pg_cluster_createdb "$work/pg" copy || fail "createdb copy"
pg_cluster_createdb "$work/pg" resumed || fail "createdb resumed"
copy=$(pg_cluster_url "$work/pg" copy)
resumed=$(pg_cluster_url "$work/pg" resumed)

source_db="$work/demo.db"
"$tracker" demo --db "$source_db" --game 7 --players 1500 --days 40 --seed 5 --sessions-per-day 4 \
  --experiment 9 --groups control:50,faster:50 --plant faster:playtime=1.5 >/dev/null || fail "demo"
password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" admin add --db "$source_db" --user maker --password-file password.txt >/dev/null || fail "admin add"
"$tracker" admin grant --db "$source_db" --user maker --game 7 >/dev/null || fail "admin grant"
"$tracker" quality set --db "$source_db" --game 7 --model Pixel --level 6 >/dev/null || fail "quality set"
"$tracker" fault set --db "$source_db" --mode 500 --endpoint updateSession --count 2 >/dev/null || fail "fault set"

# Refusals, each before anything is copied.
refused() { # expected status, expected text, arguments...
  local status=0
  "$tracker" migrate "${@:3}" >refused.out 2>refused.err || status=$?
  [ "$status" = "$1" ] && grep -qF -- "$2" refused.err || fail "migrate ${*:3}: status $status, $(cat refused.err)"
}
refused 2 '--to needs a postgresql:// URL, not "other.db"' --from "$source_db" --to other.db
refused 2 '--from needs an SQLite file' --from "$copy" --to "$copy"
refused 1 "there is no store $work/missing.db" --from "$work/missing.db" --to "$copy"
[ ! -e "$work/missing.db" ] && [ ! -e other.db ] || fail "a refused migration made a file"

"$tracker" migrate --from "$source_db" --to "$copy" >migrate-copy.out 2>migrate-copy.err ||
  fail "migrate: status $?"
grep -q 'every table of [0-9]* holds as many rows' migrate-copy.err || fail "no word on the counts"
awk '$2 != $3 { exit 1 }' migrate-copy.out || fail "counts: $(cat migrate-copy.out)"
grep -q '^session_records [1-9]' migrate-copy.out || fail "no session records copied: $(cat migrate-copy.out)"

# The console of a tracker on each store, asked the same questions.
start_on "$source_db" sqlite
pids+=("$started_pid")
on_sqlite=$started_url
start_on "$copy" postgresql
pids+=("$started_pid")
on_postgresql=$started_url
python3 - "$on_sqlite" "$on_postgresql" ca.pem "$password" "$source_db" <<'PY' || fail "the console's answers differ"
import datetime, http.client, json, ssl, sys, urllib.parse
sqlite_url, postgresql_url, ca, password, source_db = sys.argv[1:]
context = ssl.create_default_context(cafile=ca)

class Console:
    def __init__(self, url):
        parts = urllib.parse.urlsplit(url)
        self.connection = http.client.HTTPSConnection(parts.hostname, parts.port, context=context,
                                                      timeout=60)
        body = urllib.parse.urlencode({"user": "maker", "password": password})
        self.connection.request("POST", "/console/login", body,
                                {"Content-Type": "application/x-www-form-urlencoded"})
        answer = self.connection.getresponse()
        answer.read()
        assert answer.status == 303, f"{url}: login answered {answer.status}"
        cookie = answer.getheader("Set-Cookie").split(";")[0]
        self.headers = {"Cookie": cookie}

    def get(self, path):
        self.connection.request("GET", path, headers=self.headers)
        answer = self.connection.getresponse()
        body = answer.read().decode()
        assert answer.status == 200, f"{path}: {answer.status} {body}"
        return json.loads(body) if not path.endswith("csv") else body

def same(a, b, where):
    """Equal, floats within a relative 1e-9 (sums may be added in another order)."""
    if isinstance(a, float) or isinstance(b, float):
        assert isinstance(a, (int, float)) and isinstance(b, (int, float)), where
        assert abs(a - b) <= 1e-9 * max(1.0, abs(a), abs(b)), f"{where}: {a} != {b}"
    elif isinstance(a, dict):
        assert isinstance(b, dict) and a.keys() == b.keys(), f"{where}: {a} != {b}"
        for key in a:
            same(a[key], b[key], f"{where}.{key}")
    elif isinstance(a, list):
        assert isinstance(b, list) and len(a) == len(b), f"{where}: {len(a)} != {len(b)} items"
        for i, (x, y) in enumerate(zip(a, b)):
            same(x, y, f"{where}[{i}]")
    else:
        assert a == b, f"{where}: {a!r} != {b!r}"

sqlite, postgresql = Console(sqlite_url), Console(postgresql_url)
today = datetime.datetime.now(datetime.timezone.utc).date()
span = f"?from={today - datetime.timedelta(days=45)}&to={today}"
paths = ["/console/api/games", "/console/api/games/7", "/console/api/games/7/settings",
         "/console/api/games/7/experiments", "/console/api/games/7/experiments/9"]
paths += [f"/console/api/games/7/{figure}{span}" for figure in
          ("overview", "retention", "funnel", "devices", "acquisition", "advertising")]
paths.append(f"/console/api/games/7/overview{span}&format=csv")
players = 0
for path in paths:
    a, b = sqlite.get(path), postgresql.get(path)
    same(a, b, path)
    if path.startswith("/console/api/games/7/overview?") and "csv" not in path:
        players = sum(row[a["columns"].index("newPlayers")] for row in a["rows"])
assert players == 1500, f"the overview counts {players} new players"
# A few players' read-outs.
import sqlite3
ids = [row[0] for row in sqlite3.connect(source_db).execute(
    "SELECT id FROM players WHERE game_id = 7 ORDER BY id LIMIT 5")]
for player in ids:
    path = f"/console/api/games/7/players/{player}"
    same(sqlite.get(path), postgresql.get(path), path)
print(f"{len(paths) + len(ids)} console answers the same on both stores")
PY

# A copy killed half-way, run again: it goes on where it was, and every count is exact.
"$tracker" migrate --from "$source_db" --to "$resumed" --batch-rows 10 >migrate-killed.out \
  2>migrate-killed.err &
killed=$!
pids+=($killed)
for _ in $(seq 600); do
  grep -q '^migrate: session_records: [0-9]* rows' migrate-killed.err && break
  kill -0 "$killed" 2>/dev/null || fail "the copy ended before it could be interrupted"
  sleep 0.05
done
kill -KILL "$killed" 2>/dev/null || true
wait "$killed" 2>/dev/null || true
held=$(psql "$resumed" -tAc 'SELECT count(*) FROM session_records')
total=$(awk '$1 == "session_records" { print $2 }' migrate-copy.out)
[ "$held" -gt 0 ] && [ "$held" -lt "$total" ] || fail "the kill did not cut the copy short: $held of $total"
for run in resumed again; do
  "$tracker" migrate --from "$source_db" --to "$resumed" >"migrate-$run.out" 2>"migrate-$run.err" ||
    fail "migrate ($run): status $?"
  awk '$2 != $3 { exit 1 }' "migrate-$run.out" || fail "$run: counts $(cat "migrate-$run.out")"
done
# The consoles' logins added a session to the source since the first copy: otherwise the same.
grep -v '^console_sessions ' migrate-copy.out >copy.counts
grep -v '^console_sessions ' migrate-resumed.out >resumed.counts
cmp -s copy.counts resumed.counts || fail "the resumed copy: $(diff copy.counts resumed.counts)"
cmp -s migrate-resumed.out migrate-again.out || fail "a third run: $(diff migrate-resumed.out migrate-again.out)"
echo "migrate: killed at $held of $total session records, resumed; every table's count exact"
echo "PASS"
