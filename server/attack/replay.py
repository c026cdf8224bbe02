#!/usr/bin/env python3
"""Replays the attacks the reference server was hardened against, on loopback.

    server/attack/replay.py BUILD_DIR [--content DIR] [--package DIR] [--only NAME ...]

Starts BUILD_DIR/server/slot-server on a free port of 127.0.0.1 with a fresh
database (and a store key made with openssl), runs every attack and prints one
line per check: "ok" when the server shows the mended behaviour, "FAILED"
otherwise. Exits 1 when a check failed. Attacks: guest, forged, slow, headers,
port, small. The slow attack opens 1,500 connections from 127.0.0.2 ... .9
(loopback answers on all of 127/8) and needs as many open files.
"""
import argparse
import base64
import http.client
import json
import os
import plistlib
import re
import resource
import select
import shutil
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

BASE = "/kestrel/SlotMachine/"
failures = []


def check(name, ok, detail=""):
    print(("ok      " if ok else "FAILED  ") + name + (": " + detail if detail else ""), flush=True)
    if not ok:
        failures.append(name)


class Server:
    def __init__(self, build, content, package, work, extra=()):
        self.work = work
        self.db = os.path.join(work, "game.db")
        self.log = open(os.path.join(work, "server.log"), "w+")
        self.proc = subprocess.Popen(
            [os.path.join(build, "server", "slot-server"), "--port", "0", "--db", self.db, "--content", content,
             "--package", package, "--hash-strength", "interactive", *extra],
            stdout=self.log, stderr=subprocess.STDOUT)
        self.port = 0
        for _ in range(400):
            self.log.seek(0)
            m = re.search(r"listening on http://127\.0\.0\.1:(\d+)", self.log.read())
            if m:
                self.port = int(m.group(1))
                break
            time.sleep(0.05)
        if not self.port:
            raise SystemExit("slot-server did not start")

    def rss_kib(self):
        with open("/proc/%d/status" % self.proc.pid) as f:
            return int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))

    def stop(self):
        self.proc.terminate()
        self.proc.wait(10)


def post(port, path, fields, cookie=None, raw=None, headers=None, source=None):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=30, source_address=(source, 0) if source else None)
    body = raw if raw is not None else urllib.parse.urlencode(fields)
    h = {"Content-Type": "application/x-www-form-urlencoded"}
    if cookie:
        h["Cookie"] = cookie
    h.update(headers or {})
    conn.request("POST", BASE + path, body=body, headers=h)
    r = conn.getresponse()
    data = r.read()
    out = (r.status, data, r.getheader("Set-Cookie"), dict(r.getheaders()))
    conn.close()
    return out


def result(reply):
    try:
        return json.loads(reply[1]).get("result")
    except ValueError:
        return None


def register(port, name, password, device, guest=False):
    fields = {"DeviceID": device, "userheadepic": "user_headpic-01.png", "username": name, "password": password,
              "userType": "Guest" if guest else "RealUser", "AppID": "AndroidMarigold", "localcountry": "DE"}
    reply = post(port, "register.php", fields)
    cookie = (reply[2] or "").split(";")[0]
    return reply, cookie


def info(reply):
    return json.loads(reply[1])["userinfo"]


def attack_guest(s, args):
    device = "8c2f0a1e-guest-device"
    reply, guest = register(s.port, device, device, device, guest=True)
    public = info(reply)["user_name"]
    check("guest: the record names the guest by a public name", public != device and public.startswith("Guest"),
          public)
    _, alice = register(s.port, "alice_a", "secret_1", "dev-alice")
    post(s.port, "messagemanager.php", {"MessageSubject": "hi", "MessageContent": "x", "MessageType": "1",
                                        "ReceiverUserName": "alice_a", "MessageOperator": "SendMessager"}, guest)
    seen = b""
    for kind in ("ActiveUser", "LeaderboardUser"):
        seen += post(s.port, "activeUser.php", {"FromNumber": "0", "Count": "50", "UserListType": kind}, alice)[1]
    seen += post(s.port, "messagelist.php", {"MessageListType": "MessageListType_Normal", "FromNumber": "0",
                                             "Count": "50"}, alice)[1]
    check("guest: lists, leaderboard and mail never show the device id", device.encode() not in seen)
    check("guest: they show the public name", public.encode() in seen)
    check("guest: statistics answer to the public name",
          result(post(s.port, "achievement.php", {"username": public}, alice)) == "2")
    check("guest: the public name is no login",
          result(post(s.port, "login.php", {"username": public, "password": device})) == "1")
    check("guest: the device id still is",
          result(post(s.port, "login.php", {"username": device, "password": device})) == "4")
    other = (post(s.port, "login.php", {"username": device, "password": device})[2] or "").split(";")[0]
    bound = post(s.port, "guestPinless.php", {"username": "bound_b", "password": "secret_2"}, guest)
    check("guest: binding ends the guest's other sessions",
          result(bound) == "4" and result(post(s.port, "updateuserinfo_.php", {}, other)) == "1")


