"""A small HTTP server with the faults real servers show. Each request is
logged to <dir>/logs/faults.log as: path range=<Range header> sent=<bytes>.

  /nolength      200 without Content-Length, then close
  /ignore-range  always 200 with the whole body, Range or not
  /wrong-range   206 "bytes 0-..." with the whole body to a Range, 200 without one
  /stray-range   always 206 "bytes 1000-..." with the body from byte 1000
  /drop          honours Range; the first connection is cut after 40 % of the file
  /endless       200 without length, bytes until the client goes away
  /echo-auth     200, the body is the Authorization header it got
"""
import os
import socket
import sys
import threading
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

PORT = int(sys.argv[1])
D = sys.argv[2]
LOG = os.path.join(D, "logs", "faults.log")
lock = threading.Lock()
drops = {"count": 0}


def content(seed, size):
    out = bytearray(size)
    x = seed
    for i in range(size):
        x = (x * 1103515245 + 12345) & 0xFFFFFFFF
        out[i] = (x >> 16) & 0xFF
    return bytes(out)


BODY = content(7, 400000)


def log(line):
    with lock:
        with open(LOG, "a") as f:
            f.write(line + "\n")


class H(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *a):
        pass

    def range_start(self):
        r = self.headers.get("Range", "")
        if r.startswith("bytes=") and r.endswith("-"):
            try:
                return int(r[6:-1])
            except ValueError:
                return None
        return None

    def send_body(self, data):
        try:
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError):
            return 0
        return len(data)

    def do_GET(self):
        path = self.path
        rng = self.headers.get("Range", "")
        sent = 0
        if path == "/nolength":
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("Connection", "close")
            self.end_headers()
            sent = self.send_body(BODY)
            self.close_connection = True
        elif path == "/ignore-range":
            self.send_response(200)
            self.send_header("Content-Length", str(len(BODY)))
            self.send_header("Connection", "close")
            self.end_headers()
            sent = self.send_body(BODY)
            self.close_connection = True
        elif path in ("/wrong-range", "/stray-range"):
            start = 1000 if path == "/stray-range" else 0
            if rng or path == "/stray-range":
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(BODY) - 1, len(BODY)))
            else:
                self.send_response(200)
            self.send_header("Content-Length", str(len(BODY) - start))
            self.send_header("Connection", "close")
            self.end_headers()
            sent = self.send_body(BODY[start:])
            self.close_connection = True
        elif path == "/drop":
            start = self.range_start() or 0
            with lock:
                drops["count"] += 1
                first = drops["count"] == 1
            part = BODY[start:]
            if rng:
                self.send_response(206)
                self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(BODY) - 1, len(BODY)))
            else:
                self.send_response(200)
            self.send_header("Content-Length", str(len(part)))
            self.send_header("Connection", "close")
            self.end_headers()
            if first:
                cut = len(BODY) * 4 // 10 - start
                sent = self.send_body(part[:cut])
                self.wfile.flush()
                self.connection.shutdown(socket.SHUT_RDWR)
            else:
                sent = self.send_body(part)
            self.close_connection = True
        elif path == "/drop-reset":
            with lock:
                drops["count"] = 0
            self.send_response(204)
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path == "/endless":
            self.send_response(200)
            self.send_header("Content-Type", "audio/mpeg")
            self.send_header("Connection", "close")
            self.end_headers()
            chunk = BODY[:16384]
            while True:
                n = self.send_body(chunk)
                if n == 0:
                    break
                sent += n
            self.close_connection = True
        elif path == "/echo-auth":
            body = ("auth=" + self.headers.get("Authorization", "")).encode()
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            sent = self.send_body(body)
        else:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
        log('%s range="%s" sent=%d' % (path, rng, sent))


ThreadingHTTPServer.daemon_threads = True
ThreadingHTTPServer(("127.0.0.1", PORT), H).serve_forever()
