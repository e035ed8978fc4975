#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test the suite.
# Idempotent: safe to run again; it only installs what is missing.
set -euo pipefail

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "sudo"; fi; }
SUDO=$(need_root)

# deb-src entries are needed for the third-party libraries we cross-build from
# Debian's own source packages. They are derived from the machine's own binary
# entries for its release (same archives, suites, components and keys), so the
# script never names a package host of its own.
CODENAME=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
SRC_LIST=/etc/apt/sources.list.d/zul-src.sources
have_src() {
  grep -rqsE '^(Types:.*deb-src|deb-src )' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null
}
derive_src() {  # prints deb822 deb-src stanzas for every enabled binary entry of $CODENAME
  local f
  for f in /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] || continue
    awk -v cn="$CODENAME" 'BEGIN { RS = ""; FS = "\n" }
      {
        delete v
        for (i = 1; i <= NF; i++)
          if (match($i, /^[A-Za-z-]+:/)) {
            k = tolower(substr($i, 1, RLENGTH - 1)); x = substr($i, RLENGTH + 1)
            gsub(/^[ \t]+|[ \t]+$/, "", x); v[k] = x
          }
        if ((" " v["types"] " ") !~ / deb / || tolower(v["enabled"]) == "no" || v["uris"] == "") next
        n = split(v["suites"], s, /[ \t]+/); suites = ""
        for (i = 1; i <= n; i++) if (s[i] == cn || index(s[i], cn "-") == 1) suites = suites (suites ? " " : "") s[i]
        if (suites == "") next
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", v["uris"], suites, (v["components"] ? v["components"] : "main")
        if (v["signed-by"] != "") printf "Signed-By: %s\n", v["signed-by"]
        printf "\n"
      }' "$f"
  done
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$f" ] || continue
    awk -v cn="$CODENAME" '
      $1 == "deb" {
        sub(/#.*/, ""); opts = ""
        if ($2 ~ /^\[/) { match($0, /\[[^]]*\]/); opts = substr($0, RSTART + 1, RLENGTH - 2); sub(/\[[^]]*\][ \t]*/, "") }
        if ($3 != cn && index($3, cn "-") != 1) next
        comps = ""; for (i = 4; i <= NF; i++) comps = comps (comps ? " " : "") $i
        printf "Types: deb-src\nURIs: %s\nSuites: %s\nComponents: %s\n", $2, $3, comps
        if (match(opts, /signed-by=[^ \t]+/)) printf "Signed-By: %s\n", substr(opts, RSTART + 10, RLENGTH - 10)
        printf "\n"
      }' "$f"
  done
}
if ! have_src; then
  entries=$(derive_src)
  if [ -z "$entries" ]; then
    echo "setup: no package source of this release ($CODENAME) to take source entries from" >&2
    exit 1
  fi
  printf '%s\n' "$entries" | $SUDO tee "$SRC_LIST" >/dev/null
  STAMP_FORCE_UPDATE=1
fi

PKGS=(
  # toolchains
  cmake ninja-build make pkg-config nasm dpkg-dev ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  mingw-w64-tools libz-mingw-w64-dev
  clang clang-format libclang-rt-14-dev llvm lld
  googletest
  # native builds of the picture codecs (portable code, fuzzed under ASan)
  libjpeg62-turbo-dev libgif-dev
  # the zip reader's inflating (portable code, fuzzed under ASan)
  zlib1g-dev
  # running and driving the programs; fonts-wine holds the faces Wine draws its
  # own parts with (the caption buttons' glyphs, the dialogs' Tahoma), which
  # Debian's wine only recommends
  wine wine64 fonts-wine xvfb xauth x11-utils xdotool imagemagick
  libasound2-plugins alsa-utils
  # Wine's TLS: its Schannel speaks through GnuTLS, which wine only recommends
  libgnutls30
  # real servers and media for the tests
  nginx-light python3-pyftpdlib microsocks dante-server tinyproxy
  sox lame mpg123 curl openssl procps psmisc
  # ID3 version 1 tags read and written by a second tool in the tag tests
  id3v2
  # the decoding benchmark's native reference loop
  libmpg123-dev
  # M3U and PLS playlists written by another program for the playlist reader's tests
  gir1.2-totemplparser-1.0 python3-gi
  # third-party Winamp 2 skins the skin converter's tests read
  audacious-plugins-data zip
  # documentation pages with linked style sheets, which the web view's tests
  # open (libxslt's reference manual, the Python policy)
  libxslt1-dev python3-dev
  # PNG for the web engine's native build (its fuzz targets)
  libpng-dev
)

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ] || [ -n "${STAMP_FORCE_UPDATE:-}" ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -q
  if [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
fi

# Service packages may start their system daemons on install; they are left as the
# user has them: the tests start private copies on loopback ports of their own.
echo "setup: system packages ready"
