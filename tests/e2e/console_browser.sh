#!/usr/bin/env bash
# The whole console in a real browser (headless Chromium driven by playwright-core), on a store
# made by `demo` with a seed: the login, every page (games, overview and its split by client
# version and platform, retention, funnel, devices, acquisition, advertising, settings, player)
# showing figures this script counts in the store
# itself with sqlite3, the charts drawn, each page at 1280 x 800 and 390 px wide with a
# screenshot, a remote setting changed in the page and received by a real headless game, the
# settings history with its author. And the locks: every API without a session, a viewer's
# change, a change without the anti-forgery token, a game not granted, the login throttle, and
# neither password nor session cookie in the server's log. Skipped without Chromium or the
# console's npm packages (./dev deps installs both). CONSOLE_SHOTS=DIR keeps the screenshots.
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
makiru="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
source "$here/tracker_common.bash"
export XDG_CONFIG_HOME="$work/config"  # no settings of the machine's user are read by the game

password="pw-$(openssl rand -hex 12)"
viewer_password="vw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
printf '%s\n' "$viewer_password" >viewer.txt
"$tracker" demo --db "$db" --game 7 --players 60 --days 20 --seed 11 >/dev/null || fail "demo"
"$tracker" demo --db "$db" --game 8 --players 5 --days 3 --seed 12 >/dev/null || fail "demo 8"
"$tracker" admin add --db "$db" --user maker --password-file password.txt || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 7 || fail "admin grant"
"$tracker" admin add --db "$db" --user watcher --password-file viewer.txt --role viewer || fail "admin add"
"$tracker" admin grant --db "$db" --user watcher --game 7 || fail "admin grant"
"$tracker" game set --db "$db" --id 7 --remote-settings '{"lives":3}' >/dev/null || fail "game set"

# The figures the pages must show, counted here from the store's tables over the page's
# default range (the 30 days that end today).
q() { sqlite3 "$db" "$1"; }
today=$(( $(date -u +%s) / 86400 ))
from=$(( today - 29 ))
in_game="p.game_id = 7"
players=$(q "SELECT count(*) FROM players p WHERE $in_game")
[ "$players" = 60 ] || fail "the demo made $players players"
active=$(q "SELECT count(*) FROM activity_days a JOIN players p ON p.id = a.player_id WHERE $in_game AND a.day = $today")
sessions=$(q "SELECT (SELECT coalesce(sum(s.copies), 0) FROM session_records s JOIN players p ON p.id = s.player_id
                      WHERE $in_game AND s.received_day BETWEEN $from AND $today)
                   + (SELECT count(*) FROM legacy_sessions l JOIN players p ON p.id = l.player_id
                      WHERE $in_game AND l.received_day BETWEEN $from AND $today)")
play_seconds=$(q "SELECT (SELECT coalesce(sum(s.duration * s.copies), 0) FROM session_records s JOIN players p
                          ON p.id = s.player_id WHERE $in_game AND s.received_day BETWEEN $from AND $today)
                       + (SELECT coalesce(sum(l.duration), 0) FROM legacy_sessions l JOIN players p
                          ON p.id = l.player_id WHERE $in_game AND l.received_day BETWEEN $from AND $today)")
