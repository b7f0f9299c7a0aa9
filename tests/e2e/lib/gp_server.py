#!/usr/bin/python3
"""A stand-in for CelesTrak's GP query on the loopback address, for the
tests of `kormelin-data update`. Never reached from outside this machine.

usage: gp_server.py PORT_FILE CSV_FILE

Listens on 127.0.0.1 on a free port, writes the port to PORT_FILE, and
answers by path:
  /ok.csv      200 with CSV_FILE         /moved      301 to /ok.csv
  /forbidden   403                       /missing    404
  /html        200 with a web page       /nogp       200 "No GP data found"
  /truncated   200, body cut short of its Content-Length
  /badorbit    200 with a set that makes no orbit
  /silent      accepts and never answers (until the client gives up)
  /hugeheader  200 whose header goes on for 20 MB, in lines of 1 kB
  /hugeline    200 whose header holds one line of 20 MB
  /deep        200 with JSON nested 100,000 levels deep
  /utf16       200 with CSV_FILE in UTF-16
  /files/NAME  200 with the file NAME of the server's working directory
  /hold/NAME   as /files/NAME, but first makes NAME.asked and holds the
               reply until the test makes NAME.go (a slow server whose
               reply comes exactly when the test wants it)
NAME is letters, digits, '.', '-' and '_', and starts with neither '.' nor '-'.
Ends by itself after 120 seconds."""

import os
import re
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

LIFETIME = 120  # s: the server never outlives a test run
NAME = re.compile(r'^[A-Za-z0-9_][A-Za-z0-9._-]*$')

BAD_ORBIT = (b'OBJECT_NAME,OBJECT_ID,EPOCH,MEAN_MOTION,ECCENTRICITY,INCLINATION,RA_OF_ASC_NODE,ARG_OF_PERICENTER,'
             b'MEAN_ANOMALY,EPHEMERIS_TYPE,CLASSIFICATION_TYPE,NORAD_CAT_ID,ELEMENT_SET_NO,REV_AT_EPOCH,BSTAR,'
             b'MEAN_MOTION_DOT,MEAN_MOTION_DDOT\n'
             b'BACKWARDS,2018-001A,2018-01-25T00:00:00.000000,-15.5,.0005,51.6,100,90,270,0,U,99990,999,1,0,0,0\n')
HTML = (b'<!DOCTYPE html>\n<html><head><title>Document Moved</title></head>'
        b'<body><h1>Object Moved</h1>This document may be found <a href="/ok.csv">here</a></body></html>\n')


class Handler(BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def reply(self, code, body=b'', content_type='text/plain', length=None, headers=()):
        self.send_response(code)
        self.send_header('Content-Type', content_type)
        self.send_header('Content-Length', str(len(body) if length is None else length))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)
        self.wfile.flush()

    def do_GET(self):
        path = self.path.split('?')[0]
        if path == '/ok.csv':
            with open(self.server.csv_file, 'rb') as f:
                self.reply(200, f.read(), 'text/csv')
        elif path == '/moved':
            self.reply(301, HTML, 'text/html', headers=(('Location', '/ok.csv'),))
        elif path == '/forbidden':
            self.reply(403, b'Forbidden\n')
        elif path == '/missing':
            self.reply(404, b'Not Found\n')
        elif path == '/html':
            self.reply(200, HTML, 'text/html')
        elif path == '/nogp':
            self.reply(200, b'No GP data found\n')
        elif path == '/truncated':
            with open(self.server.csv_file, 'rb') as f:
                body = f.read()
            self.reply(200, body[:len(body) // 2], 'text/csv', length=len(body))
            self.close_connection = True
        elif path == '/badorbit':
            self.reply(200, BAD_ORBIT, 'text/csv')
        elif path in ('/hugeheader', '/hugeline'):
            try:
                self.wfile.write(b'HTTP/1.1 200 OK\r\nContent-Type: text/csv\r\n')
                if path == '/hugeline':
                    self.wfile.write(b'X-Pad: ' + b'x' * (20 << 20) + b'\r\n')
                else:
                    line = b'X-Pad: ' + b'x' * 1015 + b'\r\n'
                    for _ in range(20 << 10):
                        self.wfile.write(line)
                self.wfile.write(b'Content-Length: 0\r\n\r\n')
            except OSError:
                pass  # the client hung up, as it should
            self.close_connection = True
        elif path == '/deep':
            self.reply(200, b'[' * 100000 + b']' * 100000, 'application/json')
        elif path == '/utf16':
            with open(self.server.csv_file, 'rb') as f:
                self.reply(200, f.read().decode('utf-8').encode('utf-16'), 'text/csv')
        elif path.startswith('/files/') or path.startswith('/hold/'):
            name = path.split('/', 2)[2]
            if not NAME.match(name) or not os.path.isfile(name):
                self.reply(404, b'Not Found\n')
                return
            if path.startswith('/hold/'):
                open(name + '.asked', 'w').close()
                deadline = time.monotonic() + LIFETIME
                while not os.path.exists(name + '.go') and time.monotonic() < deadline:
                    time.sleep(0.05)
            with open(name, 'rb') as f:
                self.reply(200, f.read(), 'text/csv')
        elif path == '/silent':
            # Say nothing until the client hangs up or the server's life ends.
            time.sleep(LIFETIME)
        else:
            self.reply(404, b'Not Found\n')


def main():
    port_file, csv_file = sys.argv[1:3]
    server = ThreadingHTTPServer(('127.0.0.1', 0), Handler)
    server.daemon_threads = True
    server.csv_file = csv_file
    with open(port_file + '.tmp', 'w') as f:
        f.write('%d\n' % server.server_address[1])
    os.rename(port_file + '.tmp', port_file)
    threading.Timer(LIFETIME, server.shutdown).start()
    server.serve_forever()


if __name__ == '__main__':
    main()
