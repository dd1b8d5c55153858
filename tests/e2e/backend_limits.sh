#!/usr/bin/env bash
# What a server sends cannot crash, freeze or silence the game. Remote settings nested 100,000
# levels deep (set with the tracker's own command) leave the game starting and playing on its
# defaults; game settings that deep fail the handshake, with a line saying why. A 64 MiB answer
# is refused with one line while the game's memory stays where a normal run's is (peak resident
# memory measured for both). A server that never answers a request without a time-out (the
# legacy session report) delays a headless run by a few seconds once, not in every frame. A
# server that is down is told on the console once, and so is its return. Settings texts longer
# than the save data keeps are refused with a line, and the stored copy stays in use.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

values() { python3 -c 'import json,sys; print(json.dumps(json.loads(sys.argv[1])["remote_values"], sort_keys=True))' "$1"; }
# Runs the game like play() under a parent that reports its peak resident memory in KiB, in
# $peak_kib.
play_measured() {
  local seconds=$1 dir=$2
  shift 2
  runs=$((runs + 1))
  peak_kib=$(python3 - "$makiru" --headless --seconds "$seconds" --data-dir "$work/$dir" \
    --backend-config settings.json "$@" 3>&1 >"run-$runs.out" 2>&1 <<'PY'
import os, resource, subprocess, sys
code = subprocess.run(["timeout", "120"] + sys.argv[1:]).returncode
os.write(3, b"%d\n" % resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss)
sys.exit(code)
PY
) || fail "run $runs: exit $?"
  line=$(tail -n 1 "run-$runs.out")
}
# Runs the game like play() and sets $wall to the whole seconds of real time it took.
play_timed() {
  local start=$SECONDS
  play "$@"
  wall=$((SECONDS - start))
}
deep() { python3 -c 'import sys; print(sys.argv[1] * int(sys.argv[2]), end="")' "$@"; }

serve
settings "$url"

# A normal run: its memory is the measure, and the server's settings are played with.
"$tracker" game set --db "$db" --id 7 --remote-settings '{"lives":4}' >/dev/null || fail "game set"
play_measured 3 normal --autoplay
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "normal run: $line"
normal_kib=$peak_kib

# Writes the text of FILE as the game's remote settings straight into the server's store: one
# command-line argument holds at most 128 KiB.
store_settings() {
  python3 - "$db" "$1" <<'PY' || fail "storing the settings of $1"
import sqlite3, sys
db = sqlite3.connect(sys.argv[1], timeout=10)
db.execute("UPDATE games SET remote_settings = ? WHERE id = 7", (open(sys.argv[2]).read(),))
db.commit()
PY
}

# Remote settings 100,000 levels deep: open arrays through the tracker's own command, then
# closed arrays, objects, and a deep member beside a good one, written into its store.
"$tracker" game set --db "$db" --id 7 --raw-remote-settings "$(deep '[' 100000)" >/dev/null ||
  fail "game set deep"
deep_cases=(command)
deep '[' 100000 >arrays.json && deep ']' 100000 >>arrays.json
deep '{"a":' 100000 >objects.json && printf '1' >>objects.json && deep '}' 100000 >>objects.json
{ printf '{"lives":4,"deep":'; deep '[' 100000; deep ']' 100000; printf '}'; } >member.json
deep_cases+=(arrays.json objects.json member.json)
for deep_case in "${deep_cases[@]}"; do
  [ "$deep_case" = command ] || store_settings "$deep_case"
  play 6 "deep-$runs" --tap-rate 5
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "deep settings $deep_case: $line"
  [ "$(field "$line" gate_open)" = "True" ] || fail "deep settings $deep_case: the gate did not open: $line"
  [ "$(values "$line")" = "{}" ] || fail "deep settings $deep_case: not the defaults: $line"
  [ "$(field "$line" cuts)" -gt 0 ] || fail "deep settings $deep_case: nothing was cut: $line"
done
"$tracker" game set --db "$db" --id 7 --remote-settings none \
  --raw-game-settings "$(deep '{"a":' 20000)" >/dev/null || fail "game set deep game settings"
play 6 deep-game --tap-rate 5
[ "$(field "$line" backend_status)" = "Failed" ] || fail "deep game settings: $line"
[ "$(field "$line" cuts)" -gt 0 ] || fail "deep game settings: nothing was cut: $line"
grep -qF 'makiru: the backend handshake failed (the answer has no readable "gameSettings"); trying again every 10 s' \
  "run-$runs.out" || fail "deep game settings: no line says why: $(cat "run-$runs.out")"
