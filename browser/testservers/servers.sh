#!/usr/bin/env bash
# Test servers of the browser's tests, all on 127.0.0.1, at ports counted from
# the port base B (the environment's ZUL_NET_PORT_BASE wins over the argument):
#   B+600  nginx      (/site/: pages, media and the type probes' answers)
#   B+601  tinyproxy  (its log shows which requests went through it)
#   B+602  FTP        (pyftpdlib, anonymous read-only; passive B+610 .. B+629)
#   servers.sh start|stop <state-dir> [base]
# The ports taken are written to <state-dir>/ports ("web=", "proxy=", "ftp=").
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=browser/servers.sh
. "$HERE/../../net/testservers/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_WEB=$((BASE + 600))
P_PROXY=$((BASE + 601))
P_FTP=$((BASE + 602))
P_PASV_FIRST=$((BASE + 610))
P_PASV_LAST=$((BASE + 629))

case $cmd in
start)
  "$0" stop "$D" || true
  rm -rf "$D/www" "$D/ftp" "$D/ports"
  mkdir -p "$D"/www/site/music "$D"/ftp/pub/sub "$D"/logs "$D"/tmp
  cp -r "$HERE"/site/. "$D"/www/site/
  for f in "$D"/www/site/*.html; do sed -i "s/127\.0\.0\.1:18700/127.0.0.1:$P_WEB/g" "$f"; done
  # Media and probe targets: small files, a different byte each.
  i=1
  for f in site/song.mp3 "site/music/two words.mp3" site/stream.pls site/listen.cgi site/caps.xyz site/params.xyz \
           site/plain.xyz site/readme.txt site/page.cgi site/caps.cgi; do
    head -c 2000 /dev/zero | tr '\0' "\\$(printf '%03o' $((64 + i)))" > "$D/www/$f"
    i=$((i + 1))
  done
  head -c 4000 /dev/zero | tr '\0' 'a' > "$D/ftp/pub/a.mp3"
  echo "not music" > "$D/ftp/pub/readme.txt"
  echo "inside" > "$D/ftp/pub/sub/inner.mp3"
  chmod -R a+rX "$D"
  : > "$D/logs/access.log"
  { nginx_conf_head "$D"; cat <<CONF; } > "$D/nginx.conf"
  types { audio/mpeg mp3; audio/x-scpls pls; text/html html; text/plain txt; application/octet-stream xyz; }
  server {
    listen 127.0.0.1:$P_WEB;
    root $D/www;
    # A play list behind an address whose extension no player claims.
    location = /site/listen.cgi { types { } default_type audio/x-scpls; }
    # A type in capitals, and one with parameters: neither counts as playable.
    location = /site/caps.xyz { types { } default_type audio/MPEG; }
    location = /site/params.xyz { types { } default_type "audio/mpeg; charset=binary"; }
    # Links of unknown type (a script with a query) that only a probe tells apart.
    location = /site/page.cgi { types { } default_type text/html; }
    location = /site/caps.cgi { types { } default_type audio/MPEG; }
  }
}
CONF
  start_nginx "$D" $P_WEB || true
  start_tinyproxy "$D" $P_PROXY || true
  start_retrying "$D/logs/ftp.pid" "$D/logs/ftp.out" 127.0.0.1 $P_FTP \
    /usr/bin/python3 "$HERE/../../net/testservers/ftp_server.py" $P_FTP "$D/ftp" $P_PASV_FIRST $P_PASV_LAST || true
  for p in $P_WEB $P_PROXY $P_FTP; do wait_port $p; done
  printf 'base=%s\nweb=%s\nproxy=%s\nftp=%s\n' "$BASE" $P_WEB $P_PROXY $P_FTP > "$D/ports"
  echo "servers.sh: started in $D on ports $P_WEB-$P_FTP"
  ;;
stop)
  stop_nginx "$D"
  stop_pid "$D/logs/tinyproxy.run.pid"
  stop_pid "$D/logs/ftp.pid"
  rm -f "$D/ports"
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac
