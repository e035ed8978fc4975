# Helpers shared by the start/stop scripts of the loopback test servers; sourced
# (set ZUL_SERVERS_NAME first for the messages).

# The first of the loopback ports a script takes: the environment's
# ZUL_NET_PORT_BASE wins over the given default, so two suites can run at once.
port_base() {  # default
  local b=${ZUL_NET_PORT_BASE:-$1}
  case $b in ''|*[!0-9]*) echo "${ZUL_SERVERS_NAME:-servers}: port base '$b' is not a number" >&2; return 2 ;; esac
  echo "$b"
}

stop_pid() {  # stops the process whose pid is in file $1, if it still runs
  local f=$1
  if [ -f "$f" ]; then
    local p; p=$(cat "$f" 2>/dev/null || true)
    if [ -n "$p" ] && kill -0 "$p" 2>/dev/null; then
      kill "$p" 2>/dev/null || true
      # A loaded machine may take a while; a server that will not go is killed.
      for _ in $(seq 300); do kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
      kill -9 "$p" 2>/dev/null || true
    fi
    rm -f "$f"
  fi
}

# wait_until <tenths> <command...>: polls the command every 0.1 s until it
# succeeds; fails when it has not within the bound.
wait_until() {
  local tries=$1
  shift
  for _ in $(seq "$tries"); do
    "$@" && return 0
    sleep 0.1
  done
  "$@"
}

listening() {  # host port
  (exec 3<>/dev/tcp/"$1"/"$2") 2>/dev/null
}

not_listening() {  # host port
  ! listening "$1" "$2"
}

# Up to 60 s for a server to accept connections on 127.0.0.1:<port>.
wait_port() {
  wait_until 600 listening 127.0.0.1 "$1" && return 0
  echo "${ZUL_SERVERS_NAME:-servers}: nothing listens on port $1" >&2
  return 1
}

# nginx with the configuration <dir>/nginx.conf, its logs in <dir>/logs,
# listening on <port>. A server of an earlier run may still hold the port for a
# moment: wait (up to 5 s) until it lets go and retry, and leave a note of who
# holds it when that does not help.
start_nginx() {  # dir port
  local d=$1 port=$2
  for i in $(seq 40); do
    nginx -p "$d/" -c "$d/nginx.conf" -e "$d/logs/error.log" 2>>"$d/logs/nginx-start.out" && return 0
    [ "$i" = 40 ] && { ss -ltnp > "$d/logs/ports-in-use.txt" 2>&1 || true; }
    wait_until 50 not_listening 127.0.0.1 "$port" || true
  done
  return 1
}

stop_nginx() {  # dir
  local d=$1 p
  [ -f "$d/logs/nginx.pid" ] || return 0
  p=$(cat "$d/logs/nginx.pid" 2>/dev/null || true)
  [ -n "$p" ] && kill -QUIT "$p" 2>/dev/null || true
  for _ in $(seq 300); do [ -n "$p" ] && kill -0 "$p" 2>/dev/null || break; sleep 0.1; done
}

alive() {  # pid
  kill -0 "$1" 2>/dev/null
}

up_or_ended() {  # pid host port
  listening "$2" "$3" || ! alive "$1"
}

# A background server on <host>:<port> that may find its port still held (it
# then ends at once): started again, once the port is free, until it listens
# (up to 30 s a try). Its pid goes to <pidfile>, its output to <log>.
start_retrying() {  # pidfile log host port command...
  local pidfile=$1 log=$2 host=$3 port=$4 pid
  shift 4
  for _ in $(seq 40); do
    "$@" >"$log" 2>&1 &
    pid=$!
    echo $pid > "$pidfile"
    wait_until 300 up_or_ended $pid "$host" "$port" || true
    alive $pid && listening "$host" "$port" && return 0
    stop_pid "$pidfile"
    wait_until 50 not_listening "$host" "$port" || true
  done
  return 1
}

# The head of an nginx.conf whose logs and temporary files live in <dir>: the
# "http {" block opened with an access log of one line a request, by default its
# method, request and status (give a format in single quotes, so the shell leaves
# nginx's variables alone). The caller writes its types and servers and closes the block.
nginx_conf_head() {  # dir [log line format]
  local d=$1 format=${2:-'$request_method $request_uri $status'}
  cat <<CONF
user root;
worker_processes 1;
pid $d/logs/nginx.pid;
error_log $d/logs/error.log;
events { worker_connections 256; }
http {
  log_format plain '$format';
  access_log $d/logs/access.log plain;
  client_body_temp_path $d/tmp/body; proxy_temp_path $d/tmp/proxy; fastcgi_temp_path $d/tmp/fcgi;
  uwsgi_temp_path $d/tmp/uwsgi; scgi_temp_path $d/tmp/scgi;
CONF
}

# tinyproxy on 127.0.0.1:<port> for loopback clients, its pid, log and
# configuration in <dir>/logs and <dir>; further lines go into its configuration.
start_tinyproxy() {  # dir port [configuration line...]
  local d=$1 port=$2
  shift 2
  cat > "$d/tinyproxy.conf" <<CONF
Port $port
Listen 127.0.0.1
Timeout 60
Allow 127.0.0.1
MaxClients 20
PidFile "$d/logs/tinyproxy.pid"
LogFile "$d/logs/tinyproxy.log"
LogLevel Info
CONF
  [ $# -eq 0 ] || printf '%s\n' "$@" >> "$d/tinyproxy.conf"
  # The port of a proxy that just ended may still be held for a moment.
  start_retrying "$d/logs/tinyproxy.run.pid" "$d/logs/tinyproxy.out" 127.0.0.1 "$port" \
    tinyproxy -d -c "$d/tinyproxy.conf"
}
