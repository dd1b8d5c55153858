#!/usr/bin/env bash
# The reports' stored texts damaged between runs (random bytes, truncated JSON, JSON of the
# wrong shape): the game starts every time, says which text it could not read, keeps the rest
# of the save data, and goes on reporting to makiru-tracker on 127.0.0.1.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

serve
settings "$url"
play 200 g --autoplay
level=$(field "$line" player_level)
for i in $(seq 20); do
  python3 - "$work/g/save.db" "$i" <<'PY'
import json, random, sqlite3, sys
random.seed(int(sys.argv[2]))
good = {
    "tqPlayerProgress": json.dumps({"m_keys": ["L0011"], "m_values": [
        {"stepName": "L001", "stepCount": 1, "stepDuration": 5, "status": 1}]}),
    "tqSentImpressionData": json.dumps({"impressionDataList": [{"k": "1_5", "d": 3, "i": "{}"}]}),
    "tqRawImpressionData": json.dumps({"impressionDataList": [
        {"g": "", "n": "NaN", "f": "", "c": 1, "r": 0.0}]}),
}
db = sqlite3.connect(sys.argv[1])
for key in ["tqPlayerProgress", "tqNonFinalizedPlayerProgress", "tqWaitingPlayerProgress",
            "tqSentImpressionData", "tqRawImpressionData"]:
    text = good.get(key, good["tqPlayerProgress"])
    choice = random.randrange(4)
    if choice == 0:
        text = text[: random.randrange(len(text))]
    elif choice == 1:
        text = "".join(chr(random.randrange(1, 0x2FF)) for _ in range(random.randrange(40)))
    elif choice == 2:
        text = random.choice(["[]", "null", "{\"m_keys\":1}", "{\"impressionDataList\":{}}", "7"])
    db.execute("insert or replace into kv (key, kind, value) values (?, 2, ?)", (key, text))
db.commit()
PY
  play 40 g --autoplay
  [ "$(field "$line" gate_open)" = "True" ] || fail "run $i did not start: $line"
  [ "$(field "$line" player_level)" = "$level" ] || fail "run $i lost the player level: $line"
  [ "$(field "$line" backend_status)" = "Initialized" ] || fail "run $i: $line"
done
grep -q "cannot be read" run-*.out || fail "no damaged text was reported"
ls "$work/g" | grep -q corrupt && fail "the store was set aside"
report=$("$tracker" report --db "$db" --game 7 --player "$(field "$line" player_id)") || fail "report"
echo "21 runs on damaged report texts; server: $(field "$report" session_seconds) s in $(field "$report" session_records) records"