"$tracker" game set --db "$db" --id 7 --game-settings '{"trackProgress":true}' >/dev/null ||
  fail "game set"

# A settings text longer than the save data keeps is refused, and the stored copy stays.
python3 -c 'print("{\"lives\":6,\"pad\":\"" + "x" * 300000 + "\"}", end="")' >long.json
store_settings long.json
play 3 normal
[ "$(values "$line")" = '{"lives": "4"}' ] || fail "long settings: not the stored copy: $line"
grep -qF 'makiru: the text for "settings" is 300020 bytes, more than the 262144 the save data keeps; it is not stored' \
  "run-$runs.out" || fail "long settings: no line: $(cat "run-$runs.out")"
"$tracker" game set --db "$db" --id 7 --remote-settings '{"lives":4}' >/dev/null || fail "game set"

# A 64 MiB answer to the handshake.
"$tracker" fault set --db "$db" --mode huge:67108864 --endpoint initialize >/dev/null || fail "fault set"
play_measured 3 huge --autoplay
[ "$(field "$line" backend_status)" = "Failed" ] || fail "64 MiB answer: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "64 MiB answer: the gate did not open: $line"
grep -qE "makiru: the answer from $url/initialize is larger than 1048576 bytes; the request is refused$" \
  "run-$runs.out" || fail "64 MiB answer: no line: $(cat "run-$runs.out")"
grep -qF "makiru: the backend handshake failed (The answer is larger than 1048576 bytes)" \
  "run-$runs.out" || fail "64 MiB answer: no handshake line"
echo "peak resident memory: normal run ${normal_kib} KiB, 64 MiB answer ${peak_kib} KiB"
[ "$peak_kib" -lt $((normal_kib + 16384)) ] ||
  fail "64 MiB answer: ${peak_kib} KiB against ${normal_kib} KiB for a normal run"
"$tracker" fault set --db "$db" --mode none >/dev/null || fail "fault set none"

# The legacy session report, sent without a time-out, never answered: a 21 s run still ends
# within seconds (it is sent every 30 s and when the game goes to the background).
"$tracker" game set --db "$db" --id 7 \
  --game-settings '{"trackProgress":true,"legacyMarketingEnabled":true}' >/dev/null ||
  fail "game set legacy"
# The same run answered first, as the measure (a sanitized build runs far slower).
play_timed 21 answered --autoplay --background-at 10
answered_wall=$wall
"$tracker" fault set --db "$db" --mode delay:3600 --endpoint updateSession >/dev/null ||
  fail "fault set"
play_timed 21 frozen --autoplay --background-at 10
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "updateSession held: $line"
[ "$(field "$line" sim_seconds)" = "21.0" ] || fail "updateSession held: $line"
echo "a 21 s run: ${answered_wall} s of real time answered, ${wall} s with updateSession never answered"
[ "$wall" -le $((answered_wall + 10)) ] ||
  fail "updateSession held: the run took ${wall} s against ${answered_wall} s answered"
"$tracker" fault set --db "$db" --mode none >/dev/null || fail "fault set none"

# The server down, then back: one line for the failures, one for the return.
stop_server
play 25 normal
[ "$(grep -c 'makiru: the backend handshake failed' "run-$runs.out")" = 1 ] ||
  fail "server down: not one failure line: $(cat "run-$runs.out")"
grep -qE 'makiru: the backend handshake failed \(.*(onnect|refused).*\); trying again every 10 s$' \
  "run-$runs.out" || fail "server down: no reason given: $(cat "run-$runs.out")"
[ "$(field "$line" backend_attempts)" -ge 3 ] || fail "server down: no retries: $line"

serve
settings "$url"
"$tracker" fault set --db "$db" --mode 500 --endpoint initialize --count 2 >/dev/null || fail "fault set"
play 25 normal
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "server back: $line"
[ "$(grep -c 'makiru: the backend handshake failed (HTTP status 500: fault injected: 500); trying again every 10 s$' "run-$runs.out")" = 1 ] ||
  fail "server back: not one failure line: $(cat "run-$runs.out")"
grep -qE 'makiru: the backend handshake succeeded after 2 failed attempts$' "run-$runs.out" ||
  fail "server back: no line for the return: $(cat "run-$runs.out")"

stop_server
# The held report did reach the server: it is answered when the server stops.
grep -q "/tracker/updateSession .*fault=delay:3600" server.log || fail "no updateSession was held"
secret_nowhere
echo "ok"
