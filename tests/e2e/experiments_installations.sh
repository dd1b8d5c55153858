#!/usr/bin/env bash
# Forty real installations (forty data folders, so forty device ids) play headless with the bot
# against one makiru-tracker whose game runs an experiment of two groups, "allow-now" and
# "tailored", that differ in one remote value the game reads: "idfaAuthorizationHeader", the
# header of the tracking-authorization overlay. Each installation opens that overlay and draws
# it 2.5 s into its run; its summary names its group (ab_test) and the header text it played
# with, and its picture shows it: the pictures of one group are the same, those of the two
# groups differ (nothing else on the screen differs between installations then). The split is
# within binomial limits of the weights 3:2; the server keeps each player in the group the game
# was told. The console's experiments page in headless Chromium shows both groups with the
# players this script counted from the summaries; an editor stops the experiment there, the
# settings history shows the start (command line) and the stop (the editor), and the next
# handshakes get no group and the game's own value. Skipped without Chromium or the console's
# npm packages (./dev deps). CONSOLE_SHOTS=DIR keeps the screenshots of the experiments page
# (experiments_installations.png), of the settings history
# (experiments_installations_history.png) and of each group's overlay
# (experiments_installations_GROUP.png).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web="$here/../../tracker/web"
command -v chromium >/dev/null || { echo "experiments_installations: no chromium, skipped"; exit 77; }
[ -d "$web/node_modules/playwright-core" ] || { echo "experiments_installations: no playwright-core (./dev deps), skipped"; exit 77; }
source "$here/backend_common.bash"
games=()
trap 'for pid in "${games[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; cleanup' EXIT
value() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])["remote_values"].get("idfaAuthorizationHeader"))' "$1"; }
own="Allow now, so you will not be distracted by random ads later!"
tailored="Allow tracking, and the ads you see fit you"

"$tracker" game set --db "$db" --id 7 --ab-test none \
  --remote-settings "{\"idfaAuthorizationHeader\":\"$own\"}" >/dev/null || fail "game set"
"$tracker" experiment start --db "$db" --game 7 --id 21 --groups allow-now:3,tailored:2 \
  --settings "tailored={\"idfaAuthorizationHeader\":\"$tailored\"}" >/dev/null ||
  fail "experiment start"
serve
settings "$url"

# Runs installations FIRST..LAST (install-N folders), a few at a time: two cores, each game one.
run_installs() { # first, last, log name
  local first=$1 last=$2 name=$3 at_once=4 i j
  for ((i = first; i <= last; i += at_once)); do
    games=()
    for ((j = i; j < i + at_once && j <= last; ++j)); do
      timeout 120 "$makiru" --headless --autoplay --seconds 40 --background-at 30 \
        --show IDFAAuthorizationOverlay --screenshot "$work/$name-$j.png" --at 2.5 --size 375x812 \
        --data-dir "$work/install-$j" --backend-config settings.json >"$name-$j.out" 2>&1 &
      games+=($!)
    done
    for pid in "${games[@]}"; do wait "$pid" || fail "an installation ended with status $?"; done
  done
  games=()
}

installs=40
run_installs 1 "$installs" during
allow_now=0
tailored_count=0
devices=()
for ((j = 1; j <= installs; ++j)); do
  line=$(tail -n 1 "during-$j.out")
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "installation $j: $line"
  ab=$(field "$line" ab_test)
  played=$(value "$line")
  case "$ab" in
    21:1)
      [ "$played" = "$own" ] || fail "installation $j in allow-now played with $played: $line"
      allow_now=$((allow_now + 1))
      group=allow-now ;;
    21:2)
      [ "$played" = "$tailored" ] || fail "installation $j in tailored played with $played: $line"
      tailored_count=$((tailored_count + 1))
      group=tailored ;;
    *) fail "installation $j: ab_test $ab: $line" ;;
  esac
  # The first picture of a group is its picture; every other of the group is the same.
  [ -f "$group.png" ] || cp "during-$j.png" "$group.png"
  cmp -s "during-$j.png" "$group.png" || fail "installation $j drew another overlay than $group's first"
  devices+=("$(field "$line" device_id)")
done
[ "$(printf '%s\n' "${devices[@]}" | sort -u | wc -l)" = "$installs" ] || fail "two installations shared a device id"
[ -f allow-now.png ] && [ -f tailored.png ] || fail "a group has no installation"
cmp -s allow-now.png tailored.png && fail "the two groups drew the same overlay"

