#!/usr/bin/env bash
# Both programs' command lines as a user meets them: help for the program and for each tracker
# command, the version, and a table of wrong command lines, each refused with its message and
# exit status (2 for a wrong command line, 1 for a file that cannot be used), touching no store.
set -euo pipefail
makiru=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
source "$(dirname "$0")/tracker_common.bash"

# expect STATUS MESSAGE PROGRAM ARGS...: the run ends with STATUS and MESSAGE on stderr.
expect() {
  local want=$1 message=$2 status=0
  shift 2
  "$@" >stdout 2>stderr || status=$?
  [ "$status" -eq "$want" ] || fail "$* ended with status $status, not $want: $(cat stderr)"
  grep -qF -- "$message" stderr || fail "$*: no \"$message\" in: $(cat stderr)"
}

"$makiru" --help >help.txt || fail "makiru --help"
grep -q -- "--backend-config FILE   the backend's deployment settings" help.txt ||
  fail "makiru --help runs an option into its help: $(grep -- --backend-config help.txt)"
"$makiru" --version | grep -qE '^makiru [0-9]' || fail "makiru --version"
"$tracker" --version | grep -qE '^makiru-tracker [0-9]' || fail "makiru-tracker --version"
"$tracker" report --help >help.txt || fail "makiru-tracker report --help"
grep -q -- "--player ID" help.txt || fail "report --help does not describe --player"
"$tracker" game set --help | grep -q -- "--raw-remote-settings TEXT" || fail "game set --help"

expect 2 '--show needs one of SettingsPopup' "$makiru" --show Nope
expect 2 '--autoplay needs --headless or --screenshot' "$makiru" --autoplay
expect 2 '--seconds needs --headless or --screenshot' "$makiru" --seconds 5
expect 2 '--levels needs a whole number of levels' "$makiru" --headless --levels 1.5
expect 2 '--fps needs a positive number from 1 to 1000, not "fast"' "$makiru" --headless --fps=fast
expect 2 'unknown option "--window"' "$makiru" --window
expect 2 '--at needs --screenshot' "$makiru" --headless --at 2
# A value after "=" is taken: this run is refused for its value only.
expect 2 '--seconds needs a positive number' "$makiru" --headless --seconds=-1

expect 2 'unknown command "game frobnicate" (game commands: add, set)' "$tracker" game frobnicate
expect 2 'unknown command "frobnicate"' "$tracker" frobnicate
expect 2 '--level needs a quality level from 1 to 10, not 11' \
  "$tracker" quality set --db "$db" --game 1 --model '*' --level 11
expect 2 '--level needs a quality level from 1 to 10, not 0' \
  "$tracker" quality set --db "$db" --game 1 --model '*' --level 0
expect 2 'unknown option "--colour"' "$tracker" fault show --db "$db" --colour red
expect 1 "there is no store $db" "$tracker" report --db "$db" --game 1 --player 1
expect 1 "there is no store $db" "$tracker" performance --db "$db" --game 1
expect 1 "there is no store $db" "$tracker" fault show --db "$db"
[ ! -e "$db" ] || fail "a refused command made the store"

expect 1 "cannot read missing.pem: No such file or directory" \
  "$tracker" serve --db "$db" --cert missing.pem --key server.key
expect 1 "the key ca.key does not belong to the certificate server.pem" \
  "$tracker" serve --db "$db" --cert server.pem --key ca.key
printf 'not a certificate\n' >garbage.pem
expect 1 "garbage.pem holds no PEM certificate (OpenSSL: no start line)" \
  "$tracker" serve --db "$db" --cert garbage.pem --key server.key
expect 2 'cannot read the replay file missing.txt: No such file or directory' \
  "$makiru" --headless --seconds 1 --data-dir d --replay missing.txt
echo "command_lines: ok"
