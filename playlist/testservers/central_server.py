#!/usr/bin/env python3
"""A scripted central server on loopback for the network clients' tests.

Answers GET /cgi-bin/ex18.cgi?<command>_sep_<data> and appends every request's
query (and the peer address) to <dir>/central.log:
  0              -> "86400\n184\n7\n0"   (next session in two days, version 184, add criteria 7)
  3              -> "Oll Korrekt\n"
  11 testdata    -> a data file with ID 2, or "ID=2" when asked with ID 2
  11 htmlpage    -> an HTML error page (refused by the client)
  11 notini      -> a text that is no data file (the client stores it as sent)
Usage: central_server.py <address> <port> <dir>
"""
import http.server
import os
import sys
import urllib.parse

ADDRESS, PORT, DIR = sys.argv[1], int(sys.argv[2]), sys.argv[3]
LOG = os.path.join(DIR, "central.log")


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.unquote(url.query)
        with open(LOG, "a") as f:
            f.write("%s %s %s\n" % (self.client_address[0], url.path, query))
        body = b""
        if url.path == "/cgi-bin/ex18.cgi":
            command, _, data = query.partition("_sep_")
            if command == "0":
                body = b"86400\n184\n7\n0"
            elif command == "3":
                body = b"Oll Korrekt\n"
            elif command == "11":
                name, _, ident = data.partition("_sep_")
                if name == "testdata":
                    body = b"ID=2" if ident == "2" else b"[FileCommon]\r\nID=2\r\n[Links]\r\n1=fresh\r\n"
                elif name == "htmlpage":
                    body = b"<HTML><BODY>Service unavailable</BODY></HTML>"
                elif name == "notini":
                    body = b"just some words"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


http.server.ThreadingHTTPServer.allow_reuse_address = True
http.server.ThreadingHTTPServer((ADDRESS, PORT), Handler).serve_forever()
