"""Sends the same report to two tracker processes at the same moment, round after round, and
checks that each is counted exactly once between them (used by race_two_processes.sh).

    race_same_report.py URL_A URL_B CA_FILE GAME SECRET_FILE ROUNDS

Two threads, one kept-alive HTTPS connection each, meet at a barrier before every request, so
the two copies reach their servers together. The rounds: the first handshake of a new device
(both answers name one player), a session upload of the last record again with a new one, its
confirmation, and a progress batch with an upload id. Prints one JSON object with what the
store must hold for the player of the session and progress rounds; exits 1 on a wrong answer.
"""

import http.client
import json
import ssl
import sys
import threading
import urllib.parse

TIMEOUT = 30  # seconds for one request and for the other thread at the barrier


class Peer:
    def __init__(self, url, context):
        parts = urllib.parse.urlsplit(url)
        self.path = parts.path
        self.connection = http.client.HTTPSConnection(
            parts.hostname, parts.port, context=context, timeout=TIMEOUT)

    def post(self, endpoint, fields):
        body = urllib.parse.urlencode(fields)
        headers = {"Content-Type": "application/x-www-form-urlencoded"}
        for attempt in range(2):
            try:
                self.connection.request("POST", f"{self.path}/{endpoint}", body, headers)
                answer = self.connection.getresponse()
                return answer.status, json.loads(answer.read())
            except (http.client.RemoteDisconnected, ConnectionResetError, BrokenPipeError):
                # The server ends a kept-alive connection after its 100th request; the request
                # was not read, so it is sent again on a new one.
                self.connection.close()
                if attempt == 1:
                    raise


def race(peers, requests):
    """Each request posted by both peers at once; the pairs of answers, in order."""
    barrier = threading.Barrier(len(peers), timeout=TIMEOUT)
    answers = [[None] * len(requests) for _ in peers]
    failures = []

    def work(index):
        try:
            for n, (endpoint, fields) in enumerate(requests):
                barrier.wait()
                answers[index][n] = peers[index].post(endpoint, fields)
        except Exception as error:  # reported below, after both threads have ended
            failures.append(f"peer {index}: {error!r}")
            barrier.abort()

    threads = [threading.Thread(target=work, args=(i,)) for i in range(len(peers))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    if failures:
        sys.exit("a request failed: " + "; ".join(failures))
    return list(zip(*answers))


def accepted(pair, what):
    for status, body in pair:
        if status != 200 or body.get("ServerReturnCode") != 0:
            sys.exit(f"{what}: answered {status} {body}")


def counted_once(pair, counted, duplicates, what):
    accepted(pair, what)
    total = sum(body["counted"] for _, body in pair)
    ignored = sum(body["duplicatesIgnored"] for _, body in pair)
    if (total, ignored) != (counted, duplicates):
        sys.exit(f"{what}: counted {total} and ignored {ignored} between the two servers, "
                 f"not {counted} and {duplicates}: {pair}")


def main():
    url_a, url_b, ca_file, game, secret_file, rounds = sys.argv[1:]
    rounds = int(rounds)
    with open(secret_file) as file:
        secret = file.read().strip()
    context = ssl.create_default_context(cafile=ca_file)
    peers = [Peer(url_a, context), Peer(url_b, context)]
    common = {"clientApiVersion": "1.2", "secretKey": secret, "gameId": game}

    def hello(device):
        return dict(common, platform="2", environment="3", deviceId=device, userAge="0",
                    lang="English", deviceModel="race", deviceOs="Linux", clientVersion="1.4")

    # A device's first handshake, reaching both servers at once, makes one player.
    tag = ssl.RAND_bytes(6).hex()
    devices = [f"race-{tag}-{n}" for n in range(rounds // 10)]
    handshakes = race(peers, [("initialize", hello(device)) for device in devices])
    for device, pair in zip(devices, handshakes):
        accepted(pair, f"the handshake of {device}")
        ids = {body["playerId"] for _, body in pair}
        if len(ids) != 1:
            sys.exit(f"the handshake of {device} made two players: {pair}")
    player = handshakes[0][0][1]["playerId"]

    def record(n):
        return {"k": f"{player}_{1000000 + 30 * n}", "d": 30 + n % 7, "i": "{}"}

    requests = []
    for n in range(rounds):
        batch = [record(n - 1), record(n)] if n > 0 else [record(n)]
        requests.append(("updateSessionData", dict(
            common, playerId=str(player),
            sessionData=json.dumps({"impressionDataList": batch}))))
        requests.append(("updateSessionDataSuccess", dict(common, keys=record(n)["k"])))
        steps = [{"stepName": "L001", "stepCount": 1, "stepDuration": 40 + n % 5, "status": 1},
                 {"stepName": "GameStart", "stepCount": 2, "stepDuration": 3, "status": 0}]
        requests.append(("updatePlayerProgress", dict(
            common, playerId=str(player), progress=json.dumps(steps), uploadId=f"race-{n}")))
    answers = race(peers, requests)
    for n in range(rounds):
        session, confirmation, progress = answers[3 * n:3 * n + 3]
        # Each server sees the resent record as known; the new one is counted by one of them.
        counted_once(session, 1, 3 if n > 0 else 1, f"round {n}: the session upload")
        counted_once(confirmation, 1, 1, f"round {n}: the confirmation")
        counted_once(progress, 2, 2, f"round {n}: the progress batch")

    print(json.dumps({
        "player": player,
        "players_made": len(devices),
        "session_records": rounds,
        "session_seconds": sum(record(n)["d"] for n in range(rounds)),
        "session_keys_confirmed": rounds,
        "progress": sorted([
            {"stepName": "GameStart", "status": 0, "stepCount": 2 * rounds,
             "stepDuration": 3 * rounds},
            {"stepName": "L001", "status": 1, "stepCount": rounds,
             "stepDuration": sum(40 + n % 5 for n in range(rounds))}],
            key=lambda step: (step["stepName"], step["status"])),
        # Resent records: one per upload after the first on each server, one per round on the
        # server that lost it; progress steps: the loser's two per round.
        "duplicates_ignored": 2 * (rounds - 1) + rounds + 2 * rounds,
    }))


if __name__ == "__main__":
    main()
