#!/usr/bin/env bash
# makiru-tracker installed into a prefix (cmake --install) serves the console's pages installed
# with it, from any folder: bin/makiru-tracker and share/makiru-tracker/web, never the source
# tree's files.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/elsewhere/log" ] && sed 's/^/server: /' "$work/elsewhere/log" | tail -n 20 >&2
  exit 1
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
build=$(cd "$(dirname "$1")" && pwd)
source "$here/tracker_common.bash"

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >install.log || fail "cmake --install: $(cat install.log)"
[ -x "$prefix/bin/makiru-tracker" ] || fail "no bin/makiru-tracker"
for file in index.html login.html console.css console.js; do
  [ -f "$prefix/share/makiru-tracker/web/$file" ] || fail "no share/makiru-tracker/web/$file"
done
# A mark in the installed page only: the answer shows which file the server read.
printf '<!-- installed copy -->\n' >>"$prefix/share/makiru-tracker/web/login.html"

tracker=$prefix/bin/makiru-tracker
password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" game add --db "$db" --id 41 --secret-file secret.txt || fail "game add"
"$tracker" admin add --db "$db" --user maker --password-file password.txt || fail "admin add"
mkdir elsewhere
cp server.pem server.key elsewhere/
cd elsewhere
start_server
base=${url%/tracker}
get() { curl -sS --max-time 10 --cacert "$work/ca.pem" -o body -w '%{http_code}' "$@"; }
[ "$(get "$base/console/login")" = 200 ] || fail "the login page: $(cat body)"
grep -q 'installed copy' body || fail "the login page is not the installed one"
status=$(curl -sS --max-time 10 --cacert "$work/ca.pem" -D headers -o /dev/null -w '%{http_code}' \
  --data-urlencode user=maker --data-urlencode "password=$password" "$base/console/login")
[ "$status" = 303 ] || fail "login: $status"
cookie=$(grep -i '^set-cookie:' headers | sed -E 's/.*(makiru_console=[0-9a-f]+);.*/\1/')
[ "$(get -H "Cookie: $cookie" "$base/console/")" = 200 ] && grep -q 'console.js' body || fail "the console page"
[ "$(get -H "Cookie: $cookie" "$base/console/console.js")" = 200 ] || fail "console.js"
if [ -d "$here/../../tracker/web/node_modules/uplot" ]; then
  [ "$(get -H "Cookie: $cookie" "$base/console/vendor/uplot.js")" = 200 ] || fail "the installed chart library"
fi
stop_server
echo "console install: ok"
