#!/usr/bin/env bash
# The web view's test pages on loopback, at ports counted from the base B (the
# environment's ZUL_NET_PORT_BASE wins over the argument):
#   B+650  nginx with the system's types: /doc/ pages that Debian packages
#          install, with their style sheets (libxslt1-dev's reference manual,
#          python3-dev's Python policy), /own/ pages of ours (a floated menu
#          with a table of song links and a form, windows-1251 pages, a page
#          with one very large picture, a page waiting on a picture that never
#          comes, a page linking a song of a minute)
#   B+651  a server that takes connections and never answers
#   pages_server.sh start|stop <state-dir> [base]
# The ports taken are written to <state-dir>/ports ("web=", "silent=").
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=webview/pages_server.sh
. "$HERE/../../../net/testservers/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_WEB=$((BASE + 650))
P_SILENT=$((BASE + 651))

case $cmd in
start)
  "$0" stop "$D" || true
  rm -rf "$D/www" "$D/ports"
  mkdir -p "$D/www/doc" "$D/www/own/music" "$D/logs" "$D/tmp"
  cp -rL /usr/share/doc/libxslt1-dev/gtk-doc/html "$D/www/doc/xslt"
  mkdir -p "$D/www/doc/python"
  cp -rL /usr/share/doc/python3/_static /usr/share/doc/python3/python-policy.html "$D/www/doc/python/"
  cp "$HERE"/pages/*.html "$D/www/own/"
  sed -i "s/SILENT_PORT/$P_SILENT/g" "$D/www/own/slow.html"
  # The Cyrillic pages in the code page they declare.
  for f in cyrillic-meta cyrillic-header; do
    iconv -f UTF-8 -t WINDOWS-1251 "$HERE/pages/$f.html" > "$D/www/own/$f.html"
  done
  # Lists whose items are each as wide as a step of a range of widths, so
  # that for one of them the first line's words fill the item to the pixel.
  {
    echo '<!DOCTYPE html><html><head><meta charset="utf-8"><title>Lists</title><style>'
    echo 'body { margin: 8px; font: 12px sans-serif; background: #ffffff; color: #000000 }'
    echo 'ul { float: left; margin: 0 4px; padding-left: 24px; list-style: square }'
    echo 'a { color: #000000; text-decoration: none }</style></head><body>'
    for col in 0 1 2 3 4; do
      echo '<ul>'
      for row in 0 1 2 3 4 5 6 7 8 9; do
        w=$((40 + col * 10 + row))
        echo "<li style=\"width: ${w}px\"><a href=\"#$w\">$w bbbb cccc</a></li>"
      done
      echo '</ul>'
    done
    echo '</body></html>'
  } > "$D/www/own/lists.html"
  # Pages nested far deeper than any layout needs, with text after the deep part,
  # and one that reopens what it left open in 10000 blocks.
  python3 - "$D/www/own" <<'PY'
import sys
for name, tag in (("deep-div", "div"), ("deep-b", "b")):
    with open(f"{sys.argv[1]}/{name}.html", "w") as f:
        f.write(f"<!DOCTYPE html><html><head><title>Deep {tag}</title></head><body>"
                f"<p>Before the deep part</p>")
        f.write(f"<{tag}>" * 100000 + "Deep inside" + f"</{tag}>" * 100000)
        f.write("<p>After the deep part</p></body></html>")
# A formatting element left open in every block: each block reopens it.
with open(f"{sys.argv[1]}/reopened-b.html", "w") as f:
    f.write("<!DOCTYPE html><html><head><title>Reopened b</title></head><body>"
            "<p>Before the deep part</p>" + "<div><b></div>" * 5000 + "<p>Deep inside</p>" +
            "<div><b></div>" * 5000 + "<p>After the deep part</p></body></html>")
# Six paragraphs that leave a padded b open, alike and then unlike in their
# attributes, before a paragraph of text: its reopened b's pad it.
alike = '<p><b style="padding-left: 10px"></p>' * 6
unlike = "".join(f'<p><b style="padding-left: 10px; z-index: {i}"></p>' for i in range(6))
with open(f"{sys.argv[1]}/reopened-padded.html", "w") as f:
    f.write('<!DOCTYPE html><html><head><title>Reopened</title><style>body { font: 16px sans-serif } '
            'td { padding: 0 }</style></head><body><table cellspacing="0">'
            f"<tr><td><p>Flush</p>{alike}<p>Alike</p></td></tr>"
            f"<tr><td><p>Flush too</p>{unlike}<p>Unlike</p></td></tr></table></body></html>")
PY
  # One picture of 4000 x 4000 pixels (64 MB once decoded; a few KB as a file).
  convert -size 4000x4000 xc:'#336699' "$D/www/own/big.png"
  # A song of a minute's 440 Hz tone (the capture device takes it in seconds).
  sox -n -r 44100 -c 2 -b 16 "$D/tmp/long.wav" synth 60 sine 440 vol 0.5
  lame --quiet -b 128 "$D/tmp/long.wav" "$D/www/own/music/long.mp3"
  rm -f "$D/tmp/long.wav"
  chmod -R a+rX "$D"
  : > "$D/logs/access.log"
  { nginx_conf_head "$D"; cat <<CONF; } > "$D/nginx.conf"
  include /etc/nginx/mime.types;
  server {
    listen 127.0.0.1:$P_WEB;
    root $D/www;
    # The page that declares its code page in the answer's header only.
    location = /own/cyrillic-header.html { charset windows-1251; }
  }
}
CONF
  start_nginx "$D" $P_WEB || true
  start_retrying "$D/logs/silent.pid" "$D/logs/silent.out" 127.0.0.1 $P_SILENT \
    /usr/bin/python3 -c "
import socket, time
s = socket.socket(); s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(('127.0.0.1', $P_SILENT)); s.listen(16)
held = []
while True:
    c, _ = s.accept(); held.append(c)
" || true
  for p in $P_WEB $P_SILENT; do wait_port $p; done
  printf 'base=%s\nweb=%s\nsilent=%s\n' "$BASE" $P_WEB $P_SILENT > "$D/ports"
  echo "pages_server.sh: started in $D on ports $P_WEB, $P_SILENT"
  ;;
stop)
  stop_nginx "$D"
  stop_pid "$D/logs/silent.pid"
  rm -f "$D/ports"
  ;;
*) echo "pages_server.sh: start|stop" >&2; exit 2 ;;
esac
