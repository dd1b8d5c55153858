#!/usr/bin/env bash
# The save folder on a small disk (a tmpfs of a few hundred KB) that fills up: full at start
# with a save (played, left untouched), full at start with no save yet (played from
# defaults, nothing left behind, no file set aside), and full in the middle of a run, then
# freed (saving fails with SQLite's message, the log stays small, and saving resumes).
# Needs to mount a tmpfs; skipped where it cannot.
set -euo pipefail
makiru=$1
work=$(mktemp -d)
fs=$work/fs
mkdir "$fs"
runner=
cleanup() {
  if [ -n "$runner" ]; then kill -9 "$runner" 2>/dev/null || true; wait "$runner" 2>/dev/null || true; fi
  umount "$fs" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
if ! mount -t tmpfs -o size=512k tmpfs "$fs" 2>/dev/null; then
  echo "full_disk_store: cannot mount a tmpfs here, skipped"
  exit 77
fi
command -v sqlite3 >/dev/null || { echo "full_disk_store: no sqlite3 tool, skipped"; exit 77; }

fill() { dd if=/dev/zero of="$fs/filler" bs=4k 2>/dev/null || true; }
stored() { sqlite3 "$1/save.db" "SELECT value FROM kv WHERE key = '$2'"; }
# Polls `condition` every 0.1 s for at most 30 s.
wait_for() {
  local what=$1
  shift
  for _ in $(seq 300); do
    if "$@"; then return 0; fi
    sleep 0.1
  done
  fail "timed out waiting for: $what"
}

# Full at start, with a save of level 3 and 12345.5 money.
d=$fs/with_save
"$makiru" --headless --seconds 1 --data-dir "$d" >/dev/null 2>&1
sqlite3 "$d/save.db" "UPDATE kv SET value = 3 WHERE key = 'PlayerLevel';
                      UPDATE kv SET value = 12345.5 WHERE key = 'Money';"
cp "$d/save.db" "$work/before.db"
fill
summary=$("$makiru" --headless --seconds 1 --data-dir "$d" 2>"$work/err" | tail -n 1)
echo "full at start, with a save: $summary"
grep -q '"player_level":3,.*"money":12345.5,' <<<"$summary" || fail "the save was not played: $summary"
grep -Eq "progress cannot be saved to .*save\.db this run \(.*\); playing the values read from it" \
  "$work/err" || fail "no clear line: $(cat "$work/err")"
cmp -s "$d/save.db" "$work/before.db" || fail "the save was changed"
# Beside the save only the SDK call files (sdk/) and the installation id may be there, from the
# first run.
[ "$(ls "$d" | grep -vx -e sdk -e installation-id)" = save.db ] || fail "files were left or set aside: $(ls "$d")"
rm -rf "$d" "$fs/filler"

# Full at start, no save yet: twice, and nothing set aside either time.
d=$fs/no_save
mkdir "$d"
fill
for start in 1 2; do
  summary=$("$makiru" --headless --seconds 1 --data-dir "$d" 2>"$work/err" | tail -n 1) ||
    fail "start $start failed: $(cat "$work/err")"
  grep -q '"player_level":1,' <<<"$summary" || fail "start $start: $summary"
  grep -q "progress cannot be saved" "$work/err" || fail "start $start: $(cat "$work/err")"
  ! ls "$d" | grep -q corrupt || fail "start $start set a file aside: $(ls "$d")"
done
echo "full at start, no save: $(ls "$d" | tr '\n' ' ')"
rm -rf "$d" "$fs/filler"

# Full in the middle of a run that earns money, then freed.
d=$fs/mid_run
"$makiru" --headless --seconds 1 --data-dir "$d" >/dev/null 2>&1
"$makiru" --headless --seconds 10000000 --tap-rate 5 --data-dir "$d" >/dev/null 2>"$work/err" &
runner=$!
earned() { python3 -c "import sys; sys.exit(0 if float(sys.argv[1]) > float(sys.argv[2]) else 1)" \
  "$(stored "$d" Money 2>/dev/null || echo 0)" "$1"; }
wait_for "a save with money" earned 0
fill
wait_for "a failed save" grep -q "cannot save to .*save\.db: database or disk is full" "$work/err"
wal=$(stat -c %s "$d/save.db-wal" 2>/dev/null || echo 0)
[ "$wal" -le 131072 ] || fail "the log grew to $wal bytes"
rm -f "$fs/filler"
money=$(stored "$d" Money)
wait_for "saving again" grep -q "saving to .*save\.db works again" "$work/err"
wait_for "money saved after the disk was freed" earned "$money"
kill -9 "$runner"
wait "$runner" 2>/dev/null || true
runner=
[ "$(sqlite3 "$d/save.db" "PRAGMA integrity_check")" = ok ] || fail "the store was damaged"
echo "full mid-run: failed with a full disk at money $money, saved $(stored "$d" Money) after; log $wal bytes"
echo "full_disk_store: ok"
