#!/usr/bin/env python3
"""Load on the trainer's live view: CLIENTS clients each polling /state.json
RATE times a second on a kept-alive connection, and STREAMS /events streams,
until the trainer goes away or SECONDS pass. Prints one line of figures:
requests, bad responses (not 200 or no valid JSON), latency, and per stream
the events received and any gap in their numbers.

  serve_load.py URL [--clients 50] [--rate 10] [--streams 10] [--seconds 60]
"""
import argparse
import http.client
import json
import sys
import threading
import time
import urllib.parse


def poller(host, port, period, stop, figures, lock):
    connection = None
    next_time = time.monotonic()
    while not stop.is_set():
        start = time.monotonic()
        try:
            if connection is None:
                connection = http.client.HTTPConnection(host, port, timeout=10)
            connection.request("GET", "/state.json")
            response = connection.getresponse()
            body = response.read()
            ok = response.status == 200
            if ok:
                json.loads(body)
        except (OSError, http.client.HTTPException):
            connection = None
            ok = None     # the trainer has gone, or refused the connection
        except ValueError:
            ok = False
        elapsed = time.monotonic() - start
        with lock:
            if ok is None:
                figures["refused"] += 1
            else:
                figures["requests"] += 1
                figures["bad"] += 0 if ok else 1
                figures["latency"].append(elapsed)
        next_time += period
        time.sleep(max(0.0, next_time - time.monotonic()))


def streamer(host, port, stop, record):
    try:
        connection = http.client.HTTPConnection(host, port, timeout=30)
        connection.request("GET", "/events")
        response = connection.getresponse()
        if response.status != 200:
            record["error"] = f"status {response.status}"
            return
        while not stop.is_set():
            line = response.readline()
            if not line:
                break
            line = line.decode().rstrip("\n")
            if line.startswith("id: "):
                record["ids"].append(int(line[4:]))
            elif line.startswith("data: "):
                json.loads(line[6:])
            elif line.startswith(": ") and "no longer kept" in line:
                record["dropped"] = True
    except (OSError, http.client.HTTPException, ValueError) as e:
        if not stop.is_set():
            record["error"] = str(e) or type(e).__name__


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("url")
    parser.add_argument("--clients", type=int, default=50)
    parser.add_argument("--rate", type=float, default=10)
    parser.add_argument("--streams", type=int, default=10)
    parser.add_argument("--seconds", type=float, default=60)
    args = parser.parse_args()
    address = urllib.parse.urlparse(args.url)
    host, port = address.hostname, address.port

    stop = threading.Event()
    lock = threading.Lock()
    figures = {"requests": 0, "bad": 0, "refused": 0, "latency": []}
    records = [{"ids": [], "dropped": False, "error": None} for _ in range(args.streams)]
    threads = [threading.Thread(target=streamer, args=(host, port, stop, r), daemon=True) for r in records]
    threads += [threading.Thread(target=poller, args=(host, port, 1.0 / args.rate, stop, figures, lock), daemon=True)
                for _ in range(args.clients)]
    for t in threads:
        t.start()
    end = time.monotonic() + args.seconds
    while time.monotonic() < end:
        time.sleep(0.5)
        with lock:
            # The trainer ended its run: every poller is being refused.
            if figures["refused"] > args.clients * 3 and figures["requests"] > 0:
                break
    stop.set()
    time.sleep(1)

    latency = sorted(figures["latency"]) or [0.0]
    counts = [len(r["ids"]) for r in records]
    gaps = sum(1 for r in records for a, b in zip(r["ids"], r["ids"][1:]) if b != a + 1)
    differ = len({tuple(r["ids"]) for r in records}) > 1
    errors = [r["error"] for r in records if r["error"]]
    print(f"requests {figures['requests']}  bad {figures['bad']}  "
          f"latency p50 {latency[len(latency) // 2] * 1000:.1f} ms  p99 {latency[int(len(latency) * 0.99)] * 1000:.1f} ms  "
          f"max {latency[-1] * 1000:.1f} ms  events per stream {min(counts)}-{max(counts)}  gaps {gaps}  "
          f"streams differ {'yes' if differ else 'no'}  dropped {'yes' if any(r['dropped'] for r in records) else 'no'}  "
          f"stream errors {len(errors)}{' ' + errors[0] if errors else ''}")


if __name__ == "__main__":
    sys.exit(main())
