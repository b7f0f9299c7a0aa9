#!/usr/bin/python3
"""A hostile rotctld on a loopback port, for the rotor link's tests.

Usage: hostile_rotor.py MODE PORTFILE LOG

Writes its port to PORTFILE once listening, and to LOG "# connection" for
every connection and every command line it reads. Modes:
  nonewline  answers every command with bytes that never end in a newline
  silent     reads commands and never answers
  slow       answers RPRT 0 after 1.5 s
  refuse     answers RPRT -1 to everything
  garbage    answers ESC[2J and text instead of RPRT
  restart    answers RPRT 0, but closes the connection after every second
             command (as a rotctld that restarts)
  recover    refuses the first three positions, then accepts
  flood      answers the first two commands of each connection (RPRT 0, or a
             frequency to f and i, so that it serves as a rigctld too),
             then sends lines of its own without end, unasked
"""
import socket
import sys
import threading
import time

mode, port_file, log_path = sys.argv[1], sys.argv[2], sys.argv[3]
log = open(log_path, "a", buffering=1)
lock = threading.Lock()
count = [0]
FLOOD = b"RPRT 0\n" * 10000  # as fast as the link takes it


def serve(conn):
    f = conn.makefile("rb")
    handled = 0
    try:
        while True:
            line = f.readline()
            if not line:
                return
            with lock:
                log.write(line.decode(errors="replace"))
                count[0] += 1
                n = count[0]
            handled += 1
            if mode == "nonewline":
                while True:
                    conn.sendall(b"x" * 4096)
            elif mode == "silent":
                continue
            elif mode == "slow":
                time.sleep(1.5)
                conn.sendall(b"RPRT 0\n")
            elif mode == "refuse":
                conn.sendall(b"RPRT -1\n")
            elif mode == "garbage":
                conn.sendall(b"\x1b[2JHELLO\x07\n")
            elif mode == "restart":
                conn.sendall(b"RPRT 0\n")
                if handled == 2:
                    conn.close()
                    return
            elif mode == "flood":
                conn.sendall(b"145800000\n" if line[:1] in (b"f", b"i") else b"RPRT 0\n")
                if handled == 2:
                    while True:
                        conn.sendall(FLOOD)
            elif mode == "recover":
                conn.sendall(b"RPRT -1\n" if line.startswith(b"P") and n <= 3 else b"RPRT 0\n")
    except OSError:
        return


server = socket.socket()
server.bind(("127.0.0.1", 0))
server.listen(8)
open(port_file + ".tmp", "w").write(str(server.getsockname()[1]))
import os
os.rename(port_file + ".tmp", port_file)
while True:
    c, _ = server.accept()
    with lock:
        log.write("# connection\n")
    threading.Thread(target=serve, args=(c,), daemon=True).start()
