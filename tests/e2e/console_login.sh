#!/usr/bin/env bash
# The maker's console over real HTTPS with curl: an account made on the command line, the login
# with its session cookie, the game list with the cookie and without, the pages sent to the
# login page, the throttle after failed logins, the server's clock moved by the command line,
# and neither the password nor the cookie in any output of the server.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"

password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" game add --db "$db" --id 41 --secret-file secret.txt || fail "game add"
"$tracker" game add --db "$db" --id 42 --secret-file secret.txt || fail "game add"
"$tracker" admin add --db "$db" --user maker --password-file password.txt || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 41 || fail "admin grant"
if "$tracker" admin grant --db "$db" --user maker --game 99 2>err; then fail "granted a game that is not"; fi
[ "$("$tracker" admin list --db "$db")" = "maker editor games=41" ] || fail "admin list"
if grep -a -q -- "$password" "$db"; then fail "the password is in the store"; fi

start_server
base=${url%/tracker}
console() { # method path [curl options...] -> body; status in $work/status, headers in $work/headers
  local method=$1 path=$2
  shift 2
  curl -sS --max-time 10 --cacert ca.pem -X "$method" -D headers -o body -w '%{http_code}' "$@" \
    "$base$path" >status || true
  cat body 2>/dev/null || true
}
login() { # password -> status
  console POST /console/login --data-urlencode user=maker --data-urlencode "password=$1" >/dev/null
  cat status
}

post initialize "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 200 ] || fail "handshake status $(cat status)"

[ "$(login "$password")" = 303 ] || fail "login status $(cat status): $(cat body)"
grep -qi '^location: /console/' headers || fail "login does not send the browser to /console/"
cookie_line=$(grep -i '^set-cookie:' headers | tr -d '\r')
[[ "$cookie_line" =~ makiru_console=([0-9a-f]{64})\;\ Path=/console\;\ Secure\;\ HttpOnly\;\ SameSite=Strict ]] ||
  fail "session cookie: $cookie_line"
token=${BASH_REMATCH[1]}
if grep -a -q "$token" "$db"* 2>/dev/null; then fail "the cookie is in the store"; fi

games=$(console GET /console/api/games -H "Cookie: makiru_console=$token")
[ "$(cat status)" = 200 ] || fail "games status $(cat status): $games"
grep -qi '^cache-control: no-store' headers || fail "the API answer may be cached"
grep -qi "^content-security-policy: .*frame-ancestors 'none'" headers || fail "no content security policy"
python3 - "$games" <<'PY' || fail "games: $games"
import json, sys
games = json.loads(sys.argv[1])
assert [g["id"] for g in games] == [41], games
assert games[0]["players"] == 1 and games[0]["activeToday"] == 1, games
PY
[ "$(console GET /console/api/games/42 -H "Cookie: makiru_console=$token" >/dev/null; cat status)" = 404 ] ||
  fail "a game not granted answered $(cat status)"
page=$(console GET /console/ -H "Cookie: makiru_console=$token")
[ "$(cat status)" = 200 ] && grep -q 'src="/console/console.js"' <<<"$page" || fail "the console page: $(cat status)"
if [ -d "$(dirname "${BASH_SOURCE[0]}")/../../tracker/web/node_modules/uplot" ]; then
  console GET /console/vendor/uplot.js -H "Cookie: makiru_console=$token" >/dev/null
  [ "$(cat status)" = 200 ] || fail "the chart library: $(cat status)"
fi
console GET /console/api/games >/dev/null
[ "$(cat status)" = 401 ] || fail "games without a session: $(cat status)"
console GET /console/ >/dev/null
[ "$(cat status)" = 303 ] && grep -qi '^location: /console/login' headers || fail "the page without a session"
console GET /console/login >/dev/null
[ "$(cat status)" = 200 ] || fail "the login page: $(cat status)"
console GET /tracker/initialize >/dev/null
[ "$(cat status)" = 404 ] || fail "the game's paths changed: $(cat status)"

for i in 1 2 3 4 5; do
  [ "$(login "wrong-$i")" = 401 ] || fail "wrong password $i: $(cat status)"
done
[ "$(login wrong-6)" = 429 ] || fail "the sixth wrong password: $(cat status)"
[ "$(login "$password")" = 429 ] || fail "the right password while throttled: $(cat status)"
grep -q 'POST /console/login 429 login throttled user=maker' log || fail "the throttle is not logged"
stop_server

# Two days on, by the command line only: the session has ended, the throttle is over, and today
# has no activity yet.
"$tracker" serve --db "$db" --cert server.pem --key server.key --port 0 --clock-offset-days 2 \
  >out 2>>log &
server=$!
for _ in $(seq 300); do grep -q '^listening on ' out && break; sleep 0.1; done
[[ "$(head -n 1 out)" =~ ^listening\ on\ https://127\.0\.0\.1:([0-9]+)$ ]] || fail "restart: $(head -n 1 out)"
base="https://127.0.0.1:${BASH_REMATCH[1]}"
console GET /console/api/games -H "Cookie: makiru_console=$token" >/dev/null
[ "$(cat status)" = 401 ] || fail "a session two days old answered $(cat status)"
[ "$(login "$password")" = 303 ] || fail "login two days on: $(cat status)"
first_token=$token
token=$(grep -i '^set-cookie:' headers | sed -E 's/.*makiru_console=([0-9a-f]+);.*/\1/')
games=$(console GET /console/api/games -H "Cookie: makiru_console=$token")
python3 -c 'import json,sys; g=json.loads(sys.argv[1]); assert g[0]["players"]==1 and g[0]["activeToday"]==0, g' \
  "$games" || fail "games two days on: $games"
stop_server

for file in out log; do
  if grep -q -- "$password" "$file"; then fail "the password is in the server's $file"; fi
  if grep -q -e "$token" -e "$first_token" "$file"; then fail "a session cookie is in the server's $file"; fi
done
echo "console login: ok"
