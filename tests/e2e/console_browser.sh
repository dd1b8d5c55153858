#!/usr/bin/env bash
# The maker's console in a real browser (headless Chromium driven by playwright-core): the
# login page first, the login, the game list showing the figures this script counts in the
# store itself, a figure's table and chart, no page blocked by the content security policy, a
# page that fits 1280 x 800 and 390 px wide, and the logout. Skipped without Chromium or the
# console's npm packages (./dev deps installs both).
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" | tail -n 40 >&2
  exit 1
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web="$here/../../tracker/web"
command -v chromium >/dev/null || { echo "console_browser: no chromium, skipped"; exit 77; }
[ -d "$web/node_modules/playwright-core" ] || { echo "console_browser: no playwright-core (./dev deps), skipped"; exit 77; }
command -v sqlite3 >/dev/null || { echo "console_browser: no sqlite3, skipped"; exit 77; }
source "$here/tracker_common.bash"

password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" demo --db "$db" --game 7 --players 40 --days 14 --seed 11 >/dev/null || fail "demo"
"$tracker" admin add --db "$db" --user maker --password-file password.txt || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 7 || fail "admin grant"

# The figures the page must show, counted here from the store's tables.
today=$(( $(date -u +%s) / 86400 ))
players=$(sqlite3 "$db" "SELECT count(*) FROM players WHERE game_id = 7")
active=$(sqlite3 "$db" "SELECT count(*) FROM activity_days a JOIN players p ON p.id = a.player_id
                        WHERE p.game_id = 7 AND a.day = $today")
[ "$players" = 40 ] || fail "the demo made $players players"

start_server
base=${url%/tracker}
# Chromium trusts exactly this server's key, the way a pinned certificate is trusted.
spki=$(openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
shots=${CONSOLE_SHOTS:-$work/shots}  # CONSOLE_SHOTS=DIR keeps the screenshots
mkdir -p "$shots"
NODE_PATH="$web/node_modules" timeout 120 node "$here/console_browser_page.mjs" "$base" maker "$password" \
  "$spki" "$players" "$active" "$shots" || fail "the browser run"
if grep -q -- "$password" log; then fail "the password is in the server's log"; fi
echo "console browser: ok ($players players, $active active today)"
