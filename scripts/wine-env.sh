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
    zul_wine_fonts
  ) 9>"$WINEPREFIX.lock"
}

# Wine's own faces (fonts-wine: Tahoma for the dialogs, Marlett for the glyphs
# of the caption buttons it draws, the bitmap faces) are read only from the
# prefix's Fonts folder: Debian's wine does not put them there itself, and
# without them every such face falls back to another (the caption buttons then
# show "0 1 r"). They are linked in (copied where no link can be made) when
# the prefix lacks one, so a prefix made before the package was installed
# gets them on its next use.
ZUL_WINE_FONTS_DIR=${ZUL_WINE_FONTS_DIR:-/usr/share/wine/fonts}
zul_wine_fonts() {
  local fonts="$WINEPREFIX/drive_c/windows/Fonts" f
  [ -d "$ZUL_WINE_FONTS_DIR" ] && [ -d "$WINEPREFIX/drive_c/windows" ] || return 0
  mkdir -p "$fonts"
  for f in "$ZUL_WINE_FONTS_DIR"/*; do
    [ -f "$f" ] && [ ! -e "$fonts/${f##*/}" ] || continue
    ln "$f" "$fonts/${f##*/}" 2>/dev/null || cp "$f" "$fonts/${f##*/}"
  done
}

# Whether this machine has a sound device the programs can play to: an ALSA
# card (ZUL_ASOUND_CARDS names the card list, /proc/asound/cards by default),
# a PulseAudio or PipeWire server, or an ALSA set-up of the user's own
# (~/.asoundrc).
zul_has_sound_device() {
  local run=${XDG_RUNTIME_DIR:-/run/user/$(id -u)}
  [ -n "${PULSE_SERVER:-}" ] || [ -S "$run/pulse/native" ] || [ -S "$run/pipewire-0" ] && return 0
  [ -f "${HOME:-/nonexistent}/.asoundrc" ] && return 0
  grep -qE '^ *[0-9]+ \[' "${ZUL_ASOUND_CARDS:-/proc/asound/cards}" 2>/dev/null
}

# Where the sound of a program started after this goes. With a sound device,
# nothing changes. Without one (a server, a container, CI) Wine would find no
# wave-out device and the player could play nothing: ALSA's default device
# then writes into the file played.wav in the folder (each stream the program
# opens, a song, replaces the one before; the file device is not paced, so a
# song "plays" faster than it lasts), HOME becomes the folder (ALSA reads its
# .asoundrc there; WINEPREFIX is set, so Wine does not look in HOME for its
# prefix), Wine's PulseAudio driver is turned off, and a line says so.
#   zul_sound_output <folder> <name used in the line>
zul_sound_output() {
  local dir=${1:?folder} who=${2:-wine-env}
  zul_has_sound_device && return 0
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  printf 'pcm.!default { type file; slave.pcm "null"; file "%s"; format "wav" }\n' "$dir/played.wav" \
    >"$dir/.asoundrc"
  export HOME=$dir
  export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:+$WINEDLLOVERRIDES;}winepulse.drv=d"
  echo "$who: this machine has no sound device: the sound goes to $dir/played.wav" \
       "(ALSA's file output, the last song played)"
}

# Whether a window manager handles the windows of the suite's programs
# (ZULPlayer.exe, ZULServer.exe, uninstall.exe) in the prefix: Y or N. On a
# private Xvfb there is none: Wine would still wait up to two seconds for one
# each time such a window is hidden or destroyed (a site page switched, a
# program ending), so there these programs' windows are unmanaged and Wine
# keeps their focus and stacking itself, as on Windows. (The test programs of
# the main prefix keep the managed windows; on the private screens every
# program's are unmanaged, zul_wine_unmanaged_screen.) The values are written
# only when they differ (regedit starts a program of its own).
ZUL_UNMANAGED_PROGRAMS="ZULPlayer.exe ZULServer.exe uninstall.exe"
zul_wine_managed() {
  local want=${1:?Y or N} exe have=0 all=0 reg
  for exe in $ZUL_UNMANAGED_PROGRAMS; do
    grep -A3 -F "[Software\\\\Wine\\\\AppDefaults\\\\$exe\\\\X11 Driver]" "$WINEPREFIX/user.reg" 2>/dev/null |
      grep -q '^"Managed"="N"$' && have=$((have + 1))
    all=$((all + 1))
  done
  if [ "$want" = N ]; then [ "$have" -lt "$all" ] || return 0; else [ "$have" -gt 0 ] || return 0; fi
  reg=$(mktemp "${TMPDIR:-/tmp}/zul-managed.XXXXXX")
  {
    echo "REGEDIT4"
    for exe in $ZUL_UNMANAGED_PROGRAMS; do
      if [ "$want" = N ]; then
        printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n"Managed"="N"\n' "$exe"
      else
        printf '\n[-HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n' "$exe"
      fi
    done
  } >"$reg"
  "$ZUL_WINE" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 </dev/null
  rm -f "$reg"
}

