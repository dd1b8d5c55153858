#!/usr/bin/env bash
# The server's certificate is checked: one for another host name, an expired one and a
# self-signed one that the CA file does not hold each make every handshake fail; the attempt
# is repeated every 10 s and the game runs on, with one console line naming the certificate
# problem. The good certificate then succeeds.
set -euo pipefail
source "$(dirname "$0")/backend_common.bash"

certificate otherhost 2 DNS:other.example
certificate expired -1
openssl req -x509 -newkey rsa:2048 -nodes -keyout selfsigned.key -out selfsigned.pem -days 2 \
  -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 2>/dev/null

for name in otherhost expired selfsigned; do
  serve "$name"
  settings "$url"
  play 25 "d-$name"
  [ "$(field "$line" backend_status)" = "Failed" ] || fail "$name: $line"
  [ "$(field "$line" backend_attempts)" = "3" ] || fail "$name: attempts at 0, 10 and 20 s: $line"
  [ "$(field "$line" player_id)" = "0" ] || fail "$name: $line"
  [ "$(field "$line" gate_open)" = "True" ] || fail "$name: the game did not run: $line"
  [ "$(field "$line" frames)" = "750" ] || fail "$name: frames: $line"
  [ "$(requests)" = "0" ] || fail "$name: a request got through the TLS check"
  # The console says so once, with the reason, although the kit's own log is off.
  [ "$(grep -c 'makiru: the backend handshake failed (' "run-$runs.out")" = 1 ] ||
    fail "$name: not one line for the failures: $(cat "run-$runs.out")"
  grep -qiE 'makiru: the backend handshake failed \(.*(certificate|SSL).*\); trying again every 10 s' \
    "run-$runs.out" || fail "$name: the line does not name the certificate: $(cat "run-$runs.out")"
  stop_server
done

serve good
settings "$url"
play 3 d-good
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "good certificate: $line"
stop_server
secret_nowhere
echo "ok"
