#!/usr/bin/env bash
# A headless run killed with SIGKILL at any moment leaves a store that the next run opens.
set -euo pipefail
makiru=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

for delay in 0.05 0.15 0.3 0.6 1.0; do
  "$makiru" --headless --seconds 100000 --data-dir "$work/d" >/dev/null 2>&1 &
  pid=$!
  sleep "$delay"
  kill -9 "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
  if [ -f "$work/d/save.db" ]; then
    [ "$(sqlite3 "$work/d/save.db" "pragma integrity_check")" = "ok" ] ||
      fail "store damaged after a kill at ${delay}s"
  fi
  line=$("$makiru" --headless --seconds 1 --data-dir "$work/d" 2>"$work/err" | tail -n 1)
  grep -q '"gate_open":true' <<<"$line" || fail "next run after a kill at ${delay}s: $line"
  if grep -q "is not a readable store" "$work/err"; then fail "store was unreadable after a kill"; fi
done
echo "kill_during_run: ok"