def machine_one(args):
    rules = plistlib.load(open(os.path.join(args.package, "InputRules.plist"), "rb"))
    score = plistlib.load(open(os.path.join(args.package, "MapScore.plist"), "rb"))
    lines = plistlib.load(open(os.path.join(args.package, "LinesRules.plist"), "rb"))
    line_steps = sorted(int(v) for v in rules["lines_item"].values())
    bets = sorted(float(v) for v in rules["bets_item"].values())
    top = max(float(m) for icon in score.values() if isinstance(icon, dict)
              for m in icon.get("multipleArrayForApearNum", []))
    lines_max = line_steps[-1]
    paylines = sum(1 for r in lines.values() if isinstance(r, dict) and int(r.get("lines_value", 0)) <= lines_max)
    return lines_max, paylines, bets, top


def spin_body(win, lines, bet):
    return ("username=x&originMoney=0&winChip=%f&spendChip=%f&timesType=0&bonusNum=0&scatterNum=0&lineNum=%d&"
            "bets=%f&mapLevel=1&winMultipleTimes=0&levelUpReward=0.000000" % (win, lines * bet, lines, bet))


def attack_forged(s, args):
    lines, paylines, bets, top = machine_one(args)
    reply, cookie = register(s.port, "forger_f", "secret_1", "dev-forger")
    start = float(info(reply)["user_totalMoney"])
    balance, accepted, refused_at, again = start, 0, None, False
    for i in range(68):
        bet = max([b for b in bets if b * lines <= balance] or [0])
        if not bet:
            break
        r = post(s.port, "gameprocess_.php", {}, cookie, raw=spin_body(paylines * bet * top, lines, bet))
        balance = float(info(r)["user_totalMoney"])
        if result(r) == "2":
            accepted += 1
            again = again or refused_at is not None
        elif refused_at is None:
            refused_at = i
    check("forged: the table's bound, 68 times, gains at most 100 x the start",
          balance - start <= 100 * start, "%d accepted, %.0f -> %.0f coins" % (accepted, start, balance))
    check("forged: every claim after the first refusal is refused", refused_at is not None and not again)


def held_connections(port, sources, count, dribble):
    """Keeps `count` connections open from `sources` until stopped; `dribble`
    sends a request's first line and then a byte every 10 s, else nothing."""
    state = {"stop": False, "closed": 0, "open": 0}
    per = (count + len(sources) - 1) // len(sources)

    def run():
        socks = {}
        poller = select.poll()
        by_fd = {}

        def open_one(src):
            try:
                c = socket.socket()
                c.bind((src, 0))
                c.setblocking(False)
                c.connect_ex(("127.0.0.1", port))
                socks[c] = [src, time.time()]
                by_fd[c.fileno()] = c
                poller.register(c.fileno(), select.POLLIN)
            except OSError:
                pass

        for src in sources:
            for _ in range(per):
                if len(socks) < count:
                    open_one(src)
        started = set()
        while not state["stop"]:
            state["open"] = len(socks)
            readable = [by_fd[fd] for fd, _ in poller.poll(200) if fd in by_fd]
            for c in readable:
                try:
                    data = c.recv(4096)
                except OSError:
                    data = b""
                if not data:
                    src = socks.pop(c)[0]
                    poller.unregister(c.fileno())
                    del by_fd[c.fileno()]
                    c.close()
                    state["closed"] += 1
                    started.discard(c)
                    open_one(src)
            now = time.time()
            if dribble:
                for c, (src, last) in list(socks.items()):
                    try:
                        if c not in started:
                            c.send(b"POST " + BASE.encode() + b"login.php HTTP/1.1\r\nHost: x\r\n")
                            started.add(c)
                            socks[c][1] = now
                        elif now - last >= 10:
                            c.send(b"X")
                            socks[c][1] = now
                    except OSError:
                        pass
        for c in socks:
            c.close()

    t = threading.Thread(target=run, daemon=True)
    t.start()
    return state, t


