#!/usr/bin/env bash
# Damaged and hostile save folders, one case a row: what the game does with each (keeps the
# file, sets it aside, repairs it, plays it read-only, plays in memory, refuses to start), the
# line it logs, and the values it plays. A file is set aside only when SQLite finds it is no
# database or a damaged one, and then kept whole; every other case plays what could be read.
set -euo pipefail
makiru=$1
work=$(mktemp -d)
chmod 755 "$work"
holder=
cleanup() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; fi
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
command -v sqlite3 >/dev/null || { echo "damaged_stores: no sqlite3 tool, skipped"; exit 77; }

# The read-only cases need a user that file permissions apply to: as root, the game runs as
# nobody for them.
as_user=()
if [ "$(id -u)" = 0 ]; then
  command -v setpriv >/dev/null || { echo "damaged_stores: no setpriv, skipped"; exit 77; }
  as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi

# A save of level 3 with 12345.5 money, closed cleanly.
good_save() {
  "$makiru" --headless --seconds 1 --data-dir "$1" >/dev/null 2>&1
  sqlite3 "$1/save.db" "UPDATE kv SET value = 3 WHERE key = 'PlayerLevel';
                        UPDATE kv SET value = 12345.5 WHERE key = 'Money';"
}
set_value() { sqlite3 "$1/save.db" "UPDATE kv SET value = $3 WHERE key = '$2'"; }
stored() { sqlite3 "$1/save.db" "SELECT value FROM kv WHERE key = '$2'"; }

# Each setup makes the folder $d; it may set `runner` to run the game as another user.
setup_garbage() {
  mkdir -p "$d"
  head -c 12288 /dev/urandom >"$d/save.db"
}
setup_truncated_half() {
  good_save "$d"
  truncate -s $(($(stat -c %s "$d/save.db") / 2 + 100)) "$d/save.db"
}
setup_truncated_page() {
  good_save "$d"
  truncate -s 8192 "$d/save.db"
}
setup_zero_length() {
  mkdir -p "$d"
  : >"$d/save.db"
}
setup_garbage_wal() {
  good_save "$d"
  head -c 5000 /dev/urandom >"$d/save.db-wal"
}
# A log left from an earlier moment (level 2), beside a file saved later (level 3).
setup_stale_wal() {
  good_save "$d"
  python3 - "$d/save.db" <<'PY'
import shutil, sqlite3, sys
path = sys.argv[1]
db = sqlite3.connect(path, isolation_level=None)
db.execute("PRAGMA wal_autocheckpoint=0")
db.execute("UPDATE kv SET value = 2 WHERE key = 'PlayerLevel'")
shutil.copy(path + "-wal", path + ".old-wal")
db.execute("UPDATE kv SET value = 3 WHERE key = 'PlayerLevel'")
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
db.close()
shutil.move(path + ".old-wal", path + "-wal")
PY
}
setup_missing_table() {
  mkdir -p "$d"
  sqlite3 "$d/save.db" "CREATE TABLE notes (text); INSERT INTO notes VALUES ('mine');"
}
setup_missing_key() {
  mkdir -p "$d"
  sqlite3 "$d/save.db" "CREATE TABLE kv (key TEXT, kind INTEGER, value);
    INSERT INTO kv VALUES ('PlayerLevel', 0, 2), ('PlayerLevel', 0, 3), ('Money', 1, 12345.5);"
}
setup_missing_column() {
  mkdir -p "$d"
  sqlite3 "$d/save.db" "CREATE TABLE kv (key TEXT PRIMARY KEY, value);
    INSERT INTO kv VALUES ('PlayerLevel', 3);"
}
# Money as text, the level as a real under a kind this build does not know.
setup_wrong_kinds() {
  good_save "$d"
  sqlite3 "$d/save.db" "UPDATE kv SET kind = 2, value = '12345.5' WHERE key = 'Money';
                        UPDATE kv SET kind = 9, value = 3.0 WHERE key = 'PlayerLevel';"
}
setup_absurd_values() {
  good_save "$d"
  set_value "$d" PlayerLevel 4294967301
  set_value "$d" Money 1e39
  set_value "$d" LeaderboardPosition 9e999
  # 10 MB of a list that is no JSON.
  sqlite3 "$d/save.db" "UPDATE kv SET value = 'x' || hex(zeroblob(5000000))
                        WHERE key = 'CurrentIngredients'"
}
# The ends of the level's range: nothing may overflow choosing the level to play.
setup_highest_level() {
  good_save "$d"
  set_value "$d" PlayerLevel 2147483647
}
setup_lowest_level() {
  good_save "$d"
  set_value "$d" PlayerLevel -2147483648
}
setup_long_list() {
  good_save "$d"
  sqlite3 "$d/save.db" "UPDATE kv SET value = '{\"_list\":[' || replace(hex(zeroblob(1000000)),
                        '00', '8,') || '8]}' WHERE key = 'CurrentIngredients'"
}
setup_read_only_file() {
  good_save "$d"
  chmod 444 "$d/save.db"
  runner=("${as_user[@]}")
}
setup_read_only_folder() {
  good_save "$d"
  [ "$(id -u)" = 0 ] && chown 65534 "$d/save.db"
  chmod 555 "$d"
  runner=("${as_user[@]}")
}
setup_read_only_empty_folder() {
  mkdir -p "$d"
  chmod 555 "$d"
  runner=("${as_user[@]}")
}
setup_folder_is_a_file() {
  : >"$d"
}
# Another program holds the file with an exclusive lock for at most 30 s.
setup_locked() {
  good_save "$d"
  python3 - "$d/save.db" "$work/lock-held" <<'PY' &
import sqlite3, sys, time
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA locking_mode=EXCLUSIVE")
db.execute("BEGIN EXCLUSIVE")
db.execute("UPDATE kv SET value = 99 WHERE key = 'Money'")
open(sys.argv[2], "w").close()
time.sleep(30)
PY
  holder=$!
  for _ in $(seq 100); do [ -e "$work/lock-held" ] && break; sleep 0.1; done
  [ -e "$work/lock-held" ] || fail "the lock holder did not start"
}
release_lock() {
  if [ -n "$holder" ]; then kill "$holder" 2>/dev/null || true; wait "$holder" 2>/dev/null || true; fi
  holder=
}

