#!/usr/bin/env bash
# The SDK call files cannot be written (the data folder's "sdk" is a file, or the disk is
# full): each service costs one warning line, and the game plays on and exits normally.
set -euo pipefail
makiru="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
export XDG_CONFIG_HOME="$work/config"

mkdir "$work/blocked"
echo "not a folder" >"$work/blocked/sdk"
timeout 120 "$makiru" --headless --autoplay --seconds 60 --data-dir "$work/blocked" \
  >"$work/out" 2>"$work/err" || fail "exit $?: $(cat "$work/err")"
python3 -c 'import json,sys; json.loads(open(sys.argv[1]).read().splitlines()[-1])' "$work/out" ||
  fail "no summary line"
for service in appsflyer facebook; do
  count=$(grep -c "SDK log: $work/blocked/sdk/$service.jsonl" "$work/err" || true)
  [ "$count" = 1 ] || fail "$service: $count warnings: $(cat "$work/err")"
done

if [ -w /dev/full ]; then
  mkdir -p "$work/full/sdk"
  for service in appsflyer facebook engineanalytics gameanalytics; do
    ln -s /dev/full "$work/full/sdk/$service.jsonl"
  done
  timeout 120 "$makiru" --headless --seconds 10 --data-dir "$work/full" >"$work/out" 2>"$work/err" ||
    fail "full disk: exit $?: $(cat "$work/err")"
  count=$(grep -c "disk full" "$work/err" || true)
  [ "$count" = 2 ] || fail "full disk: $count warnings: $(cat "$work/err")"
fi
echo "unwritable SDK files: ok"