def attack_slow(s, args):
    soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
    resource.setrlimit(resource.RLIMIT_NOFILE, (max(soft, min(hard, 8192)), hard))
    slow, ts = held_connections(s.port, ["127.0.0.%d" % i for i in range(2, 6)], 500, True)
    idle, ti = held_connections(s.port, ["127.0.0.%d" % i for i in range(6, 10)], 1000, False)
    time.sleep(3)
    latencies = []
    conn = None
    end = time.time() + 20
    while time.time() < end:
        t0 = time.time()
        try:
            conn = conn or http.client.HTTPConnection("127.0.0.1", s.port, timeout=30)
            conn.request("POST", BASE + "verfyversion.php", body="curversion=1",
                         headers={"Content-Type": "application/x-www-form-urlencoded"})
            conn.getresponse().read()
        except (OSError, http.client.HTTPException):
            conn = None
            latencies.append(30.0)
            continue
        latencies.append(time.time() - t0)
        time.sleep(0.01)
    held = (slow["open"], idle["open"])
    slow["stop"] = idle["stop"] = True
    ts.join()
    ti.join()
    latencies.sort()
    p99 = latencies[int(len(latencies) * 0.99) - 1] * 1000
    check("slow: honest p99 under 50 ms with 500 slow and 1,000 idle connections open", p99 < 50,
          "p99 %.1f ms over %d requests, %d slow and %d idle held, %d and %d closed by the server"
          % (p99, len(latencies), held[0], held[1], slow["closed"], idle["closed"]))
    check("slow: dribbling connections are cut at their deadline", slow["closed"] >= 400,
          "%d closed" % slow["closed"])
    crowd = []
    for _ in range(600):
        c = socket.socket()
        c.bind(("127.0.0.20", 0))
        try:
            c.connect(("127.0.0.1", s.port))
        except OSError:
            pass
        crowd.append(c)
    time.sleep(1)
    refused = 0
    for c in crowd:
        c.setblocking(False)
        try:
            if c.recv(16) == b"":
                refused += 1
        except BlockingIOError:
            pass
        except OSError:
            refused += 1
        c.close()
    check("slow: connections from one address are bounded", 50 <= refused <= 120,
          "%d of 600 closed at once (512 per address)" % refused)


def attack_headers(s, args):
    many = "".join("X-%d: 1\r\n" % i for i in range(10000))
    c = socket.create_connection(("127.0.0.1", s.port))
    c.sendall(("GET " + BASE + "gameactivity.php HTTP/1.1\r\nHost: x\r\n" + many + "\r\n").encode())
    status = c.recv(64).split(b"\r\n")[0]
    c.close()
    check("headers: ten thousand headers are refused", status.startswith(b"HTTP/1.1 431"), status.decode())
    before = s.rss_kib()
    line = b"X-Flood: " + b"a" * 80 + b"\r\n"
    for _ in range(20):
        c = socket.create_connection(("127.0.0.1", s.port))
        c.sendall(b"GET " + BASE.encode() + b"gameactivity.php HTTP/1.1\r\nHost: x\r\n")
        sent = 0
        try:
            chunk = line * 1000
            while sent < 1000000:
                c.sendall(chunk)
                sent += 1000
        except OSError:
            pass
        c.close()
    time.sleep(0.5)
    after = s.rss_kib()
    check("headers: a million header lines, twenty times, leave the memory flat", after - before < 20000,
          "RSS %d -> %d KiB" % (before, after))


