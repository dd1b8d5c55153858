#!/usr/bin/env bash
# Attribution and analytics against the reference server: a device set up as a campaign
# install has its attribution reported once with the campaign's values, and a second run sends
# nothing more; an autoplay run that completes a level leaves analytics files holding
# "FirstOpen" and "FirstLevelCompleted" once each, every line valid JSON, and no SDK secret
# in any file.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/backend_common.bash"

dev_key="Kq7TzR2wLp9XnB4vHd6Jsc"
ga_secret="ga-$(openssl rand -hex 8)"
serve
printf '{"base_url": "%s", "game_id": 7, "secret_key_file": "game.secret", "ca_file": "ca.pem",
 "appsflyer_dev_key": "%s", "facebook_app_id": "fb-7", "gameanalytics_game_key": "ga-game",
 "gameanalytics_secret_key": "%s"}\n' "$url" "$dev_key" "$ga_secret" >settings.json

# The installation's device id, as the summary prints it, from a run without the network.
play 1 probe --offline
device=$(field "$line" device_id)
# Each data folder is an installation of its own: the game's is the probe's, by its id.
mkdir -p "$work/game" && cp "$work/probe/installation-id" "$work/game/"
[ -n "$device" ] && [ "$device" != "<none>" ] || fail "no device id: $line"
"$tracker" attribution set --db "$db" --game 7 --device "$device" --media-source ads \
  --campaign winter --ad-group g1 --creative k1 >/dev/null || fail "attribution set"

# First run: conversion data from the server, kept and reported once the handshake is made.
play 30 game
[ "$(field "$line" backend_status)" = Initialized ] || fail "run 2 not initialized: $line"
player=$(field "$line" player_id)
report=$("$tracker" report --db "$db" --game 7 --player "$player")
python3 - "$report" <<'PY' || fail "after the first run: $report"
import json, sys
r = json.loads(sys.argv[1])
a = r["attribution"]
assert a["af_status"] == "Non-organic" and a["media_source"] == "ads", a
assert a["campaign"] == "winter" and a["af_adset"] == "g1" and a["af_ad"] == "k1", a
assert "is_first_launch" not in a and a.get("appsFlyerId"), a
assert r["account_reports"]["attribution"] == 1, r["account_reports"]
PY
grep -c 'POST /tracker/conversionData' server.log | grep -qx 1 || fail "conversion data asked for $(grep -c 'POST /tracker/conversionData' server.log) times"

# Second run of the same installation: the attribution is not reported again.
play 30 game
report=$("$tracker" report --db "$db" --game 7 --player "$player")
python3 - "$report" <<'PY' || fail "after the second run: $report"
import json, sys
assert json.loads(sys.argv[1])["account_reports"]["attribution"] == 1
PY

secret_nowhere
# An autoplay run that completes a level, on a fresh installation folder: some 11,000 simulated
# seconds, too slow for the sanitized build.
if [ "${MAKIRU_SANITIZED:-0}" = 1 ]; then
  echo "attribution: ok; the autoplay part is skipped in the sanitized build"
  exit 0
fi
timeout 300 "$makiru" --headless --autoplay --levels 1 --seconds 12000 --data-dir "$work/auto" \
  --backend-config settings.json >auto.out 2>&1 || fail "autoplay run: exit $?"
line=$(tail -n 1 auto.out)
[ "$(field "$line" levels_completed)" = 1 ] || fail "no level completed: $line"
python3 - "$work/auto/sdk" <<'PY' || fail "the analytics files"
import json, os, sys
folder = sys.argv[1]
events = {"engineanalytics": [], "gameanalytics": []}
for name in sorted(os.listdir(folder)):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        for number, text in enumerate(f, 1):
            line = json.loads(text)  # every line is JSON
            assert set(line) == {"time", "service", "call", "args"}, (name, number, line)
            assert line["service"] + ".jsonl" == name, (name, number)
            service = line["service"]
            if service == "engineanalytics":
                events[service].append(line["args"]["eventName"])
            elif service == "gameanalytics" and line["call"] == "NewDesignEvent":
                events[service].append(line["args"]["eventId"])
for service, names in events.items():
    for event in ("FirstOpen", "FirstLevelCompleted"):
        assert names.count(event) == 1, (service, event, names)
PY
for file in "$work"/*/sdk/*.jsonl "$work"/run-*.out "$work"/auto.out; do
  if grep -qF -e "$dev_key" -e "$ga_secret" -e "$secret" "$file"; then fail "a secret is in $file"; fi
done
secret_nowhere
echo "attribution and analytics: ok"
