#!/usr/bin/env bash
# Test servers of the secure (https) transfers, all on 127.0.0.1, at ports
# counted from the port base B. Every start makes a new test CA and the
# servers' certificates with openssl; the CA is trusted only by the tests
# that add it to their wine prefix's root store for their run
# (testkit/trusted_root_win.h), the other CA never.
#   B+660  nginx https, certificate for "localhost" by the test CA (the good one)
#   B+661  nginx https, certificate for "localhost" by another CA nobody trusts
#   B+662  nginx https, certificate by the test CA for "wrong.example"
#   B+663  nginx https, certificate by the test CA that expired in 2020
#   B+664  nginx plain http: redirects to and from the good server
#   B+665  tinyproxy with a login (user zul, password secret)
#   B+666  an endless MP3 stream over https (no length), good certificate
#   tls.sh start|stop <state-dir> [base]
# The environment's ZUL_NET_PORT_BASE wins over the base argument. The ports
# taken are written to <state-dir>/ports; the CA to <state-dir>/ca.pem.
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
ZUL_SERVERS_NAME=tls.sh
. "$HERE/common.sh"
cmd=${1:?start|stop}
D=${2:?state dir}
BASE=$(port_base "${3:-18100}")
P_GOOD=$((BASE + 660))
P_UNTRUSTED=$((BASE + 661))
P_WRONGNAME=$((BASE + 662))
P_EXPIRED=$((BASE + 663))
P_PLAIN=$((BASE + 664))
P_PROXY=$((BASE + 665))
P_STREAM=$((BASE + 666))

# leaf <name> <CA name> <subject CN> <subjectAltName>: a server certificate
# signed by the CA, valid from yesterday for two days.
leaf() {
  local name=$1 ca=$2 cn=$3 san=$4
  openssl req -newkey rsa:2048 -nodes -keyout "$D/pki/$name.key" -out "$D/pki/$name.csr" -subj "/CN=$cn" 2>/dev/null
  printf 'subjectAltName=%s\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' "$san" >"$D/pki/$name.ext"
  openssl x509 -req -in "$D/pki/$name.csr" -CA "$D/pki/$ca.pem" -CAkey "$D/pki/$ca.key" -CAcreateserial \
    -out "$D/pki/$name.pem" -days 2 -extfile "$D/pki/$name.ext" 2>/dev/null
}

# ca <name> <CN>: a self-signed CA certificate.
ca() {
  openssl req -x509 -newkey rsa:2048 -nodes -keyout "$D/pki/$1.key" -out "$D/pki/$1.pem" -days 2 -subj "/CN=$2" \
    -addext "basicConstraints=critical,CA:TRUE" -addext "keyUsage=critical,keyCertSign,cRLSign" 2>/dev/null
}

case $cmd in
start)
  "$0" stop "$D" || true
  rm -rf "$D/pki" "$D/www" "$D/ports"
  mkdir -p "$D"/pki/newcerts "$D"/www/private "$D"/logs "$D"/tmp
  # A new CA each run (its name carries the run, so a root some earlier run
  # left in a store never stands for this one).
  run=$(date +%s)-$$
  ca ca "ZUL Test CA $run"
  ca other "ZUL Other CA $run"
  leaf good ca localhost "DNS:localhost,IP:127.0.0.1"
  leaf untrusted other localhost "DNS:localhost,IP:127.0.0.1"
  leaf wrongname ca wrong.example "DNS:wrong.example"
  # An expired one needs a start date in the past: openssl's CA command sets it.
  printf '[ca]\ndefault_ca=t\n[t]\ndatabase=%s\nnew_certs_dir=%s\nserial=%s\ndefault_md=sha256\npolicy=p\n[p]\ncommonName=supplied\n[leaf]\nsubjectAltName=DNS:localhost,IP:127.0.0.1\nextendedKeyUsage=serverAuth\nbasicConstraints=CA:FALSE\n' \
    "$D/pki/index.txt" "$D/pki/newcerts" "$D/pki/serial" >"$D/pki/ca.cnf"
  : >"$D/pki/index.txt"
  echo 1000 >"$D/pki/serial"
  openssl req -newkey rsa:2048 -nodes -keyout "$D/pki/expired.key" -out "$D/pki/expired.csr" -subj "/CN=localhost" 2>/dev/null
  openssl ca -batch -config "$D/pki/ca.cnf" -cert "$D/pki/ca.pem" -keyfile "$D/pki/ca.key" -in "$D/pki/expired.csr" \
    -out "$D/pki/expired.pem" -startdate 20200101000000Z -enddate 20200201000000Z -extensions leaf -notext >/dev/null 2>&1
  cp "$D/pki/ca.pem" "$D/ca.pem"

  # Pages and files. The song page's link is a picture that fills the view,
  # so a click anywhere in it follows the link, however the page is laid out.
  # big.bin: bytes of no pattern, many TLS records long (the tests compare
  # with this file).
  head -c 3000000 /dev/urandom >"$D/www/big.bin"
  python3 - "$D/www" <<'PY'
