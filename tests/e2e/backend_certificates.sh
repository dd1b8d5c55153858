#!/usr/bin/env bash
# The server's certificate is checked: one for another host name, an expired one and a
# self-signed one that the CA file does not hold each make every handshake fail; the attempt
# is repeated every 10 s and the game runs on. The good certificate then succeeds.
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
  stop_server
done

serve good
settings "$url"
play 3 d-good
[ "$(field "$line" backend_status)" = "Initialized" ] || fail "good certificate: $line"
stop_server
secret_nowhere
echo "ok"
