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
      "$ZUL_WINE" wineboot -i >"$ZUL_BUILD_DIR/wineboot.log" 2>&1 || true
      "$ZUL_WINESERVER" -w || true
    fi
  ) 9>"$ZUL_BUILD_DIR/.wineprefix.lock"
}

zul_wine_server_start() {
  # One persistent server for the whole run: each program then starts in ~0.1 s.
  zul_wine_prefix
  "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
  ZUL_WINESERVER_PID=$!
  # Start the prefix's services now, away from any test's output.
  "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
}

zul_wine_server_stop() {
  "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  if [ -n "${ZUL_WINESERVER_PID:-}" ]; then wait "$ZUL_WINESERVER_PID" 2>/dev/null || true; fi
}

zul_display_start() {
  # Window tests need an X display; start a private Xvfb when there is none.
  if [ -z "${DISPLAY:-}" ]; then
    local n
    for n in $(seq 73 99); do
      [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
      Xvfb ":$n" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
      ZUL_XVFB_PID=$!
      for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X$n" ] && break; sleep 0.1; done
      export DISPLAY=":$n"
      return 0
    done
  fi
}

zul_display_stop() {
  if [ -n "${ZUL_XVFB_PID:-}" ]; then kill "$ZUL_XVFB_PID" 2>/dev/null || true; wait "$ZUL_XVFB_PID" 2>/dev/null || true; fi
}
