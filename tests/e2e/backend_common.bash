# Shared by the backend whole-program tests (sourced, not run): a CA and certificates made with
# openssl at test time, a makiru-tracker on 127.0.0.1 with a port of its own, deployment
# settings for the game, and the game's summary fields. Every wait is bounded.
makiru="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
tracker="$(cd "$(dirname "$makiru")" && pwd)/makiru-tracker"
command -v openssl >/dev/null && command -v python3 >/dev/null || { echo "needs openssl and python3"; exit 77; }
[ -x "$tracker" ] || { echo "no makiru-tracker beside $makiru"; exit 77; }
work=$(mktemp -d)
server=""
export XDG_CONFIG_HOME="$work/config"  # no settings of the machine's user are read
cleanup() {
  [ -n "$server" ] && kill -TERM "$server" 2>/dev/null && wait "$server" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/server.log" ] && sed 's/^/server: /' "$work/server.log" >&2
  exit 1
}
field() { python3 -c 'import json,sys; v=json.loads(sys.argv[1]).get(sys.argv[2]); print("<none>" if v is None else v)' "$1" "$2"; }
cd "$work"

# The CA, and a server certificate for 127.0.0.1 signed by it: certificate NAME [DAYS] [SAN].
openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days 2 -subj /CN=MakiruTestCA 2>/dev/null
certificate() {
  local name=$1 days=${2:-2} san=${3:-IP:127.0.0.1,DNS:localhost}
  openssl req -newkey rsa:2048 -nodes -keyout "$name.key" -out "$name.csr" -subj "/CN=${san##*:}" 2>/dev/null
  printf 'subjectAltName=%s\n' "$san" >"$name.ext"
  openssl x509 -req -in "$name.csr" -CA ca.pem -CAkey ca.key -CAcreateserial -out "$name.pem" \
    -days "$days" -extfile "$name.ext" 2>/dev/null
}
certificate good

secret="s3cret-$(openssl rand -hex 12)"
printf '%s\n' "$secret" >game.secret
db="$work/tracker.db"
"$tracker" game add --db "$db" --id 7 --secret-file game.secret >/dev/null || fail "game add"
"$tracker" game set --db "$db" --id 7 --game-settings '{"trackProgress":true}' --ab-test 3:1 \
  >/dev/null || fail "game set"

# Starts the server with certificate NAME (default: good) and sets $url.
serve() {
  local name=${1:-good}
  "$tracker" serve --db "$db" --cert "$name.pem" --key "$name.key" --host 127.0.0.1 --port 0 \
    >server.out 2>>server.log &
  server=$!
  # Up to 30 s: a sanitized server on a loaded two-core machine takes seconds to start.
  for _ in $(seq 300); do
    grep -q '^listening on ' server.out 2>/dev/null && break
    kill -0 "$server" 2>/dev/null || fail "the server ended at start"
    sleep 0.1
  done
  local first
  first=$(head -n 1 server.out)
  [[ "$first" =~ ^listening\ on\ (https://127\.0\.0\.1:[0-9]+)$ ]] || fail "first line: $first"
  url="${BASH_REMATCH[1]}/tracker"
}
stop_server() {
  [ -n "$server" ] && kill -TERM "$server" && wait "$server" || true
  server=""
}
# Writes deployment settings for base address URL to settings.json.
settings() {
  printf '{"base_url": "%s", "game_id": 7, "secret_key_file": "game.secret", "ca_file": "ca.pem"}\n' \
    "$1" >settings.json
}
# Runs the game headless for S simulated seconds on data folder DIR with the settings; the
# summary line in $line, all output kept in run-N.out.
runs=0
play() {
  local seconds=$1 dir=$2
  shift 2
  runs=$((runs + 1))
  timeout 120 "$makiru" --headless --seconds "$seconds" --data-dir "$work/$dir" \
    --backend-config settings.json "$@" >"run-$runs.out" 2>&1 || fail "run $runs: exit $?"
  line=$(tail -n 1 "run-$runs.out")
}
requests() { grep -c 'POST /tracker/initialize' server.log || true; }
secret_nowhere() {
  local file
  for file in "$work"/run-*.out "$work"/server.log "$work"/server.out; do
    [ -f "$file" ] || continue
    if grep -qF "$secret" "$file"; then fail "the secret key is in $(basename "$file")"; fi
  done
  for file in "$work"/*/save.db*; do
    [ -f "$file" ] || continue
    if grep -qaF "$secret" "$file"; then fail "the secret key is in the save data $file"; fi
  done
}
