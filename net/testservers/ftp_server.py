"""FTP server of the transfer tests: user zul/secret (full rights) and
anonymous read-only, both on the same folder.
  ftp_server.py <port> <root> [first passive port] [last passive port]
(passive ports 18150-18179 by default)."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

port = int(sys.argv[1])
root = sys.argv[2]
auth = DummyAuthorizer()
auth.add_user("zul", "secret", root, perm="elradfmwMT")
auth.add_anonymous(root)
FTPHandler.authorizer = auth
pasv_first = int(sys.argv[3]) if len(sys.argv) > 3 else 18150
pasv_last = int(sys.argv[4]) if len(sys.argv) > 4 else 18179
FTPHandler.passive_ports = range(pasv_first, pasv_last + 1)
FTPHandler.permit_foreign_addresses = False
server = FTPServer(("127.0.0.1", port), FTPHandler)
server.serve_forever()
