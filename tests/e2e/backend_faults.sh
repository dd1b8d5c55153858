#!/usr/bin/env bash
# A backend that is down, answers HTTP 500, answers something that is not JSON, or answers
# after the client's time-out: each handshake fails, is tried again 10 s later with the longer
# time-out, and the game runs on; once the server is well again the next run succeeds.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

# Down: a port with no server behind it.
port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
settings "https://127.0.0.1:$port/tracker"
play 25 d
[ "$(field "$line" backend_status)" = "Failed" ] || fail "server down: $line"
[ "$(field "$line" backend_attempts)" = "3" ] || fail "server down: attempts: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "server down: the game did not run: $line"

serve
settings "$url"
for mode in 500 garbage; do
  "$tracker" fault set --db "$db" --mode "$mode" >/dev/null || fail "fault set $mode"
  before=$(requests)
  play 25 d
  [ "$(field "$line" backend_status)" = "Failed" ] || fail "$mode: $line"
  [ "$(field "$line" backend_attempts)" = "3" ] || fail "$mode: attempts: $line"
  [ "$(( $(requests) - before ))" = "3" ] || fail "$mode: the server saw $(( $(requests) - before )) requests"
done

# An answer 12 s late misses the first attempt's 5 s and the retry's 10 s time-out alike; the
# headless run waits for them in real time, so this run takes about 15 s.
"$tracker" fault set --db "$db" --mode delay:12 >/dev/null || fail "fault set delay"
play 15 d
[ "$(field "$line" backend_status)" = "Failed" ] || fail "late answers: $line"
[ "$(field "$line" backend_attempts)" = "2" ] || fail "late answers: attempts: $line"
[ "$(field "$line" frames)" = "450" ] || fail "late answers: frames: $line"

"$tracker" fault set --db "$db" --mode none >/dev/null || fail "fault set none"
play 3 d
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "after the faults: $line"
stop_server
secret_nowhere
echo "ok"