# The private screens' prefixes hold only the tests that read the screen and
# the programs they start: there every program's windows are unmanaged, but
# for the tests written against managed windows (ZUL_MANAGED_TESTS: a panel
# shown on top while the keyboard goes back to the window under it, which
# Wine then stacks over the panel when it stacks the windows itself).
ZUL_MANAGED_TESTS="plist_bars_test.exe"
zul_wine_unmanaged_screen() {
  local exe reg set=0
  grep -A3 -F '[Software\\Wine\\X11 Driver]' "$WINEPREFIX/user.reg" 2>/dev/null | grep -q '^"Managed"="N"$' && set=1
  for exe in $ZUL_MANAGED_TESTS; do
    grep -A3 -F "[Software\\\\Wine\\\\AppDefaults\\\\$exe\\\\X11 Driver]" "$WINEPREFIX/user.reg" 2>/dev/null |
      grep -q '^"Managed"="Y"$' || set=0
  done
  [ "$set" = 1 ] && return 0
  reg=$(mktemp "${TMPDIR:-/tmp}/zul-managed.XXXXXX")
  {
    printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\Wine\\X11 Driver]\n"Managed"="N"\n'
    for exe in $ZUL_MANAGED_TESTS; do
      printf '\n[HKEY_CURRENT_USER\\Software\\Wine\\AppDefaults\\%s\\X11 Driver]\n"Managed"="Y"\n' "$exe"
    done
  } >"$reg"
  "$ZUL_WINE" regedit /S "Z:${reg//\//\\}" >/dev/null 2>&1 </dev/null
  rm -f "$reg"
}

# Makes $WINEPREFIX a copy of the booted prefix $1 (once, and again when $1
# was updated to another Wine), in place of a boot of its own: the Windows
# modules that Wine installed unchanged are hard links (Wine rewrites them only
# when it updates the prefix, with the same content for every prefix), the rest
# (the registry, settings, what programs wrote) is copied; the temporary
# files of $1 stay behind.
zul_wine_prefix_copy() {
  local from=${1:?booted prefix}
  (
    flock 9
    # The mark names the state of $1 it was copied from.
    if [ -f "$WINEPREFIX/system.reg" ] && cmp -s "$from/.update-timestamp" "$WINEPREFIX/.zul-copy-of"; then
      exit 0
    fi
    local new="$WINEPREFIX.new" lib
    rm -rf "$new" && mkdir -p "$new" || exit 1
    tar -C "$from" --exclude=./drive_c/windows/system32 --exclude='./drive_c/users/*/Temp/*' -cf - . |
      tar -C "$new" -xf - || exit 1
    # A module is Wine's own when Wine has one of its name and size.
    lib=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
    mkdir -p "$new/drive_c/windows/system32"
    (
      cd "$from/drive_c/windows/system32" || exit 1
      find . ! -type d -printf '%P\t%s\n' |
        awk -F '\t' -v lib="$lib" -v link="$new.link" -v copy="$new.copy" '
          BEGIN { modules = "find \"" lib "\" -maxdepth 1 -type f -printf \"%P\\t%s\\n\""
                  while ((modules | getline l) > 0) { split(l, f, "\t"); size[f[1]] = f[2] } }
          { print $1 > (($1 in size && size[$1] == $2) ? link : copy) }'
      touch "$new.link" "$new.copy"
      xargs -r -d '\n' cp -al --parents -t "$new/drive_c/windows/system32" <"$new.link" &&
        xargs -r -d '\n' cp -a --parents -t "$new/drive_c/windows/system32" <"$new.copy" &&
        find . -type d -empty -printf '%P\n' | (cd "$new/drive_c/windows/system32" && xargs -r -d '\n' mkdir -p)
    ) || exit 1
    rm -f "$new.link" "$new.copy"
    cp "$from/.update-timestamp" "$new/.zul-copy-of" || exit 1
    rm -rf "$WINEPREFIX" && mv "$new" "$WINEPREFIX"
  ) 9>"$WINEPREFIX.lock"
}

