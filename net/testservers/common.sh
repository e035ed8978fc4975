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

wait_port() {
  for _ in $(seq 600); do
    if (exec 3<>/dev/tcp/127.0.0.1/"$1") 2>/dev/null; then return 0; fi
    sleep 0.1
  done
  echo "${ZUL_SERVERS_NAME:-servers}: nothing listens on port $1" >&2
  return 1
}

# nginx with the configuration <dir>/nginx.conf, its logs in <dir>/logs. A
# server of an earlier run may still hold the port for a moment: retry, and
# leave a note of who holds it when that does not help.
start_nginx() {  # dir
  local d=$1
  for i in $(seq 40); do
    nginx -p "$d/" -c "$d/nginx.conf" -e "$d/logs/error.log" 2>>"$d/logs/nginx-start.out" && return 0
    [ "$i" = 40 ] && { ss -ltnp > "$d/logs/ports-in-use.txt" 2>&1 || true; }
    sleep 0.5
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

# A background server that may find its port still held: started again until it
# stays up. Its pid goes to <pidfile>, its output to <log>.
start_retrying() {  # pidfile log command...
  local pidfile=$1 log=$2
  shift 2
  for _ in $(seq 40); do
    "$@" >"$log" 2>&1 &
    echo $! > "$pidfile"
    sleep 0.5
    kill -0 "$(cat "$pidfile")" 2>/dev/null && return 0
  done
  return 1
}
