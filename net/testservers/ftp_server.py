"""FTP server of the transfer tests: user zul/secret (full rights) and
anonymous read-only, both on the same folder; passive ports 18150-18199."""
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
FTPHandler.passive_ports = range(18150, 18200)
FTPHandler.permit_foreign_addresses = False
server = FTPServer(("127.0.0.1", port), FTPHandler)
server.serve_forever()
