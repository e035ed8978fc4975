#!/usr/bin/env bash
# Installs everything a fresh Debian 12 machine needs to build and test the suite.
# Idempotent: safe to run again; it only installs what is missing.
set -euo pipefail

need_root() { if [ "$(id -u)" -ne 0 ]; then echo "sudo"; fi; }
SUDO=$(need_root)

# deb-src entries are needed for the third-party libraries we cross-build from
# Debian's own source packages.
if ! grep -rqs '^Types: deb deb-src\|^Types: deb-src\|^deb-src ' /etc/apt/sources.list /etc/apt/sources.list.d/ 2>/dev/null; then
  $SUDO tee /etc/apt/sources.list.d/zul-src.sources >/dev/null <<'SRC'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  STAMP_FORCE_UPDATE=1
fi

PKGS=(
  # toolchains
  cmake ninja-build make pkg-config nasm dpkg-dev ccache
  g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix
  g++-mingw-w64-i686-posix gcc-mingw-w64-i686-posix
  mingw-w64-tools libz-mingw-w64-dev
  clang libclang-rt-14-dev llvm
  googletest
  # native builds of the picture codecs (portable code, fuzzed under ASan)
  libjpeg62-turbo-dev libgif-dev
  # running and driving the programs
  wine wine64 xvfb xauth x11-utils xdotool imagemagick
  libasound2-plugins alsa-utils
  # real servers and media for the tests
  nginx-light python3-pyftpdlib microsocks dante-server tinyproxy
  sox lame mpg123 curl openssl procps psmisc
  # the decoding benchmark's native reference loop
  libmpg123-dev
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

# Service packages start their daemons on install; the tests start their own
# copies on loopback, so keep the system ones out of the way.
for svc in nginx danted tinyproxy; do
  if command -v systemctl >/dev/null 2>&1 && systemctl is-active --quiet "$svc" 2>/dev/null; then
    $SUDO systemctl stop "$svc" || true
  fi
  pkill -x "$svc" 2>/dev/null || true
done
echo "setup: system packages ready"
