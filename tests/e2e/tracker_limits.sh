#!/usr/bin/env bash
# What a hostile or broken peer can do to the reference server, and what it cannot: slow
# connections are dropped at their deadline while a well-behaved handshake is answered at once,
# a body of 100,000 fields is answered at once with the secret wrong or right, a form is read up
# to 1 MB and refused beyond with HTTP 413 and a log line, a guessed neighbouring player id is
# no player, a fault answers only requests that passed the secret check, and the listener has
# the system's backlog. Every probe is bounded in time and talks to 127.0.0.1 only.
set -euo pipefail
fail() {
  echo "FAIL: $*" >&2
  [ -f "$work/log" ] && sed 's/^/server: /' "$work/log" | tail -n 60 >&2
  exit 1
}
source "$(dirname "${BASH_SOURCE[0]}")/tracker_common.bash"

"$tracker" game add --db "$db" --id 41 --secret-file secret.txt || fail "game add"
start_server
port=${url#https://127.0.0.1:}
port=${port%%/*}

# The probes: python3's ssl module, so that a connection can be held open and timed.
cat >probe.py <<'PY'
import json, socket, ssl, sys, threading, time, urllib.parse

port, secret, mode = int(sys.argv[1]), sys.argv[2], sys.argv[3]
context = ssl.create_default_context(cafile="ca.pem")

def connect():
    raw = socket.create_connection(("127.0.0.1", port), timeout=30)
    return context.wrap_socket(raw, server_hostname="127.0.0.1")

def post(tls, endpoint, body):
    """One request on an open connection; the answer's status, JSON body and seconds taken."""
    data = body.encode()
    start = time.monotonic()
    tls.sendall(b"POST /tracker/" + endpoint.encode() + b" HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                b"Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
                + str(len(data)).encode() + b"\r\n\r\n" + data)
    answer = b""
    while b"\r\n\r\n" not in answer:
        chunk = tls.recv(65536)
        if not chunk: raise SystemExit("the connection ended before an answer")
        answer += chunk
    head, _, rest = answer.partition(b"\r\n\r\n")
    length = int([l.split(b":")[1] for l in head.split(b"\r\n") if l.lower().startswith(b"content-length")][0])
    while len(rest) < length:
        rest += tls.recv(65536)
    return int(head.split(b" ")[1]), json.loads(rest[:length]), time.monotonic() - start

hello = ("clientApiVersion=1.2&secretKey=%s&gameId=41&platform=2&environment=3&deviceId=%s"
         "&userAge=0&lang=English&deviceModel=PC&deviceOs=Linux&clientVersion=1.4")

if mode == "fields":
    # 100,000 fields in 0.9 MB, with the secret wrong and right, each timed on a connection
    # that has done its TLS handshake.
    extra = "".join("&f%d=v" % i for i in range(100000))
    for name, key in (("wrong", "wrong-secret"), ("right", secret)):
        tls = connect()
        status, body, seconds = post(tls, "initialize", hello % (urllib.parse.quote(key), "d-f") + extra)
        print("%s %d %s %.3f" % (name, status, body["ServerReturnCode"], seconds))
        tls.close()

elif mode == "slow":
    # 20 connections that send a request's header a byte every 2 s and 3 that send their TLS
    # handshake so, and meanwhile a handshake that must be answered within 2 s. Each slow
    # connection reports when the server ended it.
    header = b"POST /tracker/initialize HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 10\r\n"
    ended = []
    lock = threading.Lock()
    def slow():
        tls = connect()
        start = time.monotonic()
        try:
            for byte in header:
                tls.sendall(bytes([byte]))
                time.sleep(2)
                if time.monotonic() - start > 40: return
        except OSError:
            pass
        with lock: ended.append(time.monotonic() - start)
    def slow_handshake():
        # The ClientHello of a real TLS handshake, sent a byte every 2 s.
        hello_bytes = ssl.MemoryBIO()
        tls = context.wrap_bio(ssl.MemoryBIO(), hello_bytes, server_hostname="127.0.0.1")
        try:
            tls.do_handshake()
        except ssl.SSLWantReadError:
            pass
        raw = socket.create_connection(("127.0.0.1", port), timeout=30)
        start = time.monotonic()
        try:
            for byte in hello_bytes.read():
                raw.sendall(bytes([byte]))
                time.sleep(2)
                if time.monotonic() - start > 40: return
        except OSError:
            pass
        with lock: ended.append(time.monotonic() - start)
    threads = [threading.Thread(target=slow, daemon=True) for _ in range(20)]
    threads += [threading.Thread(target=slow_handshake, daemon=True) for _ in range(3)]
    for t in threads: t.start()
    time.sleep(3)  # every slow connection has sent a byte or two
    tls = connect()
    start = time.monotonic()
    status, body, _ = post(tls, "initialize", hello % (urllib.parse.quote(secret), "d-slow"))
    print("handshake %d %s %.3f" % (status, body["ServerReturnCode"], time.monotonic() - start))
    tls.close()
    for t in threads: t.join(45)
    print("dropped %d %.1f" % (len(ended), max(ended) if ended else -1))

elif mode == "roundtrip":
    # Handshakes one after another on one kept-alive connection: the median round trip.
    tls = connect()
    times = sorted(post(tls, "initialize", hello % (urllib.parse.quote(secret), "d-rt"))[2]
                   for _ in range(50))
    print("median %.1f ms" % (times[len(times) // 2] * 1000))
PY
probe() { timeout 60 python3 probe.py "$port" "$secret" "$@"; }

# A body of 100,000 fields costs next to nothing, whether or not its secret is right.
probe fields >fields.out || fail "the field probe failed: $(cat fields.out)"
while read -r name status code seconds; do
  case $name in
    wrong | right) [ "$status" = 400 ] && [ "$code" = 3 ] || fail "100,000 fields, $name secret: $status $code" ;;
    *) fail "field probe: $name" ;;
  esac
  python3 -c "import sys; sys.exit(float(sys.argv[1]) >= 1.0)" "$seconds" ||
    fail "100,000 fields, $name secret: answered in $seconds s"
done <fields.out
grep -q '400 the body has more than 64 fields' log || fail "no log line for the field cap"

# Slow connections are dropped at their deadline; others are served meanwhile.
probe slow >slow.out || fail "the slow-connection probe failed: $(cat slow.out)"
read -r _ status code seconds < <(grep '^handshake' slow.out)
[ "$status" = 200 ] && [ "$code" = 0 ] || fail "handshake beside slow connections: $status $code"
python3 -c "import sys; sys.exit(float(sys.argv[1]) >= 2.0)" "$seconds" ||
  fail "a handshake beside 23 slow connections took $seconds s"
read -r _ count latest < <(grep '^dropped' slow.out)
[ "$count" = 23 ] || fail "$count of 23 slow connections were dropped"
python3 -c "import sys; sys.exit(not 9 <= float(sys.argv[1]) <= 25)" "$latest" ||
  fail "the last slow connection ended after $latest s, not at its 10 s deadline"
[ "$(grep -c 'dropped: no whole request within 10 s' log)" = 23 ] || fail "no log line per dropped connection"

# A form as large as the limit is read; one byte more is refused with 413, and logged.
pad() { python3 -c "import sys; print('x' * int(sys.argv[1]), end='')" "$1"; }
form="$(hello device-big PC)&advertiserId="
printf '%s%s' "$form" "$(pad $((1048576 - ${#form})))" >big.form
curl -sS --max-time 10 --cacert ca.pem -o body -w '%{http_code}' --data-binary @big.form \
  "$url/initialize" >status || true
[ "$(cat status)" = 200 ] && [ "$(field "$(cat body)" ServerReturnCode)" = 0 ] ||
  fail "a form of 1 MB: $(cat status) $(cat body)"
printf 'x' >>big.form
curl -sS --max-time 10 --cacert ca.pem -o body -w '%{http_code}' --data-binary @big.form \
  "$url/initialize" >status || true
[ "$(cat status)" = 413 ] || fail "a form over 1 MB: $(cat status) $(cat body)"
grep -q 'POST /tracker/initialize 413 refused: the body is over 1048576 bytes' log ||
  fail "no log line for a body over the limit"

# Player ids are random below 2^53: a neighbour of one's own id is nobody's.
player=$(field "$(post initialize "$(hello device-a PC)")" playerId)
other=$(field "$(post initialize "$(hello device-b PC)")" playerId)
python3 - "$player" "$other" <<'PY' || fail "player ids $player and $other"
import sys
a, b = int(sys.argv[1]), int(sys.argv[2])
assert 0 < a < 2**53 and 0 < b < 2**53 and abs(a - b) > 1000, (a, b)
PY
for guess in $((player - 1)) $((player + 1)) $((other + 1)); do
  answer=$(post updatePlayerPushAttributes "$common&playerId=$guess&pushToken=stolen")
  [ "$(field "$answer" ServerReturnCode)" = 2 ] || fail "a guessed player id $guess: $answer"
done

# A fault meets only requests that passed the secret check.
"$tracker" fault set --db "$db" --mode 500
answer=$(post initialize "$(hello device-a PC | sed "s/secretKey=[^&]*/secretKey=wrong/")")
[ "$(cat status)" = 200 ] && [ "$(field "$answer" ServerReturnCode)" = 1 ] || fail "fault 500 before the secret check: $answer"
post initialize "$(hello device-a PC)" >/dev/null
[ "$(cat status)" = 500 ] || fail "fault 500 after the secret check gave $(cat status)"
"$tracker" fault set --db "$db" --mode none

# The listener's backlog is the system's (ss shows it as Send-Q of a listening socket).
backlog=$(ss -Hltn "sport = :$port" | awk '{print $3}')
[ "$backlog" = "$(cat /proc/sys/net/core/somaxconn)" ] || fail "listen backlog $backlog"

probe roundtrip >roundtrip.out || fail "the round-trip probe failed"
stop_server
echo "tracker limits: $(tr '\n' ' ' <fields.out)| $(tr '\n' ' ' <slow.out)| $(cat roundtrip.out)"
