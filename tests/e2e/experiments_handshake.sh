#!/usr/bin/env bash
# A server-side experiment seen from real installations: each gets its group at the handshake
# and plays with that group's remote settings ("lives"), the summary's ab_test says the group
# the server keeps for the player, and after the stop a handshake carries no group.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
values() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])["remote_values"].get("lives"))' "$1"; }

"$tracker" game set --db "$db" --id 7 --ab-test none --remote-settings '{"lives":3}' >/dev/null ||
  fail "game set"
"$tracker" experiment start --db "$db" --game 7 --id 11 --groups control:1,more-lives:1 \
  --settings 'more-lives={"lives":5}' >/dev/null || fail "experiment start"
serve
settings "$url"

declare -A players=()
for i in $(seq 10); do
  play 3 "install-$i"
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "install $i: $line"
  ab=$(field "$line" ab_test)
  lives=$(values "$line")
  case "$ab" in
    11:1) [ "$lives" = "3" ] || fail "install $i: the control plays with lives $lives: $line" ;;
    11:2) [ "$lives" = "5" ] || fail "install $i: more-lives plays with lives $lives: $line" ;;
    *) fail "install $i: ab_test $ab: $line" ;;
  esac
  players[${ab#11:}]=$((${players[${ab#11:}]:-0} + 1))
done

# The server kept each player in the group the game was told, and the split is no skew.
report=$("$tracker" experiment report --db "$db" --game 7 --id 11) || fail "experiment report"
python3 - "$report" "${players[1]:-0}" "${players[2]:-0}" <<'PY' || fail "report: $report"
import json, sys
report = json.loads(sys.argv[1])
counted = [int(sys.argv[2]), int(sys.argv[3])]
groups = report["groups"]
assert [g["name"] for g in groups] == ["control", "more-lives"], groups
assert [g["group"] for g in groups] == [1, 2], groups
assert [g["players"] for g in groups] == counted, (groups, counted)
assert 0 < report["sample_ratio_p"] <= 1 and report["sample_ratio_warning"] is False
PY

# A second run of an installation keeps its group.
play 3 install-1
[ "$(field "$line" ab_test)" = "$(field "$(tail -n 1 run-1.out)" ab_test)" ] ||
  fail "install 1 changed its group: $line"

"$tracker" experiment stop --db "$db" --game 7 --id 11 >/dev/null || fail "experiment stop"
play 3 after-stop
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "after the stop: $line"
[ "$(field "$line" ab_test)" = "<none>" ] || fail "after the stop, a group: $line"
[ "$(values "$line")" = "3" ] || fail "after the stop, not the game's settings: $line"

play 3 install-1
[ "$(field "$line" ab_test)" = "<none>" ] || fail "after the stop, a returning player's group: $line"
[ "$(values "$line")" = "3" ] || fail "after the stop, a returning player's settings: $line"
stop_server
secret_nowhere
echo "ok"
