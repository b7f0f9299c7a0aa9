#!/usr/bin/python3
"""A recording proxy between the program and a real rigctld.

Usage: rig_proxy.py LISTEN_PORT RIGCTLD_PORT RIGCTLD_PID LOG DIAL_AT KILL_AT

Forwards every command line and its reply. After each F or I it reads the
frequency back from rigctld (f or i) and logs "F sent read". After the
DIAL_AT-th F it turns the dial itself (F read+1000, as a user would) and
logs "DIAL hz". After the KILL_AT-th F it kills rigctld, closes everything
and stops listening, so the link is lost for good. Writes its port to
LOG.ready when listening.
"""
import os
import signal
import socket
import sys

listen_port, rig_port, rig_pid = int(sys.argv[1]), int(sys.argv[2]), int(sys.argv[3])
log_path, dial_at, kill_at = sys.argv[4], int(sys.argv[5]), int(sys.argv[6])
log = open(log_path, "a", buffering=1)


def ask(up_sock, up, text):
    up_sock.sendall(text.encode())
    return up.readline().strip()


server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", listen_port))
server.listen(4)
open(log_path + ".ready", "w").write(str(listen_port))
count_f = 0
while True:
    client, _ = server.accept()
    up_sock = socket.create_connection(("127.0.0.1", rig_port))
    up = up_sock.makefile("r")
    down = client.makefile("rb")
    while True:
        raw = down.readline()
        if not raw:
            break
        command = raw.decode(errors="replace").strip()
        if command.startswith("F "):
            count_f += 1
        up_sock.sendall(raw)
        answer = up.readline()
        client.sendall(answer.encode())
        if command.startswith("F ") or command.startswith("I "):
            value = int(float(command.split()[1]))
            read = ask(up_sock, up, "f\n" if command[0] == "F" else "i\n")
            log.write("%s %d %s\n" % (command[0], value, read))
            if command[0] == "F" and count_f == dial_at:
                turned = int(float(read)) + 1000
                ask(up_sock, up, "F %d\n" % turned)
                log.write("DIAL %d\n" % turned)
        if count_f >= kill_at:
            os.kill(rig_pid, signal.SIGTERM)
            log.write("KILLED\n")
            client.close()
            up_sock.close()
            server.close()
            sys.exit(0)
    client.close()
    up_sock.close()
