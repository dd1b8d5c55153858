#!/usr/bin/env bash
# Forty real installations (forty data folders, so forty device ids) play headless with the bot
# against one makiru-tracker whose game runs an experiment of two groups, "prompt" and
# "no-prompt", that differ in one remote value the game reads ("idfaAuthenticationOnInitialize",
# whether the backend controller starts the tracking-authorization flow when its gate opens).
# Each installation's summary names its group (ab_test) and the value it played with; the split
# is within binomial limits of the weights 3:2; the server keeps each player in the group the
# game was told. The console's experiments page in headless Chromium shows both groups with the
# players this script counted from the summaries; an editor stops the experiment there, the
# settings history shows the start (command line) and the stop (the editor), and the next
# handshakes get no group and the game's own value. Skipped without Chromium or the console's
# npm packages (./dev deps). CONSOLE_SHOTS=DIR keeps the screenshots of the experiments page
# (experiments_installations.png) and of the settings history
# (experiments_installations_history.png).
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
web="$here/../../tracker/web"
command -v chromium >/dev/null || { echo "experiments_installations: no chromium, skipped"; exit 77; }
[ -d "$web/node_modules/playwright-core" ] || { echo "experiments_installations: no playwright-core (./dev deps), skipped"; exit 77; }
source "$here/backend_common.bash"
games=()
trap 'for pid in "${games[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done; cleanup' EXIT
value() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])["remote_values"].get("idfaAuthenticationOnInitialize"))' "$1"; }

"$tracker" game set --db "$db" --id 7 --ab-test none \
  --remote-settings '{"idfaAuthenticationOnInitialize":true}' >/dev/null || fail "game set"
"$tracker" experiment start --db "$db" --game 7 --id 21 --groups prompt:3,no-prompt:2 \
  --settings 'no-prompt={"idfaAuthenticationOnInitialize":false}' >/dev/null ||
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
        --data-dir "$work/install-$j" --backend-config settings.json >"$name-$j.out" 2>&1 &
      games+=($!)
    done
    for pid in "${games[@]}"; do wait "$pid" || fail "an installation ended with status $?"; done
  done
  games=()
}

installs=40
run_installs 1 "$installs" during
prompt=0
no_prompt=0
devices=()
for ((j = 1; j <= installs; ++j)); do
  line=$(tail -n 1 "during-$j.out")
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "installation $j: $line"
  ab=$(field "$line" ab_test)
  played=$(value "$line")
  case "$ab" in
    21:1)
      [ "$played" = "True" ] || fail "installation $j in prompt played with $played: $line"
      prompt=$((prompt + 1)) ;;
    21:2)
      [ "$played" = "False" ] || fail "installation $j in no-prompt played with $played: $line"
      no_prompt=$((no_prompt + 1)) ;;
    *) fail "installation $j: ab_test $ab: $line" ;;
  esac
  devices+=("$(field "$line" device_id)")
done
[ "$(printf '%s\n' "${devices[@]}" | sort -u | wc -l)" = "$installs" ] || fail "two installations shared a device id"

# The split against the weights 3:2: each group's count lies where a binomial count of 40
# players with the chance 3/5 falls but once in 100,000 runs (either tail), and the server's
# report counts the same players, each in the group its game was told.
report=$("$tracker" experiment report --db "$db" --game 7 --id 21) || fail "experiment report"
python3 - "$report" "$prompt" "$no_prompt" <<'PY' || fail "the split or the report: $report"
import json, math, sys
report = json.loads(sys.argv[1])
counted = [int(sys.argv[2]), int(sys.argv[3])]
n, p = sum(counted), 3 / 5
def below(k):  # P(X <= k)
    return sum(math.comb(n, i) * p**i * (1 - p)**(n - i) for i in range(k + 1))
low = max(k for k in range(n + 1) if below(k - 1) < 0.5e-5)
high = min(k for k in range(n + 1) if 1 - below(k) < 0.5e-5)
assert low <= counted[0] <= high, f"prompt has {counted[0]} of {n}, outside [{low}, {high}]"
groups = report["groups"]
assert [g["name"] for g in groups] == ["prompt", "no-prompt"], groups
assert [g["group"] for g in groups] == [1, 2], groups
assert [g["players"] for g in groups] == counted, (groups, counted)
assert [g["reports_mismatched"] for g in groups] == [0, 0], groups
assert report["sample_ratio_p"] > 1e-4 and report["sample_ratio_warning"] is False, report
print(f"split {counted[0]}:{counted[1]}, limits for prompt [{low}, {high}]")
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
python3 - >expected.json <<PY
import json
print(json.dumps({
  "base": "${url%/tracker}", "spki": "$spki", "shots": "$shots", "editor": ["maker", "$password"],
  "experiment": 21, "groups": [["prompt", $prompt], ["no-prompt", $no_prompt]],
}))
PY
NODE_PATH="$web/node_modules" timeout 180 node "$here/experiments_installations_page.mjs" expected.json ||
  fail "the browser run"

# After the stop: returning players of both groups and a new one get no group and the game's
# own value.
first_prompt=$(grep -l '"ab_test":"21:1"' during-*.out | head -n 1)
first_other=$(grep -l '"ab_test":"21:2"' during-*.out | head -n 1)
again=("${first_prompt#during-}" "${first_other#during-}")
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
  [ "$(value "$line")" = "True" ] || fail "$file: not the game's own value after the stop: $line"
done
stop_server
secret_nowhere
if grep -lF "$secret" during-*.out after-*.out; then fail "the secret key is in an installation's output"; fi
echo "experiments installations: ok (prompt $prompt, no-prompt $no_prompt of $installs)"
