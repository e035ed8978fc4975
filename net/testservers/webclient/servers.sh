#!/usr/bin/env bash
# Test servers of the web client tests, all on 127.0.0.1, at ports counted from
# the same base B as the transfer test servers (../servers.sh, default 18100):
#   B+5  nginx  (/site/ pages and media files, /private/ with basic auth zul/secret)
#   B+6  probe  (answers without Content-Type, held answers)
#   B+7  FTP    (pyftpdlib, anonymous read-only; passive B+80 .. B+99)
#   servers.sh start|stop <state-dir> [base]
# The environment's ZUL_NET_PORT_BASE wins over the base argument. The ports
# taken are written to <state-dir>/ports ("web=", "probe=", "ftp="), where the
# tests read them.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=webclient/servers.sh
. "$HERE/../common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_WEB=$((BASE + 5))
P_PROBE=$((BASE + 6))
P_FTP=$((BASE + 7))
P_PASV_FIRST=$((BASE + 80))
P_PASV_LAST=$((BASE + 99))

case $cmd in
start)
  "$0" stop "$D" || true
  rm -rf "$D/www" "$D/ftp" "$D/ports"
  mkdir -p "$D"/www/site/tracks "$D"/www/private "$D"/ftp/pub/sub "$D"/logs "$D"/tmp
  cp -r "$HERE"/site/. "$D"/www/site/
  # The pages name the site by its default address; served, they name the port taken.
  for f in "$D"/www/site/*.html; do sed -i "s/127\.0\.0\.1:18105/127.0.0.1:$P_WEB/g" "$f"; done
  # The folder address of the site lists the links page.
  cp "$D"/www/site/links.html "$D"/www/site/index.html
  # Media files: a few kilobytes each, a different byte per file.
  i=1
  for f in site/song1.mp3 "site/song two.mp3" site/tracks/third.mp3 site/early1.mp3 site/early2.mp3 \
           site/late1.mp3 site/late2.ra site/notes.txt site/forced.txt private/secret.mp3; do
    head -c 3000 /dev/zero | tr '\0' "\\$(printf '%03o' $((64 + i)))" > "$D/www/$f"
    i=$((i + 1))
  done
  head -c 5000 /dev/zero | tr '\0' 'a' > "$D/ftp/pub/a.mp3"
  echo "not music" > "$D/ftp/pub/readme.txt"
  echo "inside" > "$D/ftp/pub/sub/inner.mp3"
  chmod -R a+rX "$D"
  : > "$D/logs/access.log"
  printf 'zul:%s\n' "$(openssl passwd -apr1 secret)" > "$D/htpasswd"
  { nginx_conf_head "$D"
    cat <<CONF
  types { audio/mpeg mp3; audio/x-pn-realaudio ra; text/html html; text/plain txt; }
  server {
    listen 127.0.0.1:$P_WEB;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
  }
}
CONF
  } > "$D/nginx.conf"
  start_nginx "$D" $P_WEB || true
  python3 "$HERE/probe_server.py" $P_PROBE >"$D/logs/probe.out" 2>&1 &
  echo $! > "$D/logs/probe.pid"
  # The transfer tests' FTP server; these tests log in anonymously.
  start_retrying "$D/logs/ftp.pid" "$D/logs/ftp.out" 127.0.0.1 $P_FTP \
    /usr/bin/python3 "$HERE/../ftp_server.py" $P_FTP "$D/ftp" $P_PASV_FIRST $P_PASV_LAST || true
  for p in $P_WEB $P_PROBE $P_FTP; do wait_port $p; done
  printf 'base=%s\nweb=%s\nprobe=%s\nftp=%s\n' "$BASE" $P_WEB $P_PROBE $P_FTP > "$D/ports"
  echo "servers.sh: started in $D on ports $P_WEB-$P_FTP"
  ;;
stop)
  stop_nginx "$D"
  stop_pid "$D/logs/probe.pid"
  stop_pid "$D/logs/ftp.pid"
  rm -f "$D/ports"
  ;;
*) echo "servers.sh: start|stop" >&2; exit 2 ;;
esac
