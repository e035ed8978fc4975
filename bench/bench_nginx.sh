# Sourced by the benchmark scripts: an nginx of the benchmark's own that
# serves $D/www on 127.0.0.1:$PORT (temp paths, pid and log under $D; no
# access log). Stopped by the script's cleanup through $D/nginx.pid.
#   bench_nginx_start [lines for the http block, e.g. "include /etc/nginx/mime.types;"]
bench_nginx_start() {
  mkdir -p "$D/www" "$D/tmp"
  chmod 755 "$D" "$D/www"
  cat > "$D/nginx.conf" <<CONF
user root;
worker_processes 1;
pid $D/nginx.pid;
error_log $D/error.log;
events { worker_connections 64; }
http {
  ${1:-}
  access_log off;
  client_body_temp_path $D/tmp/b; proxy_temp_path $D/tmp/p; fastcgi_temp_path $D/tmp/f;
  uwsgi_temp_path $D/tmp/u; scgi_temp_path $D/tmp/s;
  sendfile on;
  server { listen 127.0.0.1:$PORT; root $D/www; }
}
CONF
  nginx -p "$D/" -c "$D/nginx.conf" -e "$D/error.log"
}
