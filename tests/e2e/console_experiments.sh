#!/usr/bin/env bash
# The console's experiments page in a real browser (headless Chromium driven by playwright-core)
# on a demo store with an experiment and a planted play-time effect: both groups shown with the
# players the store's assignments table holds, the intervals charted, the stop and start forms
# for the editor only, the experiment stopped and another started from the page, and the
# sample-ratio warning once the stored split is made to disagree with the weights. Skipped
# without Chromium or the console's npm packages (./dev deps). CONSOLE_SHOTS=DIR keeps the
# screenshot console_experiments.png.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" | tail -n 40 >&2
  exit 1
}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web="$here/../../tracker/web"
command -v chromium >/dev/null || { echo "console_experiments: no chromium, skipped"; exit 77; }
[ -d "$web/node_modules/playwright-core" ] || { echo "console_experiments: no playwright-core (./dev deps), skipped"; exit 77; }
command -v sqlite3 >/dev/null || { echo "console_experiments: no sqlite3, skipped"; exit 77; }
source "$here/tracker_common.bash"

password="pw-$(openssl rand -hex 12)"
viewer_password="vw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
printf '%s\n' "$viewer_password" >viewer.txt
"$tracker" demo --db "$db" --game 7 --players 300 --days 20 --seed 21 --experiment 3 \
  --groups control:50,longer:50 --plant longer:playtime=1.5 >/dev/null || fail "demo"
"$tracker" admin add --db "$db" --user maker --password-file password.txt || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 7 || fail "admin grant"
"$tracker" admin add --db "$db" --user watcher --password-file viewer.txt --role viewer || fail "admin add"
"$tracker" admin grant --db "$db" --user watcher --game 7 || fail "admin grant"

q() { sqlite3 "$db" "$1"; }
counted() { q "SELECT count(*) FROM experiment_assignments WHERE game_id = 7 AND experiment_id = 3 AND group_index = $1"; }
control=$(counted 0)
longer=$(counted 1)
[ $((control + longer)) = 300 ] || fail "the demo assigned $control + $longer players"
[ "$control" -gt 0 ] && [ "$longer" -gt 0 ] || fail "a group has no player: $control, $longer"

start_server
base=${url%/tracker}
for path in games/7/experiments games/7/experiments/3; do
  status=$(curl -sS --max-time 10 --cacert ca.pem -o /dev/null -w '%{http_code}' "$base/console/api/$path")
  [ "$status" = 401 ] || fail "GET /console/api/$path without a session: $status"
done
spki=$(openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
shots=${CONSOLE_SHOTS:-$work/shots}
mkdir -p "$shots"
python3 - >expected.json <<PY
import json
print(json.dumps({
  "base": "$base", "spki": "$spki", "shots": "$shots",
  "editor": ["maker", "$password"], "viewer": ["watcher", "$viewer_password"],
  "groups": [["control", $control], ["longer", $longer]],
}))
PY
NODE_PATH="$web/node_modules" timeout 240 node "$here/console_experiments_page.mjs" expected.json ||
  fail "the browser run"

[ "$(q "SELECT id || ' ' || (stopped_ms IS NOT NULL) FROM experiments WHERE game_id = 7 ORDER BY id")" = $'3 1\n4 0' ] ||
  fail "the store's experiments after the page: $(q "SELECT * FROM experiments")"
[ "$(q "SELECT new_players_only FROM experiments WHERE game_id = 7 AND id = 4")" = 1 ] ||
  fail "the page's experiment is not for new players only"

# A third of the players moved to the control behind the server's back: the split no longer
# fits the weights, and the page warns.
q "UPDATE experiment_assignments SET group_index = 0 WHERE experiment_id = 3 AND player_id % 3 = 0"
python3 - >skewed.json <<PY
import json
want = json.load(open("expected.json"))
want["skewed"] = True
want["groups"] = [["control", $(counted 0)], ["longer", $(counted 1)]]
print(json.dumps(want))
PY
NODE_PATH="$web/node_modules" timeout 120 node "$here/console_experiments_page.mjs" skewed.json ||
  fail "the browser run on the skewed split"
stop_server
echo "console experiments: ok (control $control, longer $longer players)"
