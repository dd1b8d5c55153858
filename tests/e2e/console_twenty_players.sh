#!/usr/bin/env bash
# Twenty installations of the real game on one machine (twenty data folders, so twenty device
# ids) play headless with the bot against one makiru-tracker, four at a time, and then go to the
# background so that their last reports are sent. The console counts twenty new players, and
# their play time there is the sum of what each game measured itself.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
games=()
trap 'for pid in "${games[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; cleanup' EXIT

serve
settings "$url"
installs=20
at_once=4
for ((i = 1; i <= installs; i += at_once)); do
  games=()
  for ((j = i; j < i + at_once && j <= installs; ++j)); do
    timeout 300 "$makiru" --headless --autoplay --seconds 150 --background-at 120 \
      --data-dir "$work/install-$j" --backend-config settings.json >"install-$j.out" 2>&1 &
    games+=($!)
  done
  for pid in "${games[@]}"; do wait "$pid" || fail "an installation ended with status $?"; done
done
games=()

measured=0
devices=()
for ((j = 1; j <= installs; ++j)); do
  line=$(tail -n 1 "install-$j.out")
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "installation $j: $line"
  measured=$((measured + $(field "$line" session_seconds_measured)))
  devices+=("$(field "$line" device_id)")
done
[ "$(printf '%s\n' "${devices[@]}" | sort -u | wc -l)" = "$installs" ] || fail "two installations shared a device id"
[ "$measured" -gt $((installs * 60)) ] || fail "the games measured only $measured s of play"

password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" admin add --db "$db" --user maker --password-file password.txt >/dev/null || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 7 >/dev/null || fail "admin grant"
base=${url%/tracker}
curl -sS --max-time 20 --cacert ca.pem -D headers -o /dev/null --data-urlencode user=maker \
  --data-urlencode "password=$password" "$base/console/login" || fail "login"
cookie=$(grep -i '^set-cookie:' headers | sed -E 's/.*(makiru_console=[0-9a-f]+);.*/\1/')
overview=$(curl -sS --max-time 20 --cacert ca.pem -H "Cookie: $cookie" "$base/console/api/games/7/overview")
python3 - "$overview" "$installs" "$measured" <<'PY' || fail "the console's overview: $overview"
import json, sys
table = json.loads(sys.argv[1])
column = {name: i for i, name in enumerate(table["columns"])}
new = sum(row[column["newPlayers"]] for row in table["rows"])
seconds = sum(row[column["playSeconds"]] for row in table["rows"])
assert new == int(sys.argv[2]), f"new players {new}"
assert seconds == int(sys.argv[3]), f"play seconds {seconds}, the games measured {sys.argv[3]}"
PY
echo "console twenty players: ok ($installs new players, $measured s of play)"