# case                    outcome      exit level money     log line (extended regex; - none)
table='
garbage                   set-aside    0 1 0.0     is not a readable store \(file is not a database\); moved it to .*save\.db\.corrupt-1
truncated_half            set-aside    0 1 0.0     is not a readable store \(database disk image is malformed\)
truncated_page            set-aside    0 1 0.0     is not a readable store \(database disk image is malformed\)
zero_length               kept         0 1 0.0     -
garbage_wal               kept         0 3 12345.5 -
stale_wal                 kept         0 2 12345.5 -
missing_table             repaired     0 1 0.0     it had no kv table; created one and left its other tables alone
missing_key               repaired     0 3 12345.5 had no unique key, so no save could be written to it; rebuilt the table with one, keeping its 2 keys
missing_column            set-aside    0 1 0.0     is not a readable store \(its kv table lacks a key, kind or value column\)
wrong_kinds               kept         0 3 12345.5 -
absurd_values             kept         0 1 0.0     the saved value 4294967301 of "PlayerLevel" is not a 32-bit integer; playing the default 1
highest_level             kept         0 2147483647 12345.5 -
lowest_level              kept         0 -2147483648 12345.5 -
long_list                 kept         0 3 12345.5 is 2000013 bytes long, more than the 65536 a stored list may have
read_only_file            read-only    0 3 12345.5 progress cannot be saved to .* this run \(read-only: .*\); playing the values read from it
read_only_folder          read-only    0 3 12345.5 progress cannot be saved to .* this run \(read-only: .*\); playing the values read from it
read_only_empty_folder    in-memory    0 1 0.0     progress cannot be saved to .* this run \(cannot be opened: unable to open database file\); playing from defaults, in memory
folder_is_a_file          refused      1 - -       data folder unusable: .* is not a folder
locked                    read-only    0 3 12345.5 progress cannot be saved to .* this run \(locked by another program: database is locked\); playing the values read from it
'