def attack_port(s, args):
    work = tempfile.mkdtemp(prefix="slot-attack-2-")
    p = subprocess.run([os.path.join(args.build, "server", "slot-server"), "--port", str(s.port), "--db",
                        os.path.join(work, "other.db"), "--content", args.content, "--package", args.package],
                       capture_output=True, text=True, timeout=30)
    shutil.rmtree(work)
    check("port: a second server on a taken port does not start", p.returncode != 0 and "listening" not in p.stdout,
          (p.stdout + p.stderr).strip().splitlines()[-1] if (p.stdout + p.stderr).strip() else "")


def attack_small(s, args):
    boundary = "b0"
    body = "--%s\r\nContent-Disposition: form-data; name=\"username\"\r\n\r\nx\r\n--%s--\r\n" % (boundary, boundary)
    r = post(s.port, "login.php", {}, raw=body, headers={"Content-Type": "multipart/form-data; boundary=" + boundary})
    leaked = any("exception" in (k + v).lower() or "what" in k.lower() for k, v in r[3].items())
    check("small: a multipart body is 415 with nothing leaked", r[0] in (400, 415) and not leaked, str(r[0]))
    reply, cookie = register(s.port, "utf_u", "secret_1", "dev-utf")
    r = post(s.port, "updateuserinfo_.php", {}, cookie, raw="user_signature=caf%C3")
    check("small: invalid UTF-8 in a stored text is refused", result(r) == "4" and b"\xc3" not in r[1])
    for state in ('"x"', "1e300"):
        data = '{"orderId":"GPA.%s","productId":"amberTrail_iap_coins_1","purchaseState":%s}' % (state, state)
        sig = subprocess.run(["openssl", "dgst", "-sha1", "-sign", args.key], input=data.encode(),
                             capture_output=True).stdout
        r = post(s.port, "iapverify_android.php", {"JsonData": base64.b64encode(data.encode()).decode(),
                                                   "Signature": base64.b64encode(sig).decode()}, cookie)
        check("small: purchaseState %s is a refusal, not a 503" % state,
              r[0] == 200 and json.loads(r[1]).get("status") == 1, "%d %r" % (r[0], r[1][:60]))

    def timed(name, source):
        # From addresses of their own, and twice only: failed logins are throttled per name and address.
        best = 1e9
        for _ in range(2):
            t0 = time.time()
            post(s.port, "login.php", {"username": name, "password": "wrong_pw"}, source=source)
            best = min(best, time.time() - t0)
        return best
    known, unknown = timed("utf_u", "127.0.0.31"), timed("nobody_n", "127.0.0.32")
    check("small: an unknown name answers as slowly as a wrong password", unknown > known / 3,
          "%.1f ms and %.1f ms" % (known * 1000, unknown * 1000))
    post(s.port, "updateuserinfo_.php", {"user_email": "u@example.org"}, cookie)
    post(s.port, "email/pwdfindback.php", {"user_name": "utf_u", "user_email": "u@example.org"})
    check("small: a password reset ends the account's sessions",
          result(post(s.port, "updateuserinfo_.php", {}, cookie)) == "1")
    mode = os.stat(s.db).st_mode & 0o777
    check("small: the database file is 0600", mode == 0o600, oct(mode))


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    root = os.path.dirname(os.path.dirname(here))
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--content", default=os.path.join(root, "content", "server"))
    ap.add_argument("--package", default=os.path.join(root, "content", "package"))
    ap.add_argument("--only", nargs="*")
    args = ap.parse_args()
    work = tempfile.mkdtemp(prefix="slot-attack-")
    args.key = os.path.join(work, "store.pem")
    subprocess.run(["openssl", "genpkey", "-algorithm", "RSA", "-pkeyopt", "rsa_keygen_bits:2048", "-out", args.key],
                   check=True, capture_output=True)
    pub = subprocess.run(["openssl", "pkey", "-in", args.key, "-pubout", "-outform", "DER"], check=True,
                         capture_output=True).stdout
    with open(os.path.join(work, "store.b64"), "w") as f:
        f.write(base64.b64encode(pub).decode())
    s = Server(args.build, args.content, args.package, work, ["--store-key-file", os.path.join(work, "store.b64")])
    try:
        for name in ("guest", "forged", "slow", "headers", "port", "small"):
            if not args.only or name in args.only:
                globals()["attack_" + name](s, args)
    finally:
        s.stop()
        shutil.rmtree(work)
    print("%d failed" % len(failures))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
