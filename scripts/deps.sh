#!/usr/bin/env bash
# Cross-builds the third-party libraries that have no mingw-w64 package in Debian
# (libjpeg-turbo, mpg123's libmpg123, giflib, libarchive) from Debian's own source packages,
# static, for x86_64 and i686. zlib comes from libz-mingw-w64-dev.
# Idempotent: a library already installed under the prefix is skipped.
#   The folder (scripts/deps-dir.sh: a cache outside the checkout, keyed by the
#   source versions and the toolchain) holds src/ and one prefix per arch.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS=$("$ROOT/scripts/deps-dir.sh")
mkdir -p "$DEPS/src"
DEPS=$(cd "$DEPS" && pwd)
JOBS=${ZUL_DEPS_JOBS:-$(nproc)}

exec 9>"$DEPS/.lock"
flock 9

fetch() {  # fetch <source package> <unpacked dir glob>
  local pkg=$1
  cd "$DEPS/src"
  if ! compgen -G "$2" >/dev/null; then
    # The mirror may lack the .asc signature of some packages: download, then unpack unchecked.
    # (apt-get then reports an error even though the files it needs arrived.)
    apt-get source --download-only "$pkg" >/dev/null 2>&1 || true
    ls ${pkg}_*.dsc >/dev/null 2>&1 || { echo "deps: cannot fetch the source of $pkg" >&2; exit 1; }
    dpkg-source --no-check -x "$(ls ${pkg}_*.dsc | head -n1)" >/dev/null
  fi
}

fetch libjpeg-turbo 'libjpeg-turbo-*/'
fetch mpg123 'mpg123-*/'
fetch giflib 'giflib-*/'
fetch libarchive 'libarchive-*/'
JPEG_SRC=$(ls -d "$DEPS"/src/libjpeg-turbo-*/ | head -n1)
MPG_SRC=$(ls -d "$DEPS"/src/mpg123-*/ | head -n1)
GIF_SRC=$(ls -d "$DEPS"/src/giflib-*/ | head -n1)
ARCHIVE_SRC=$(ls -d "$DEPS"/src/libarchive-*/ | head -n1)

build_arch() {  # build_arch <x86_64|i686>
  local A=$1 T P B PROC CPU
  T=$A-w64-mingw32
  P=$DEPS/$A
  B=$DEPS/build-$A
  mkdir -p "$P" "$B"
  if [ "$A" = x86_64 ]; then PROC=AMD64; CPU=x86-64; else PROC=x86; CPU=generic_fpu; fi

  # The CMake builds use Ninja: each of libarchive's hundreds of configure
  # checks starts a build tool, and make takes several times longer to start.
  if [ ! -f "$P/lib/libjpeg.a" ]; then
    cmake -S "$JPEG_SRC" -B "$B/jpeg" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$PROC \
      -DCMAKE_C_COMPILER=$T-gcc-posix -DCMAKE_RC_COMPILER=$T-windres -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$P" -DENABLE_SHARED=OFF -DWITH_TURBOJPEG=OFF >"$B/jpeg.log" 2>&1
    cmake --build "$B/jpeg" -j"$JOBS" >>"$B/jpeg.log" 2>&1
    cmake --install "$B/jpeg" >>"$B/jpeg.log" 2>&1
    echo "deps: libjpeg-turbo for $A"
  fi

  if [ ! -f "$P/lib/libmpg123.a" ]; then
    mkdir -p "$B/mpg123"
    ( cd "$B/mpg123"
      "$MPG_SRC/configure" --host=$T CC=$T-gcc-posix --prefix="$P" --enable-static --disable-shared \
        --disable-modules --with-cpu=$CPU --with-audio=dummy --with-default-audio=dummy \
        --enable-network=no --disable-dependency-tracking >../mpg123.log 2>&1
      make -j"$JOBS" src/libmpg123/libmpg123.la >>../mpg123.log 2>&1
      make install-libLTLIBRARIES install-includeHEADERS install-nodist_includeHEADERS install-pkgconfigDATA \
        lib_LTLIBRARIES=src/libmpg123/libmpg123.la nodist_include_HEADERS=src/libmpg123/mpg123.h \
        pkgconfig_DATA=libmpg123.pc >>../mpg123.log 2>&1 )
    echo "deps: libmpg123 for $A"
  fi

  if [ ! -f "$P/lib/libgif.a" ]; then
    rm -rf "$B/giflib" && cp -a "$GIF_SRC" "$B/giflib"
    make -C "$B/giflib" -j"$JOBS" libgif.a CC=$T-gcc-posix AR=$T-ar >"$B/giflib.log" 2>&1
    install -D -m644 "$B/giflib/gif_lib.h" "$P/include/gif_lib.h"
    install -D -m644 "$B/giflib/libgif.a" "$P/lib/libgif.a"
    echo "deps: giflib for $A"
  fi

  # libarchive for the RAR reader only: no outside compression or crypto
  # library, no programs; static, without its own DLL exports.
  if [ ! -f "$P/lib/libarchive_static.a" ]; then
    cmake -S "$ARCHIVE_SRC" -B "$B/archive" -G Ninja -DCMAKE_SYSTEM_NAME=Windows -DCMAKE_SYSTEM_PROCESSOR=$PROC \
      -DCMAKE_C_COMPILER=$T-gcc-posix -DCMAKE_RC_COMPILER=$T-windres -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$P" -DENABLE_TAR=OFF -DENABLE_CPIO=OFF -DENABLE_CAT=OFF -DENABLE_TEST=OFF \
      -DENABLE_OPENSSL=OFF -DENABLE_MBEDTLS=OFF -DENABLE_NETTLE=OFF -DENABLE_CNG=OFF -DENABLE_LIBB2=OFF \
      -DENABLE_LZ4=OFF -DENABLE_LZO=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF -DENABLE_ZLIB=OFF \
      -DENABLE_BZip2=OFF -DENABLE_LIBXML2=OFF -DENABLE_EXPAT=OFF -DENABLE_PCREPOSIX=OFF \
      -DENABLE_LIBGCC=OFF -DENABLE_ICONV=OFF -DENABLE_ACL=OFF -DENABLE_XATTR=OFF \
      -DPOSIX_REGEX_LIB=NONE -DENABLE_WERROR=OFF >"$B/archive.log" 2>&1
    cmake --build "$B/archive" -j"$JOBS" --target archive_static >>"$B/archive.log" 2>&1
    install -D -m644 "$B/archive/libarchive/libarchive.a" "$P/lib/libarchive_static.a" 2>/dev/null ||
      install -D -m644 "$(find "$B/archive" -name 'libarchive*.a' | head -n1)" "$P/lib/libarchive_static.a"
    install -D -m644 "$ARCHIVE_SRC/libarchive/archive.h" "$P/include/archive.h"
    install -D -m644 "$ARCHIVE_SRC/libarchive/archive_entry.h" "$P/include/archive_entry.h"
    echo "deps: libarchive for $A"
  fi
}

# The two architectures build side by side: much of the time goes to the
# libraries' configure checks, which keep one processor busy at most.
build_arch x86_64 &
x64=$!
build_arch i686 &
x86=$!
failed=0
wait $x64 || failed=1
wait $x86 || failed=1
if [ $failed = 1 ]; then
  echo "deps: a library failed to build; its log is in $DEPS/build-<arch>/" >&2
  exit 1
fi
echo "deps: ready in $DEPS"