# Empties the prefix's temporary folders. Only while none of its programs
# runs: a test run starts with them empty, so what tests that were ended
# before their clean-up (a time-out, a crash) left there does not pile up.
zul_wine_temp_clear() {
  rm -rf "$WINEPREFIX"/drive_c/users/*/Temp/* "$WINEPREFIX"/drive_c/users/*/Temp/.[!.]* 2>/dev/null || true
}

zul_wine_server_start() {
  # One persistent server for the whole run: each program then starts in ~0.1 s.
  zul_wine_prefix
  "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
  ZUL_WINESERVER_PID=$!
  ZUL_WINESERVER_PIDS+=("$ZUL_WINESERVER_PID")
  # Start the prefix's services now, away from any test's output.
  "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
  # Windows on a private Xvfb have no window manager (zul_wine_managed).
  if [ -n "${ZUL_XVFB_PID:-}" ]; then zul_wine_managed N; else zul_wine_managed Y; fi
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
# one for every two cores, and two at least: the tests that read the screen
# take most of the suite's time, and mostly wait on the programs they drive,
# so on two cores one screen would leave them in a row).
zul_screens_start() {
  local count=${ZUL_SCREENS:-$(( $(nproc) / 2 ))} i ids=""
  [ "$count" -ge 1 ] || count=1
  [ -n "${ZUL_SCREENS:-}" ] || [ "$count" -ge 2 ] || count=2
  mkdir -p "$ZUL_BUILD_DIR/screens"
  rm -f "$ZUL_BUILD_DIR/screens"/*.display "$ZUL_BUILD_DIR/screens"/*.ready
  for i in $(seq 1 "$count"); do
    zul_new_display
    echo "$ZUL_NEW_DISPLAY" >"$ZUL_BUILD_DIR/screens/$i.display"
    # Made from the main prefix (booted before) in the background, beside the
    # other screens.
    ( main=$WINEPREFIX
      export WINEPREFIX="$ZUL_BUILD_DIR/wineprefix-screen$i" DISPLAY=$ZUL_NEW_DISPLAY
      zul_wine_prefix_copy "$main" || zul_wine_prefix
      zul_wine_fonts
      zul_wine_temp_clear
      "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
      "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
      zul_wine_unmanaged_screen || true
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

# A test that changes what is machine-wide in a prefix (the file types of
# HKEY_CLASSES_ROOT, the temporary folder the uninstaller works in, the
# user's shortcuts, keys under HKEY_LOCAL_MACHINE) runs in a prefix of its own
# (zul_test OWN_PREFIX: ZUL_OWN_PREFIX=1), so the tests beside it in the
# shared prefixes see none of it: a fresh copy of the main prefix for each
# run, named after the test, with a persistent server of its own. Its windows
# are unmanaged on a private screen, as that screen's prefix has them. The
# server's end (zul_own_prefix_stop) ends every program the test left in it,
# and the copy goes.
zul_own_prefix_start() {
  local name=${1:?test name}
  WINEPREFIX="$ZUL_BUILD_DIR/wineprefix" zul_wine_prefix
  export WINEPREFIX="$ZUL_BUILD_DIR/wineprefix-own/$name"
  mkdir -p "$ZUL_BUILD_DIR/wineprefix-own"
  # A run that was ended by force left its server and programs behind.
  [ -d "$WINEPREFIX" ] && { "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true; }
  rm -rf "$WINEPREFIX"
  zul_wine_prefix_copy "$ZUL_BUILD_DIR/wineprefix" || return 1
  zul_wine_temp_clear
  "$ZUL_WINESERVER" -f -p >/dev/null 2>&1 &
  ZUL_OWN_SERVER_PID=$!
  # The prefix's services start now, before the test's first program.
  "$ZUL_WINE" wineboot >/dev/null 2>&1 </dev/null || true
  if [ -n "${CTEST_RESOURCE_GROUP_0_SCREENS:-}" ]; then zul_wine_unmanaged_screen || true; fi
  ZUL_OWN_PREFIX_DIR=$WINEPREFIX
}

zul_own_prefix_stop() {
  [ -n "${ZUL_OWN_PREFIX_DIR:-}" ] || return 0
  WINEPREFIX=$ZUL_OWN_PREFIX_DIR "$ZUL_WINESERVER" -k >/dev/null 2>&1 || true
  wait "$ZUL_OWN_SERVER_PID" 2>/dev/null || true
  rm -rf "$ZUL_OWN_PREFIX_DIR" "$ZUL_OWN_PREFIX_DIR.lock"
}
