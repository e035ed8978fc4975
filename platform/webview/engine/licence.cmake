# Writes the renderer's licence and the pointer to its source, which lie
# beside ZULWebView.exe: the engine it is built on is NetSurf's, GPL-2.0.
#   cmake -DSHARE=<deps>/netsurf/share -DGPL=<GPL-2 text> -DOUT=<folder> -P licence.cmake
file(READ ${SHARE}/version version)
string(STRIP "${version}" version)
file(READ ${SHARE}/COPYING copying)
file(READ ${SHARE}/copyright copyright)
file(READ ${GPL} gpl)
set(head "ZULWebView.exe, the web view's renderer of ZUL Player, is built on
NetSurf's browser core and libraries, and like them is distributed under the
terms of the GNU General Public License, version 2, given below. The rest of
the ZUL Player suite keeps its own terms (License.txt); it talks to this
program only through a pipe.

Its source: NetSurf from Debian's source package netsurf ${version}
(apt-get source netsurf=${version}), built by the suite's scripts/deps.sh,
with the frontend in the suite's platform/webview/engine folder.
See ZULWebView-Source.txt.

")
file(WRITE ${OUT}/ZULWebView-License.txt "${head}NetSurf's own statement (COPYING):\n\n${copying}\n
Copyright and licences of NetSurf and its libraries (Debian's record):\n\n${copyright}\n
The GNU General Public License, version 2:\n\n${gpl}")
file(WRITE ${OUT}/ZULWebView-Source.txt "The source of ZULWebView.exe

- NetSurf's browser core and libraries (libcss, libdom, libhubbub,
  libparserutils, libwapcaplet, libnsutils, libnsgif, libnsbmp, libutf8proc):
  Debian's source package netsurf, version ${version}. On a Debian system with
  source entries: apt-get source netsurf=${version}
- libpng: Debian's source package libpng1.6; libjpeg-turbo: Debian's source
  package libjpeg-turbo; zlib: Debian's libz-mingw-w64-dev.
- How they are built: scripts/deps.sh and scripts/netsurf-core.mk of the
  ZUL Player suite; the frontend (window, layout, bitmap, scheduling and
  fetch tables, the pipe to the player): platform/webview/engine/.
")
