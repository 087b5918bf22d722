#!/usr/bin/env python3
"""Holds connections to a live view as a hostile machine would, until killed:
SLOW connections that send one header line a second and never end it, and
IDLE ones that send nothing; each one the server closes is opened again.
  hold_connections.py PORT SLOW IDLE [FROM]   (FROM: the source address)"""
import resource
import selectors
import socket
import sys
import time

port, slow, idle = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
source = sys.argv[4] if len(sys.argv) > 4 else "127.0.0.2"
_, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (hard, hard))


def connect():
    s = socket.socket()
    s.setblocking(False)
    s.bind((source, 0))
    s.connect_ex(("127.0.0.1", port))
    return s


held = {"slow": [], "idle": []}
wanted = {"slow": slow, "idle": idle}
line = 0
while True:
    for kind, sockets in held.items():
        alive = []
        for s in sockets:
            try:
                # A closed one reads as end of file (or a reset).
                if s.recv(4096, socket.MSG_PEEK | socket.MSG_DONTWAIT) == b"":
                    s.close()
                    continue
            except BlockingIOError:
                pass
            except OSError:
                s.close()
                continue
            alive.append(s)
        while len(alive) < wanted[kind]:
            s = connect()
            alive.append(s)
            if kind == "slow":
                time.sleep(0.001)
                try:
                    s.send(b"GET /healthz HTTP/1.1\r\nHost: x\r\n")
                except OSError:
                    pass
        held[kind] = alive
    for s in held["slow"]:
        try:
            s.send(b"X-%d: y\r\n" % line)
        except OSError:
            pass
    line += 1
    print(len(held["slow"]), len(held["idle"]), flush=True)
    time.sleep(1)