while read -r name outcome code level money log; do
  [ -n "$name" ] || continue
  d="$work/$name"
  runner=()
  "setup_$name"
  [ -e "$d" ] && cp -a "$d" "$d.before"
  set +e
  "${runner[@]}" "$makiru" --headless --seconds 1 --data-dir "$d" >"$work/out" 2>"$work/err"
  rc=$?
  set -e
  release_lock
  chmod u+w "$d" 2>/dev/null || true
  cp "$work/err" "$work/$name.log"
  summary=$(tail -n 1 "$work/out")
  echo "$name: $outcome, exit $rc: $summary"
  [ "$rc" = "$code" ] || fail "$name: exit $rc, not $code; $(cat "$work/err")"
  if [ "$level" != - ]; then
    grep -q "\"player_level\":$level," <<<"$summary" || fail "$name: plays level $level? $summary"
    grep -q "\"money\":$money," <<<"$summary" || fail "$name: plays money $money? $summary"
  fi
  if [ "$log" = - ]; then
    ! grep -q "KeyValueStore\|PlayerStats" "$work/err" || fail "$name: unexpected: $(cat "$work/err")"
  else
    grep -Eq -- "$log" "$work/err" || fail "$name: no line like \"$log\" in: $(cat "$work/err")"
  fi
  # Messages quote stored values cut short, never whole.
  [ "$(stat -c %s "$work/err")" -lt 4096 ] || fail "$name: $(stat -c %s "$work/err") bytes of log"
  case $outcome in
    set-aside)
      cmp -s "$d/save.db.corrupt-1" "$d.before/save.db" || fail "$name: the set-aside file differs"
      [ "$(sqlite3 "$d/save.db" "PRAGMA integrity_check")" = ok ] || fail "$name: no fresh store"
      ;;
    kept | repaired)
      ! ls "$d" | grep -q corrupt || fail "$name: something was set aside: $(ls "$d")"
      [ "$(sqlite3 "$d/save.db" "PRAGMA integrity_check")" = ok ] || fail "$name: damaged store"
      ;;
    read-only)
      cmp -s "$d/save.db" "$d.before/save.db" || fail "$name: the file was changed"
      ! ls "$d" | grep -q corrupt || fail "$name: something was set aside: $(ls "$d")"
      ;;
    in-memory)
      [ -z "$(ls -A "$d")" ] || fail "$name: files were left: $(ls -A "$d")"
      ;;
    refused)
      [ -f "$d" ] || fail "$name: the file was replaced"
      ;;
  esac
done <<<"$table"

# What the cases above leave behind.
d=$work/absurd_values
[ "$(stored "$d" PlayerLevel)" = 4294967301 ] || fail "absurd_values: the stored level was replaced"
[ "$(stored "$d" Money)" = 1.0e+39 ] || fail "absurd_values: the stored money was replaced"
for line in 'the saved value 1e\+39 of "Money" is not a finite float; playing the default 0' \
  'the saved value inf of "LeaderboardPosition" is not a 32-bit integer' \
  'the saved value "x000000000000000000000000000000000000000"\.\.\. \(10000001 bytes\) of "CurrentIngredients" cannot be read'; do
  grep -Eq -- "$line" "$work/absurd_values.log" || fail "absurd_values: no line like \"$line\""
done
d=$work/missing_key
[ "$(stored "$d" PlayerLevel)" = 3 ] || fail "missing_key: the last row of a key did not win"
# The repaired store takes saves again: a run that earns money keeps it.
"$makiru" --headless --seconds 20 --tap-rate 5 --data-dir "$d" >"$work/out" 2>"$work/err"
grep -q "cannot save" "$work/err" && fail "missing_key: a save failed after the repair: $(cat "$work/err")"
python3 -c "import sys; assert float(sys.argv[1]) > 12345.5, sys.argv[1]" "$(stored "$d" Money)" ||
  fail "missing_key: the money earned after the repair was not saved"
[ "$(sqlite3 "$work/missing_table/save.db" "SELECT text FROM notes")" = mine ] ||
  fail "missing_table: the file's own table was lost"
echo "damaged_stores: ok"
