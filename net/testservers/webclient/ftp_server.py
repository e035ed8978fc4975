"""FTP server of the web client tests: anonymous read-only on one folder;
passive ports 18560-18599."""
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

auth = DummyAuthorizer()
auth.add_anonymous(sys.argv[2])
FTPHandler.authorizer = auth
FTPHandler.passive_ports = range(18560, 18600)
FTPHandler.permit_foreign_addresses = False
FTPServer(("127.0.0.1", int(sys.argv[1])), FTPHandler).serve_forever()
