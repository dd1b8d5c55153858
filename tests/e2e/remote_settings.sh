#!/usr/bin/env bash
# The game opens on its remote settings: online after the handshake with the server's values;
# with the server stopped on the copy the earlier run stored; on a first run offline with the
# defaults; offline never in a later frame than online, since nothing waits on the network. A minimum client
# version above the installed one requires an update once after the gate opens, the installed
# one none, and a run that opened offline does not check even when the server answers later.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"
values() { python3 -c 'import json,sys; print(json.dumps(json.loads(sys.argv[1])["remote_values"], sort_keys=True))' "$1"; }

"$tracker" game set --db "$db" --id 7 --remote-settings '{"idfaAuthorizationEnabled":false,"lives":4,"title":"Sushi"}' \
  >/dev/null || fail "game set"
serve
settings "$url"
play 3 d
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "online: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "online: the gate did not open: $line"
online_values=$(values "$line")
[ "$online_values" = '{"idfaAuthorizationEnabled": "False", "lives": "4", "title": "Sushi"}' ] ||
  fail "online: the server's settings: $online_values"
[ "$(field "$line" update_required)" = "0" ] || fail "online: no minimum version: $line"
online_frame=$(field "$line" gate_frame)

stop_server
play 3 d
[ "$(field "$line" backend_status)" = "Failed" ] || fail "server stopped: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "server stopped: the gate did not open: $line"
[ "$(values "$line")" = "$online_values" ] || fail "server stopped: not the stored copy: $line"
[ "$(field "$line" gate_frame)" -le "$online_frame" ] || fail "server stopped: a later gate: $line"

# The server comes back after the gate opened on the stored copy (the first answer fails, the
# retry 10 s later succeeds) with a minimum version no installed one meets: no update check.
"$tracker" game set --db "$db" --id 7 --min-client-version 99 >/dev/null || fail "game set"
"$tracker" fault set --db "$db" --mode 500 --endpoint initialize --count 1 >/dev/null || fail "fault set"
serve
settings "$url"
play 15 d
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "server back: $line"
[ "$(field "$line" update_required)" = "0" ] || fail "server back: an update after an offline start: $line"
grep -q "an update is required" "run-$runs.out" && fail "server back: the update line is shown"

play 3 fresh --offline
[ "$(field "$line" gate_open)" = "True" ] || fail "first run offline: $line"
[ "$(values "$line")" = "{}" ] || fail "first run offline: not the defaults: $line"
[ "$(field "$line" gate_frame)" -le "$online_frame" ] || fail "first run offline: a later gate: $line"

play 3 d
[ "$(field "$line" update_required)" = "1" ] || fail "minimum 99: one update expected: $line"
grep -q "makiru: this version is older than the backend's minimum client version" "run-$runs.out" ||
  fail "minimum 99: the update is not logged"

# The installed version is the one the binary reports as its client version.
installed=$("$makiru" --version | grep -oE '[0-9]+\.[0-9]+' | head -n 1)
"$tracker" game set --db "$db" --id 7 --min-client-version "$installed" >/dev/null || fail "game set"
play 3 d
[ "$(field "$line" update_required)" = "0" ] || fail "minimum $installed against $installed: $line"

stop_server
secret_nowhere
echo "ok"
