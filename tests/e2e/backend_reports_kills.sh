#!/usr/bin/env bash
# 200 SIGKILLs of the game at random moments of a reporting run against a healthy
# makiru-tracker on 127.0.0.1, all on one data folder: every restart opens its store (nothing
# set aside), the reports' stored texts stay readable, and a last run, which goes to the
# background and stays there until its reports are taken, leaves the server holding exactly
# what the game measured and stored over all the runs (what a killed run measured after its
# last save died with it and is not counted as measured), and the game's queues empty.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
source "$here/backend_common.bash"
source "$here/backend_reports_ledger.bash"
game=""
trap '{ [ -n "$game" ] && kill -KILL "$game" 2>/dev/null; } || true; cleanup' EXIT
python3 -c 'import sqlite3' || { echo "needs python3's sqlite3"; exit 77; }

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
game=""
ls "$work/g" | grep -q corrupt && fail "a store was set aside: $(ls "$work/g")"
killed=$(ledger g)

before=$(ledger g)
play 120 g --autoplay --background-at 90
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "last run: $line"
if grep -q "cannot be read" "run-$runs.out"; then fail "a stored report text was damaged: $(grep "cannot be read" "run-$runs.out")"; fi
same_as_summary "$before" g
python3 - "$killed" "$kills" <<'PY'
import json, sys
killed = json.loads(sys.argv[1])
print(f"{sys.argv[2]} kills; the killed runs stored {killed['measured_seconds']} s of play and "
      f"{killed['stopped_steps']} stopped steps")
PY
exact_totals g "$(field "$line" player_id)"
