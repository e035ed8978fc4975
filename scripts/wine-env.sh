# Sourced by the scripts that run Windows programs: one wine64 prefix per build
# tree, no Mono/Gecko prompts, quiet debug output.
#   source scripts/wine-env.sh <build-dir>
ZUL_BUILD_DIR=$(cd "${1:?build dir}" && pwd)
export WINEPREFIX="$ZUL_BUILD_DIR/wineprefix"
export WINEARCH=win64
export WINEDEBUG=${WINEDEBUG:--all}
# mscoree/mshtml empty: no Mono or Gecko install dialogs; winemenubuilder off: no
# desktop entries on the host.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=;winemenubuilder.exe=d}"
if [ -x /usr/lib/wine/wine64 ]; then ZUL_WINE=/usr/lib/wine/wine64; else ZUL_WINE=wine64; fi
if [ -x /usr/lib/wine/wineserver64 ]; then ZUL_WINESERVER=/usr/lib/wine/wineserver64; else ZUL_WINESERVER=wineserver; fi

zul_wine_prefix() {
  # Several test programs may start at once: only one of them makes the prefix.
  mkdir -p "$ZUL_BUILD_DIR"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      mkdir -p "$WINEPREFIX"
      # First boot starts services that keep stdout open: log to a file, not a pipe.
      "$ZUL_WINE" wineboot -i >"$WINEPREFIX.wineboot.log" 2>&1 || true
      "$ZUL_WINESERVER" -w || true
    fi
  ) 9>"$WINEPREFIX.lock"
}

zul_wine_server_start() {
  # One persistent server for the whole run: each program then starts in ~0.1 s.
  zul_wine_prefix
  "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
  ZUL_WINESERVER_PID=$!
  ZUL_WINESERVER_PIDS+=("$ZUL_WINESERVER_PID")
  # Start the prefix's services now, away from any test's output.
  "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
}

zul_wine_server_stop() {
  local pid
  "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  for pid in "${ZUL_WINESERVER_PIDS[@]}"; do wait "$pid" 2>/dev/null || true; done
}

zul_new_display() {
  # Starts a private Xvfb on the first free display number from 73 on and
  # prints its name. The lock file is taken at once by Xvfb itself; a number
  # another run took meanwhile makes Xvfb fail, and the next number is tried.
  local n pid
  for n in $(seq 73 140); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
    pid=$!
    for _ in $(seq 100); do
      [ -e "/tmp/.X11-unix/X$n" ] && break
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
    if [ -e "/tmp/.X11-unix/X$n" ] && kill -0 "$pid" 2>/dev/null; then
      ZUL_XVFB_PIDS+=("$pid")
      ZUL_NEW_DISPLAY=":$n"
      return 0
    fi
  done
  echo "wine-env: no free X display between :73 and :140" >&2
  return 1
}

zul_display_start() {
  # Window tests need an X display; start a private Xvfb when there is none.
  if [ -z "${DISPLAY:-}" ]; then
    zul_new_display
    export DISPLAY=$ZUL_NEW_DISPLAY
    ZUL_XVFB_PID=${ZUL_XVFB_PIDS[-1]}
  fi
}

zul_display_stop() {
  local pid
  for pid in "${ZUL_XVFB_PIDS[@]}"; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
}

# Tests that read the screen's pixels each take one of a few private screens
# (ctest's resource "screens"): an Xvfb and a wine prefix with a persistent
# server of its own, so no window of another test covers what they read and
# they still run beside the other tests. ZUL_SCREENS sets how many (default:
# one for every two cores).
zul_screens_start() {
  local count=${ZUL_SCREENS:-$(( $(nproc) / 2 ))} i ids=""
  [ "$count" -ge 1 ] || count=1
  mkdir -p "$ZUL_BUILD_DIR/screens"
  rm -f "$ZUL_BUILD_DIR/screens"/*.display "$ZUL_BUILD_DIR/screens"/*.ready
  for i in $(seq 1 "$count"); do
    zul_new_display
    echo "$ZUL_NEW_DISPLAY" >"$ZUL_BUILD_DIR/screens/$i.display"
    # Booted in the background, beside the other screens and the main prefix.
    ( export WINEPREFIX="$ZUL_BUILD_DIR/wineprefix-screen$i" DISPLAY=$ZUL_NEW_DISPLAY
      zul_wine_prefix
      "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
      "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
      touch "$ZUL_BUILD_DIR/screens/$i.ready" ) >/dev/null 2>&1 &
    ids="$ids${ids:+, }{\"id\": \"$i\", \"slots\": 1}"
  done
  printf '{"version": {"major": 1, "minor": 0}, "local": [{"screens": [%s]}]}\n' "$ids" \
    >"$ZUL_BUILD_DIR/screens/resources.json"
  ZUL_SCREEN_COUNT=$count
}

# Waits (at most 5 minutes each) until the screens' prefixes are booted and
# their servers run.
zul_screens_ready() {
  local i
  for i in $(seq 1 "$ZUL_SCREEN_COUNT"); do
    for _ in $(seq 3000); do
      [ -f "$ZUL_BUILD_DIR/screens/$i.ready" ] && break
      sleep 0.1
    done
    [ -f "$ZUL_BUILD_DIR/screens/$i.ready" ] ||
      { echo "wine-env: screen $i's prefix was not booted within 5 minutes" >&2; return 1; }
  done
}

zul_screens_stop() {
  local i
  for i in $(seq 1 "${ZUL_SCREEN_COUNT:-0}"); do
    WINEPREFIX="$ZUL_BUILD_DIR/wineprefix-screen$i" "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  done
}

# In a test ctest gave a screen: that screen's display and prefix.
zul_take_screen() {
  local grant=${CTEST_RESOURCE_GROUP_0_SCREENS:-} id
  [ -n "$grant" ] || return 0
  id=${grant#id:}
  id=${id%%,*}
  export WINEPREFIX="$ZUL_BUILD_DIR/wineprefix-screen$id"
  DISPLAY=$(cat "$ZUL_BUILD_DIR/screens/$id.display")
  export DISPLAY
}