first_cohort=$(q "SELECT date(min(created_ms) / 1000, 'unixepoch') FROM players p WHERE $in_game")
first_cohort_size=$(q "SELECT count(*) FROM players p WHERE $in_game AND
                       date(created_ms / 1000, 'unixepoch') = '$first_cohort'")
game_start=$(q "SELECT count(DISTINCT t.player_id) FROM progress_totals t JOIN players p ON p.id = t.player_id
                WHERE $in_game AND t.step_name = 'GameStart'")
# The split by client: a session counts for the client its player ran on the day it was
# received, a new player for the client of its install day (the demo updates players from 1.3
# to 1.4 half way, and every fourth is on iOS).
by_client() { # activity_days column -> JSON object of client: [new players, sessions, play seconds]
  q "SELECT json_group_object(client, json_array(installs, sessions, seconds)) FROM (
       SELECT c.client,
         (SELECT count(*) FROM players p JOIN activity_days a ON a.player_id = p.id
            AND a.day = p.created_ms / 86400000 WHERE $in_game AND p.created_ms / 86400000 >= $from
            AND a.$1 = c.client) AS installs,
         (SELECT coalesce(sum(s.copies), 0) FROM session_records s JOIN players p ON p.id = s.player_id
            JOIN activity_days a ON a.player_id = s.player_id AND a.day = s.received_day
            WHERE $in_game AND s.received_day BETWEEN $from AND $today AND a.$1 = c.client) AS sessions,
         (SELECT coalesce(sum(s.duration * s.copies), 0) FROM session_records s JOIN players p
            ON p.id = s.player_id JOIN activity_days a ON a.player_id = s.player_id
            AND a.day = s.received_day WHERE $in_game AND s.received_day BETWEEN $from AND $today
            AND a.$1 = c.client) AS seconds
       FROM (SELECT DISTINCT a.$1 AS client FROM activity_days a JOIN players p ON p.id = a.player_id
             WHERE $in_game AND a.day BETWEEN $from AND $today) c)"
}
by_version=$(by_client client_version)
by_platform=$(by_client platform)
[ "$(q "SELECT count(DISTINCT client_version) FROM activity_days")" -ge 2 ] || fail "the demo made one version"
# The level funnel of the last 7 days counts the progress received within them.
week=$(( today - 6 ))
week_from=$(date -u -d "@$(( week * 86400 ))" +%F)
week_start=$(q "SELECT count(DISTINCT d.player_id) FROM progress_days d JOIN players p ON p.id = d.player_id
                WHERE $in_game AND d.step_name = 'GameStart' AND d.day BETWEEN $week AND $today")
week_l001=$(q "SELECT count(DISTINCT d.player_id) || ' ' || (SELECT count(*) FROM (SELECT d.player_id
                 FROM progress_days d JOIN players p ON p.id = d.player_id WHERE $in_game
                 AND d.step_name = 'L001' AND d.status = 1 AND d.day BETWEEN $week AND $today
                 GROUP BY d.player_id HAVING sum(d.step_count) > 0))
               FROM progress_days d JOIN players p ON p.id = d.player_id
               WHERE $in_game AND d.step_name = 'L001' AND d.day BETWEEN $week AND $today")
[ "$week_start" -lt "$game_start" ] || fail "the last week's funnel is the whole one ($week_start)"
model=$(q "SELECT device_model FROM performance_reports WHERE game_id = 7 ORDER BY device_model LIMIT 1")
model_reports=$(q "SELECT count(*) FROM performance_reports WHERE game_id = 7 AND device_model = '$model'
                   AND received_ms / 86400000 BETWEEN $from AND $today")
model_players=$(q "SELECT count(DISTINCT player_id) FROM performance_reports WHERE game_id = 7 AND
                   device_model = '$model' AND received_ms / 86400000 BETWEEN $from AND $today")
organic=$(q "SELECT count(*) FROM players p LEFT JOIN campaign_installs c ON c.game_id = p.game_id
             AND c.device_id = p.device_id WHERE $in_game AND c.media_source IS NULL")
impressions=$(q "SELECT coalesce(sum(json_extract(i.value, '$.c') * s.copies), 0) FROM session_records s
                 JOIN players p ON p.id = s.player_id, json_each(s.impressions, '$.impressionDataList') i
                 WHERE $in_game AND s.watch_count > 0 AND s.received_day BETWEEN $from AND $today")
versions=$(q "SELECT count(*) FROM settings_versions WHERE game_id = 7")
player=$(q "SELECT p.id FROM players p WHERE $in_game ORDER BY p.id LIMIT 1 OFFSET 5")
player_seconds=$(q "SELECT (SELECT coalesce(sum(duration * copies), 0) FROM session_records WHERE player_id = $player)
                         + (SELECT coalesce(sum(duration), 0) FROM legacy_sessions WHERE player_id = $player)")
player_device=$(q "SELECT device_id FROM players WHERE id = $player")
for figure in "$sessions" "$game_start" "$model_reports" "$organic" "$impressions" "$player_seconds"; do
  [ "$figure" -gt 0 ] || fail "the demo store has a figure of 0, which proves nothing"
done

start_server
base=${url%/tracker}

# Without a session every API answers 401.
for path in session games games/7 games/7/settings games/7/overview games/7/versions games/7/platforms \
  games/7/retention games/7/funnel \
  games/7/devices games/7/acquisition games/7/advertising "games/7/players/$player"; do
  status=$(curl -sS --max-time 10 --cacert ca.pem -o /dev/null -w '%{http_code}' "$base/console/api/$path")
  [ "$status" = 401 ] || fail "GET /console/api/$path without a session: $status"
done
for path in games/7/settings games/7/quality; do
  status=$(curl -sS --max-time 10 --cacert ca.pem -X PUT -o /dev/null -w '%{http_code}' -d '{}' \
    "$base/console/api/$path")
  [ "$status" = 401 ] || fail "PUT /console/api/$path without a session: $status"
done

# The game the page's editor plays: a real headless run against this server, its summary line
# on standard output.
printf '{"base_url": "%s", "game_id": 7, "secret_key_file": "%s", "ca_file": "%s"}\n' \
  "$url" "$db.game7.secret" "$work/ca.pem" >game.json
cat >play.sh <<EOF
#!/usr/bin/env bash
timeout 120 "$makiru" --headless --seconds 5 --data-dir "$work/game" --backend-config "$work/game.json" \
  >"$work/game.out" 2>&1 || { echo "the game: exit \$?" >&2; tail -n 5 "$work/game.out" >&2; exit 1; }
tail -n 1 "$work/game.out"
EOF

# Chromium trusts exactly this server's key, the way a pinned certificate is trusted.
spki=$(openssl x509 -in server.pem -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
shots=${CONSOLE_SHOTS:-$work/shots}
mkdir -p "$shots"
python3 - >expected.json <<PY
import json
print(json.dumps({
  "base": "$base", "spki": "$spki", "shots": "$shots", "play": "$work/play.sh",
  "cookies": "$work/cookies.txt",
  "editor": ["maker", "$password"], "viewer": ["watcher", "$viewer_password"],
  "game": 7, "otherGame": 8, "players": $players, "activeToday": $active,
  "sessions": $sessions, "playSeconds": $play_seconds,
  "firstCohort": "$first_cohort", "firstCohortSize": $first_cohort_size,
  "gameStart": $game_start, "byVersion": $by_version, "byPlatform": $by_platform,
  "weekFrom": "$week_from", "weekStart": $week_start, "weekL001": "$week_l001".split(),
  "model": "$model", "modelReports": $model_reports, "modelPlayers": $model_players,
  "organic": $organic, "impressions": $impressions, "versions": $versions,
  "player": $player, "playerSeconds": $player_seconds, "playerDevice": "$player_device",
}))
PY
NODE_PATH="$web/node_modules" timeout 240 node "$here/console_browser_page.mjs" expected.json ||
  fail "the browser run"

# The history has the page's changes with their author, as the store keeps them: the quality
# level, the new remote settings, and the earlier ones restored.
[ "$(q "SELECT group_concat(changed_by || ' ' || coalesce(json_extract(remote_settings, '$.lives'), '-')
          || ' ' || json_extract(quality_levels, '$.\"$model\"'), ', ') FROM (SELECT * FROM settings_versions
        WHERE game_id = 7 ORDER BY version DESC LIMIT 3)")" = "maker 3 2, maker 9 2, maker 3 2" ] ||
  fail "the store's last versions: $(q "SELECT * FROM settings_versions WHERE game_id = 7")"

# Six wrong passwords from one peer (127.0.0.2, a peer of its own) for one user: the sixth is
# refused with 429, and so is the right password then.
login() { # password -> status
  curl -sS --max-time 10 --cacert ca.pem --interface 127.0.0.2 -o /dev/null -w '%{http_code}' \
    --data-urlencode user=watcher --data-urlencode "password=$1" "$base/console/login" || true
}
for i in 1 2 3 4 5; do
  [ "$(login "wrong-$i")" = 401 ] || fail "wrong password $i"
done
[ "$(login wrong-6)" = 429 ] || fail "the sixth wrong password is not refused with 429"
[ "$(login "$viewer_password")" = 429 ] || fail "the right password while throttled"

stop_server
[ -s cookies.txt ] || fail "the browser run wrote no session cookies"
for secret in "$password" "$viewer_password" $(cat cookies.txt); do
  if grep -q -F -- "$secret" log out; then fail "a password or session cookie is in the server's log"; fi
done
echo "console browser: ok ($players players, $active active today, $sessions sessions)"
