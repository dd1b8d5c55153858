#!/usr/bin/env bash
# Whole-program runs of the real binary: the command line, the summary line, first and second
# runs on one data folder, and a save file of garbage bytes.
set -euo pipefail
makiru=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }

"$makiru" --help | grep -q -- "--headless" || fail "--help does not describe --headless"
"$makiru" --version | grep -qE '^makiru [0-9]' || fail "--version"
if "$makiru" --headless --seconds nope 2>"$work/err"; then fail "a bad number was accepted"; fi
grep -q -- "--seconds needs a positive number" "$work/err" || fail "no clear message for a bad number"
if "$makiru" --bogus 2>/dev/null; then fail "an unknown option was accepted"; fi
if env -u DISPLAY -u WAYLAND_DISPLAY "$makiru" 2>"$work/err"; then fail "without a window the plain start should say how to run headless"; fi
grep -q -- "--headless" "$work/err" || fail "no hint how to run headless"

# First run: defaults are written, the gate opens, level 1 runs.
out=$("$makiru" --headless --seconds 10 --data-dir "$work/d")
line=$(tail -n 1 <<<"$out")
[ "$(field "$line" gate_open)" = "True" ] || fail "gate did not open: $line"
[ "$(field "$line" player_level)" = "1" ] || fail "player level: $line"
[ "$(field "$line" level)" = "Level_1" ] || fail "level: $line"
[ "$(field "$line" frames)" = "300" ] || fail "frames at 30 fps: $line"
python3 - "$line" <<'PY' || fail "sim_seconds: $line"
import json, sys
assert abs(json.loads(sys.argv[1])["sim_seconds"] - 10) < 1e-6
PY
db="$work/d/save.db"
[ -f "$db" ] || fail "no save file"
[ "$(sqlite3 "$db" "select value from kv where key='PlayerLevel'")" = "1" ] || fail "PlayerLevel default"
[ "$(sqlite3 "$db" "select value from kv where key='CurrentIngredients'")" = '{"_list":[]}' ] ||
  fail "CurrentIngredients default"
[ "$(sqlite3 "$db" "select count(*) from kv")" -ge 16 ] || fail "not every stat was written"

# Second run reads what is stored.
sqlite3 "$db" "update kv set value=3 where key='PlayerLevel'; update kv set value=12.5 where key='Money'"
line=$("$makiru" --headless --seconds 1 --data-dir "$work/d" | tail -n 1)
[ "$(field "$line" player_level)" = "3" ] || fail "second run did not read PlayerLevel: $line"
[ "$(field "$line" level)" = "Level_3" ] || fail "player level 3 should play the third level: $line"
[ "$(field "$line" money)" = "12.5" ] || fail "second run did not read Money: $line"

# A store of garbage bytes is set aside, and the game starts with defaults.
mkdir -p "$work/g"
head -c 4096 /dev/urandom >"$work/g/save.db"
cp "$work/g/save.db" "$work/garbage"
line=$("$makiru" --headless --seconds 1 --data-dir "$work/g" 2>"$work/err" | tail -n 1)
[ "$(field "$line" gate_open)" = "True" ] || fail "garbage store: $line"
[ "$(field "$line" player_level)" = "1" ] || fail "garbage store defaults: $line"
grep -q "is not a readable store" "$work/err" || fail "no clear log line for the garbage store"
cmp -s "$work/g/save.db.corrupt-1" "$work/garbage" || fail "the garbage file was not kept aside"
[ "$(sqlite3 "$work/g/save.db" "pragma integrity_check")" = "ok" ] || fail "new store is not sound"
echo "headless_run: ok"
