#!/usr/bin/env python3
"""An endless MP3 stream over https, as an internet radio sends one: an answer
without a length whose body is the given MP3 file over and over, until the
client goes.
    tls_stream.py <port> <certificate.pem> <key.pem> <file.mp3>
"""
import socket
import ssl
import sys
import threading


def serve(conn, song):
    try:
        head = b""
        while b"\r\n\r\n" not in head and len(head) < 65536:
            piece = conn.recv(4096)
            if not piece:
                return
            head += piece
        conn.sendall(b"HTTP/1.0 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name: Secure radio\r\n\r\n")
        while True:
            conn.sendall(song)
    except (OSError, ssl.SSLError):
        pass
    finally:
        try:
            conn.close()
        except OSError:
            pass


def main():
    port, cert, key, path = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    song = open(path, "rb").read()
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.load_cert_chain(cert, key)
    srv = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    srv.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    srv.bind(("127.0.0.1", port))
    srv.listen(16)
    while True:
        raw, _ = srv.accept()
        raw.settimeout(60)
        try:
            conn = ctx.wrap_socket(raw, server_side=True)
        except (OSError, ssl.SSLError):
            raw.close()
            continue
        threading.Thread(target=serve, args=(conn, song), daemon=True).start()


if __name__ == "__main__":
    main()
