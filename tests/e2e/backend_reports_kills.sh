#!/usr/bin/env bash
# 200 SIGKILLs of the game at random moments of a reporting run against a healthy
# makiru-tracker on 127.0.0.1, all on one data folder: every restart opens its store (nothing
# set aside), the reports' stored texts stay readable, and a last whole run sends what the
# killed runs left, so the server holds at least what that run measured.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
game=""
trap '{ [ -n "$game" ] && kill -KILL "$game" 2>/dev/null; } || true; cleanup' EXIT

serve
settings "$url"
kills=${MAKIRU_KILLS:-200}
for i in $(seq "$kills"); do
  "$makiru" --headless --seconds 100000 --autoplay --data-dir "$work/g" \
    --backend-config settings.json >kill.out 2>&1 &
  game=$!
  sleep "0.$(printf '%02d' $((RANDOM % 30 + 3)))"
  kill -KILL "$game" 2>/dev/null || true
  wait "$game" 2>/dev/null || true
  if grep -qi "corrupt\|set aside" kill.out; then fail "kill $i: the store was set aside: $(cat kill.out)"; fi
done
ls "$work/g" | grep -q corrupt && fail "a store was set aside: $(ls "$work/g")"

play 120 g --autoplay
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "last run: $line"
if grep -q "cannot be read" "run-$runs.out"; then fail "a stored report text was damaged: $(grep "cannot be read" "run-$runs.out")"; fi
report=$("$tracker" report --db "$db" --game 7 --player "$(field "$line" player_id)") || fail "report"
python3 - "$report" "$line" "$kills" <<'PY' || fail "totals: $report"
import json, sys
report, line, kills = json.loads(sys.argv[1]), json.loads(sys.argv[2]), int(sys.argv[3])
print(f"{kills} kills; server counted {report['session_seconds']} s in {report['session_records']} "
      f"records, {sum(p['stepCount'] for p in report['progress'])} progress steps, "
      f"{report['duplicates_ignored']} resent reports recognised; the last run measured "
      f"{line['session_seconds_measured']} s")
assert report["session_seconds"] >= line["session_seconds_measured"] - 30
PY
