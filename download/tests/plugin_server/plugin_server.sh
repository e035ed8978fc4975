#!/usr/bin/env bash
# The web server the player plug-in downloads are fetched from in the tests:
# nginx on 127.0.0.1 at port base+120, serving redirect files and zip archives
# of our own streaming plug-in pair, made here from the build's libraries.
#   plugin_server.sh start|stop <state-dir> [base] [bin-dir]
# Each folder below the root is one case; PluginRedirectUrl points at it:
#   /ok/          RAredirect.txt and NSredirect.txt name the archives of the pair
#   /program/     RAredirect.txt as in /ok/, for the program test, and clip.ra,
#                 a WAV clip the streaming player test plays as a stream
#   /escape/      an archive with entries whose names lead out of the folder
#   /wrongkind/   the RA redirect names the NS archive
#   /notplugin/   an archive whose RAPLUG.DLL is no streaming plug-in
#   /refuse/      an archive whose plug-in refuses to install
#   /missing/     no redirect file (404)
# The environment's ZUL_NET_PORT_BASE wins over the base argument. The port is
# written to <state-dir>/ports ("plugins=<port>").
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=plugin_server.sh
. "$HERE/../../../net/testservers/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
BIN=${4:-}
P=$((BASE + 120))

case $cmd in
start)
  "$0" stop "$D" || true
  rm -rf "$D/www" "$D/ports"
  mkdir -p "$D"/www "$D"/logs "$D"/tmp
  python3 "$HERE/make_archives.py" "$D/www" "$BIN" "http://127.0.0.1:$P"
  chmod -R a+rX "$D"
  : > "$D/logs/access.log"
  { nginx_conf_head "$D" '$request_method $uri $status'
    cat <<CONF
  types { application/zip zip; text/plain txt; }
  server {
    listen 127.0.0.1:$P;
    root $D/www;
  }
}
CONF
  } > "$D/nginx.conf"
  start_nginx "$D" $P
  wait_port $P
  printf 'plugins=%s\n' $P > "$D/ports"
  echo "plugin_server.sh: started in $D on port $P"
  ;;
stop)
  stop_nginx "$D"
  rm -f "$D/ports"
  ;;
*) echo "plugin_server.sh: start|stop" >&2; exit 2 ;;
esac
