#!/usr/bin/env bash
# The game installed into a prefix runs from any folder on the resources installed with it:
# bin/makiru, share/makiru/resources, the desktop entry and its icon; never the current folder's
# resources, nor the source tree's.
set -euo pipefail
makiru=$1
build=$(dirname "$makiru")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
field() { python3 -c 'import json,sys; print(json.loads(sys.argv[1])[sys.argv[2]])' "$1" "$2"; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" ||
  fail "cmake --install: $(cat "$work/install.log")"
[ -x "$prefix/bin/makiru" ] || fail "no bin/makiru"
[ -f "$prefix/share/makiru/resources/Scenes/Game.json" ] || fail "no resources in share/makiru"
[ -f "$prefix/share/makiru/resources/Levels/Level_1.json" ] || fail "no level data"
[ ! -e "$prefix/share/makiru/resources/Levels/generate_levels.py" ] || fail "the level script was installed"
desktop=$prefix/share/applications/makiru.desktop
[ -f "$desktop" ] || fail "no desktop entry"
grep -qx 'Exec=makiru' "$desktop" || fail "the desktop entry does not start makiru"
grep -qx 'Icon=makiru' "$desktop" || fail "the desktop entry names no icon"
[ -f "$prefix/share/icons/hicolor/scalable/apps/makiru.svg" ] || fail "no icon"

# From a folder of its own, which holds an empty resources folder to lead it astray.
mkdir -p "$work/elsewhere/resources"
cd "$work/elsewhere"
line=$("$prefix/bin/makiru" --headless --seconds 5 --data-dir "$work/data" | tail -n 1)
[ "$(field "$line" level)" = "Level_1" ] || fail "the installed game did not load level 1: $line"
[ "$(field "$line" gate_open)" = "True" ] || fail "gate did not open: $line"

# Without its installed resources it stops with the place it looked in, even with a good
# resources folder in the current folder and the source tree still there.
rm -rf "$work/elsewhere/resources"
mv "$prefix/share/makiru/resources" "$work/elsewhere/resources"
if "$prefix/bin/makiru" --headless --seconds 1 --data-dir "$work/data" >/dev/null 2>"$work/err"; then
  fail "the installed game ran without its installed resources"
fi
grep -qF "$prefix/share/makiru/resources" "$work/err" ||
  fail "no clear message naming the missing resources: $(cat "$work/err")"
echo "install_prefix: ok"
