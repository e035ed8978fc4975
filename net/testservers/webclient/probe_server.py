"""HTTP answers the content-type and client tests need beside nginx.

  HEAD/GET /notype   200 without a Content-Type line
  HEAD/GET /hold?K   answers only after /release?K was asked (or the client goes)
  GET /release?K     lets the requests held under K answer
"""
import socket
import sys
import threading

PORT = int(sys.argv[1])
releases = {}
releases_lock = threading.Lock()


def release_event(key):
    with releases_lock:
        return releases.setdefault(key, threading.Event())


def answer(conn, status, headers, body=b""):
    head = "HTTP/1.1 %s\r\n" % status + "".join("%s: %s\r\n" % h for h in headers)
    head += "Content-Length: %d\r\nConnection: close\r\n\r\n" % len(body)
    conn.sendall(head.encode() + body)


def serve(conn):
    try:
        conn.settimeout(120)
        data = b""
        while b"\r\n\r\n" not in data:
            chunk = conn.recv(4096)
            if not chunk:
                return
            data += chunk
        line = data.split(b"\r\n", 1)[0].decode("latin-1").split()
        method, target = line[0], line[1]
        path, _, key = target.partition("?")
        body = b"" if method == "HEAD" else b"held"
        if path == "/notype":
            answer(conn, "200 OK", [("Server", "probe")], b"" if method == "HEAD" else b"no type")
        elif path == "/hold":
            # Wait for the release, or for the client to go away.
            conn.settimeout(0.1)
            released = release_event(key)
            while not released.wait(0.1):
                try:
                    if conn.recv(1) == b"":
                        return
                except socket.timeout:
                    pass
            answer(conn, "200 OK", [("Content-Type", "audio/x-held")], body)
        elif path == "/release":
            release_event(key).set()
            answer(conn, "200 OK", [("Content-Type", "text/plain")], b"released")
        else:
            answer(conn, "404 Not Found", [("Content-Type", "text/plain")])
    except OSError:
        pass
    finally:
        conn.close()


srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
srv.bind(("127.0.0.1", PORT))
srv.listen(32)
while True:
    c, _ = srv.accept()
    threading.Thread(target=serve, args=(c,), daemon=True).start()
