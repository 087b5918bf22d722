#!/usr/bin/env python3
"""A headless browser kept open on a page: Chromium read through its DevTools
socket, or Firefox through Marionette. Waits until a JavaScript expression
holds, then prints the value of another as JSON (and takes a screenshot).
With --first, an expression that must hold before, announced by creating a
file (so that a test acts on an open page). Standard library only.

  page_probe.py URL [--browser chromium|firefox] [--first EXPR --first-file F]
                --wait EXPR [--print EXPR] [--screenshot PNG] [--timeout S]
"""
import argparse
import base64
import json
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import urllib.request

WIDTH, HEIGHT = 1024, 820


class DevTools:
    """One WebSocket connection, text frames only (what DevTools speaks)."""

    def __init__(self, url):
        rest = url.split("://", 1)[1]
        hostport, path = rest.split("/", 1)
        host, port = hostport.rsplit(":", 1)
        self.sock = socket.create_connection((host, int(port)), timeout=30)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {hostport}\r\nUpgrade: websocket\r\n"
                           f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                           "Sec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            chunk = self.sock.recv(4096)
            if not chunk:
                raise RuntimeError("DevTools closed the handshake")
            reply += chunk
        if b" 101 " not in reply.split(b"\r\n", 1)[0]:
            raise RuntimeError("DevTools refused: " + reply.split(b"\r\n", 1)[0].decode())
        self.buffer = reply.split(b"\r\n\r\n", 1)[1]
        self.next_id = 0

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(65536)
            if not chunk:
                raise RuntimeError("DevTools closed")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _frame(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            length = b1 & 0x7F
            if length == 126:
                length = int.from_bytes(self._read(2), "big")
            elif length == 127:
                length = int.from_bytes(self._read(8), "big")
            message += self._read(length)
            if b0 & 0x80:
                return message

    def call(self, method, **params):
        self.next_id += 1
        payload = json.dumps({"id": self.next_id, "method": method, "params": params}).encode()
        mask = os.urandom(4)
        header = bytes([0x81])
        if len(payload) < 126:
            header += bytes([0x80 | len(payload)])
        elif len(payload) < 65536:
            header += bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
        else:
            header += bytes([0x80 | 127]) + len(payload).to_bytes(8, "big")
        self.sock.sendall(header + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(payload)))
        while True:
            reply = json.loads(self._frame())
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error']}")
                return reply["result"]

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            return None
        return result["result"].get("value")

    def screenshot(self):
        return base64.b64decode(self.call("Page.captureScreenshot", format="png")["data"])


class Marionette:
    """Firefox's remote protocol: JSON messages, each after its length and a colon."""

    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=30)
        self.buffer = b""
        self.next_id = 0
        self._message()   # the greeting
        self.call("WebDriver:NewSession", capabilities={})
        self.call("WebDriver:SetWindowRect", width=WIDTH, height=HEIGHT)

    def _message(self):
        while b":" not in self.buffer:
            self._receive()
        length, self.buffer = self.buffer.split(b":", 1)
        while len(self.buffer) < int(length):
            self._receive()
        message, self.buffer = self.buffer[:int(length)], self.buffer[int(length):]
        return json.loads(message)

    def _receive(self):
        chunk = self.sock.recv(65536)
        if not chunk:
            raise RuntimeError("Marionette closed")
        self.buffer += chunk

    def call(self, command, **params):
        self.next_id += 1
        payload = json.dumps([0, self.next_id, command, params]).encode()
        self.sock.sendall(str(len(payload)).encode() + b":" + payload)
        while True:
            reply = self._message()
            if reply[1] == self.next_id:
                if reply[2]:
                    raise RuntimeError(f"{command}: {reply[2]}")
                return reply[3]

    def navigate(self, url):
        self.call("WebDriver:Navigate", url=url)

    def evaluate(self, expression):
        try:
            return self.call("WebDriver:ExecuteScript", script=f"return ({expression});", args=[])["value"]
        except RuntimeError:
            return None

    def screenshot(self):
        return base64.b64decode(self.call("WebDriver:TakeScreenshot")["value"])


def wait_for_file(path, browser, what):
    end = time.time() + 30
    while not os.path.exists(path) or os.path.getsize(path) == 0:
        if time.time() > end or browser.poll() is not None:
            sys.exit(f"page_probe: {what} did not start")
        time.sleep(0.05)
    return open(path).read().split()[0]


def start_chromium(profile, started):
    command = ["chromium", "--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
               "--disable-component-update", "--disable-sync", f"--user-data-dir={profile}",
               "--remote-debugging-port=0", f"--window-size={WIDTH},{HEIGHT}", "about:blank"]
    if os.getuid() == 0:
        command.insert(1, "--no-sandbox")
    browser = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(browser)
    port = wait_for_file(os.path.join(profile, "DevToolsActivePort"), browser, "chromium")
    targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
    page = next(t for t in targets if t.get("type") == "page")
    return DevTools(page["webSocketDebuggerUrl"])


# Marionette on a port the system picks, and nothing that calls home
# (Marionette's own recommended settings cover the rest once it runs).
FIREFOX_PREFERENCES = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "services.settings.server": "data:,#none",
    "network.connectivity-service.enabled": False,
    "network.captive-portal-service.enabled": False,
    "captivedetect.canonicalURL": "",
    "browser.safebrowsing.update.enabled": False,
    "browser.region.network.url": "",
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "media.gmp-manager.url": "",
    "network.dns.disablePrefetch": True,
    "network.prefetch-next": False,
    "network.http.speculative-parallel-limit": 0,
}


def start_firefox(profile, started):
    with open(os.path.join(profile, "user.js"), "w") as prefs:
        for name, value in FIREFOX_PREFERENCES.items():
            prefs.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
    browser = subprocess.Popen(["firefox-esr", "--headless", "--no-remote", "--marionette", "-profile", profile,
                                "about:blank"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    started.append(browser)
    port = wait_for_file(os.path.join(profile, "MarionetteActivePort"), browser, "firefox")
    return Marionette(int(port))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("--browser", choices=["chromium", "firefox"], default="chromium")
    parser.add_argument("--first")
    parser.add_argument("--first-file")
    parser.add_argument("--wait", required=True)
    parser.add_argument("--print", dest="show", default="true")
    parser.add_argument("--screenshot")
    parser.add_argument("--timeout", type=float, default=20)
    args = parser.parse_args()

    profile = tempfile.mkdtemp(prefix="page-probe-")
    started = []   # the browser, once it runs
    try:
        tools = (start_firefox if args.browser == "firefox" else start_chromium)(profile, started)
        tools.navigate(args.url)
        for expression in [args.first, args.wait]:
            if not expression:
                continue
            end = time.time() + args.timeout
            while not tools.evaluate(expression):
                if time.time() > end:
                    print(json.dumps(tools.evaluate(args.show), ensure_ascii=False))
                    sys.exit(f"page_probe: still not true after {args.timeout:g} s: {expression}")
                time.sleep(0.02)
            if expression is args.first and args.first_file:
                open(args.first_file, "w").close()
        print(json.dumps(tools.evaluate(args.show), ensure_ascii=False))
        if args.screenshot:
            with open(args.screenshot, "wb") as out:
                out.write(tools.screenshot())
    finally:
        for browser in started:
            browser.terminate()
            try:
                browser.wait(10)
            except subprocess.TimeoutExpired:
                browser.kill()
        shutil.rmtree(profile, ignore_errors=True)


if __name__ == "__main__":
    main()