import sys, struct
www = sys.argv[1]
# A 1x1 GIF of one colour.
gif = b"GIF89a" + struct.pack("<HHBBB", 1, 1, 0x80, 0, 0) + b"\x20\x60\xc0\x00\x00\x00" + \
      b"\x2c" + struct.pack("<HHHHB", 0, 0, 1, 1, 0) + b"\x02\x02\x44\x01\x00\x3b"
open(www + "/fill.gif", "wb").write(gif)
open(www + "/index.html", "w").write(
    "<html><head><title>Secure page</title></head><body><h1>Secure</h1><p>Over TLS.</p></body></html>\n")
open(www + "/songs.html", "w").write(
    "<html><head><title>Secure songs</title></head><body style=\"margin:0\">"
    "<a href=\"tone.mp3\"><img src=\"fill.gif\" width=\"1600\" height=\"1200\" alt=\"Play the song\"></a>"
    "</body></html>\n")
open(www + "/private/index.html", "w").write("<html><head><title>Private page</title></head></html>\n")
PY
  tmp=$(mktemp -d)
  sox -n -r 44100 -c 2 -b 16 "$tmp/song.wav" synth 3 sine 523 vol 0.5
  lame --quiet -b 128 "$tmp/song.wav" "$D/www/tone.mp3"
  sox -n -r 44100 -c 2 -b 16 "$tmp/live.wav" synth 4 sine 784 vol 0.5
  lame --quiet -b 128 -t "$tmp/live.wav" "$D/live.mp3" # no tag frame: the stream repeats it
  rm -rf "$tmp"
  printf 'zul:%s\n' "$(openssl passwd -apr1 secret)" >"$D/htpasswd"
  chmod -R a+rX "$D"
  : >"$D/logs/access.log"

  { nginx_conf_head "$D" '$server_port $request_method $request_uri $status range="$http_range" pa="$http_proxy_authorization" user="$remote_user"'
    cat <<CONF
  types { text/html html; application/octet-stream bin; audio/mpeg mp3; image/gif gif; }
  server {
    listen 127.0.0.1:$P_GOOD ssl;
    ssl_certificate $D/pki/good.pem; ssl_certificate_key $D/pki/good.key;
    root $D/www;
    location /private/ { auth_basic "zul"; auth_basic_user_file $D/htpasswd; }
    # The same files at a steady 1 MB/s: a transfer is still running when a
    # test stops it.
    location /slow/ { alias $D/www/; limit_rate 1m; }
    location = /to-plain { return 302 http://localhost:$P_PLAIN/plain.txt; }
    location = /loop { return 302 http://localhost:$P_PLAIN/loop; }
  }
  server { listen 127.0.0.1:$P_UNTRUSTED ssl; ssl_certificate $D/pki/untrusted.pem; ssl_certificate_key $D/pki/untrusted.key; root $D/www; }
  server { listen 127.0.0.1:$P_WRONGNAME ssl; ssl_certificate $D/pki/wrongname.pem; ssl_certificate_key $D/pki/wrongname.key; root $D/www; }
  server { listen 127.0.0.1:$P_EXPIRED ssl; ssl_certificate $D/pki/expired.pem; ssl_certificate_key $D/pki/expired.key; root $D/www; }
  server {
    listen 127.0.0.1:$P_PLAIN;
    root $D/www;
    location = /plain.txt { default_type text/plain; return 200 "in the clear\n"; }
    location = /to-secure { return 302 https://localhost:$P_GOOD/index.html; }
    location = /loop { return 302 https://localhost:$P_GOOD/loop; }
  }
}
CONF
  } >"$D/nginx.conf"
  start_nginx "$D" $P_GOOD || true
  start_tinyproxy "$D" $P_PROXY 'BasicAuth zul secret' || true
  start_retrying "$D/logs/stream.pid" "$D/logs/stream.out" 127.0.0.1 $P_STREAM \
    python3 "$HERE/tls_stream.py" $P_STREAM "$D/pki/good.pem" "$D/pki/good.key" "$D/live.mp3" || true
  for p in $P_GOOD $P_UNTRUSTED $P_WRONGNAME $P_EXPIRED $P_PLAIN $P_PROXY $P_STREAM; do wait_port $p; done
  printf 'base=%s\ngood=%s\nuntrusted=%s\nwrongname=%s\nexpired=%s\nplain=%s\nproxy=%s\nstream=%s\n' \
    "$BASE" $P_GOOD $P_UNTRUSTED $P_WRONGNAME $P_EXPIRED $P_PLAIN $P_PROXY $P_STREAM >"$D/ports"
  echo "tls.sh: started in $D on ports $P_GOOD-$P_STREAM"
  ;;
stop)
  stop_nginx "$D"
  stop_pid "$D/logs/tinyproxy.run.pid"
  stop_pid "$D/logs/stream.pid"
  rm -f "$D/ports"
  ;;
*) echo "tls.sh: start|stop" >&2; exit 2 ;;
esac