# The split against the weights 3:2: each group's count lies where a binomial count of 40
# players with the chance 3/5 falls but once in 100,000 runs (either tail), and the server's
# report counts the same players, each in the group its game was told, with the chi-square
# check's p-value worked out here (whether the page should warn, below 0.001, in ratio_p).
report=$("$tracker" experiment report --db "$db" --game 7 --id 21) || fail "experiment report"
python3 - "$report" "$allow_now" "$tailored_count" <<'PY' || fail "the split or the report: $report"
import json, math, sys
report = json.loads(sys.argv[1])
counted = [int(sys.argv[2]), int(sys.argv[3])]
n, p = sum(counted), 3 / 5
def below(k):  # P(X <= k)
    return sum(math.comb(n, i) * p**i * (1 - p)**(n - i) for i in range(k + 1))
low = max(k for k in range(n + 1) if below(k - 1) < 0.5e-5)
high = min(k for k in range(n + 1) if 1 - below(k) < 0.5e-5)
assert low <= counted[0] <= high, f"allow-now has {counted[0]} of {n}, outside [{low}, {high}]"
groups = report["groups"]
assert [g["name"] for g in groups] == ["allow-now", "tailored"], groups
assert [g["group"] for g in groups] == [1, 2], groups
assert [g["players"] for g in groups] == counted, (groups, counted)
assert [g["reports_mismatched"] for g in groups] == [0, 0], groups
expected = [n * 3 / 5, n * 2 / 5]
chi = sum((o - e) ** 2 / e for o, e in zip(counted, expected))
ratio_p = math.erfc(math.sqrt(chi / 2))  # one degree of freedom
assert abs(report["sample_ratio_p"] - ratio_p) < 1e-9, (report["sample_ratio_p"], ratio_p)
assert report["sample_ratio_warning"] == (ratio_p < 0.001), report
open("ratio_p", "w").write(repr(ratio_p))
print(f"split {counted[0]}:{counted[1]}, limits for allow-now [{low}, {high}], sample ratio p {ratio_p:.3g}")
PY

# The page, in a real browser, with the counts of the summaries; the stop made there.
password="pw-$(openssl rand -hex 12)"
printf '%s\n' "$password" >password.txt
"$tracker" admin add --db "$db" --user maker --password-file password.txt >/dev/null || fail "admin add"
"$tracker" admin grant --db "$db" --user maker --game 7 >/dev/null || fail "admin grant"
spki=$(openssl x509 -in good.pem -pubkey -noout | openssl pkey -pubin -outform der |
  openssl dgst -sha256 -binary | base64)
shots=${CONSOLE_SHOTS:-$work/shots}
mkdir -p "$shots"
cp allow-now.png "$shots/experiments_installations_allow-now.png"
cp tailored.png "$shots/experiments_installations_tailored.png"
python3 - >expected.json <<PY
import json
print(json.dumps({
  "base": "${url%/tracker}", "spki": "$spki", "shots": "$shots", "editor": ["maker", "$password"],
  "experiment": 21, "groups": [["allow-now", $allow_now], ["tailored", $tailored_count]],
  "warning": $(cat ratio_p) < 0.001,
}))
PY
NODE_PATH="$web/node_modules" timeout 180 node "$here/experiments_installations_page.mjs" expected.json ||
  fail "the browser run"

# After the stop: returning players of both groups and a new one get no group and the game's
# own value.
first_allow_now=$(grep -l '"ab_test":"21:1"' during-*.out | head -n 1)
first_tailored=$(grep -l '"ab_test":"21:2"' during-*.out | head -n 1)
again=("${first_allow_now#during-}" "${first_tailored#during-}")
for file in "${again[@]}"; do
  j=${file%.out}
  timeout 120 "$makiru" --headless --seconds 5 --data-dir "$work/install-$j" \
    --backend-config settings.json >"after-$j.out" 2>&1 || fail "installation $j after the stop"
done
run_installs $((installs + 1)) $((installs + 1)) after
for file in after-*.out; do
  line=$(tail -n 1 "$file")
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "$file: $line"
  [ "$(field "$line" ab_test)" = "<none>" ] || fail "$file: a group after the stop: $line"
  [ "$(value "$line")" = "$own" ] || fail "$file: not the game's own value after the stop: $line"
done
stop_server
secret_nowhere
if grep -lF "$secret" during-*.out after-*.out; then fail "the secret key is in an installation's output"; fi
echo "experiments installations: ok (allow-now $allow_now, tailored $tailored_count of $installs)"
