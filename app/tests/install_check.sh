#!/usr/bin/env bash
# Installs the build into a scratch program folder and checks it holds what an
# installed product holds and nothing else; then changes the user's files and
# installs again, and checks they were kept.
#   install_check.sh <build dir> <scratch folder>
set -euo pipefail
build=$1
dir=$2
fail() { echo "install_check: $*" >&2; exit 1; }

rm -rf "$dir"
cmake --install "$build" --prefix "$dir" >/dev/null

# Every file, by its path below the folder; the unpacking library is there
# when the build has it.
# The default site's pictures are whatever its script drew into the build.
pictures=$(cd "$build/bin" && find Pictures/Default -type f | tr '\n' ' ' | sed 's/ $//')
[ -n "$pictures" ] || fail "the build drew no default site pictures"
expected="Data/ZulMessages.ini Data/downloader.ico Data/prdfpc.pcl Data/Prev.ico Data/Hints.ini Data/optpics.pcl Data/defimages.pcl Data/abimages.pcl Data/defBanner.html Data/icon0.ico Data/icon1.ico Data/icon2.ico Data/icon3.ico Data/icon4.ico Data/errors.ini Data/mancoords.crd Data/manmoves.mvs Data/Interface4.mcd Data/Interface.mcd Data/Help.mcd Data/Danceprog.mcd Data/Rest.mcd Data/dcloud.bmp Data/cloud.bmp Data/klfq.bmp Data/messages.ini Data/wampbase.pcl License.txt WhatsNew.txt Options.ini SiteDesc.ini SiteApp.ini ZULPlayer.exe ZULServer.exe ZULLauncher.exe ZULWebView.exe ZULWebView-License.txt ZULWebView-Source.txt uninstall.exe wallhook.dll xaudio.dll $pictures"
[ -f "$build/bin/unzip32.dll" ] && expected="$expected unzip32.dll"
[ -f "$build/bin/unrar.dll" ] && expected="$expected unrar.dll"
have=$(cd "$dir" && find . -type f | sed 's|^\./||' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
want=$(echo "$expected" | tr ' ' '\n' | LC_ALL=C sort | tr '\n' ' ' | sed 's/ $//')
[ "$have" = "$want" ] || fail "installed files: [$have], expected [$want]"
[ -d "$dir/Lists" ] || fail "no Lists folder"
cmp -s "$build/bin/ZULPlayer.exe" "$dir/ZULPlayer.exe" || fail "ZULPlayer.exe differs from the build's"
# The uninstaller's lists name what was installed, not the user's lists.
grep -q '^ZULPlayer.exe=' "$dir/SiteApp.ini" || fail "SiteApp.ini does not list ZULPlayer.exe for the uninstaller"
grep -q '^wallhook.dll=' "$dir/SiteApp.ini" || fail "SiteApp.ini does not list wallhook.dll for the uninstaller"
grep -q '^Data=' "$dir/SiteApp.ini" || fail "SiteApp.ini does not list the Data folder for the uninstaller"
grep -q '^ZULLauncher.exe=' "$dir/SiteApp.ini" || fail "SiteApp.ini does not list the launcher for the uninstaller"
# What the programs make in the folder as they run goes too.
grep -q '^TmpDefBackDsk.bmp=' "$dir/SiteApp.ini" || fail "SiteApp.ini does not list the site's temporary picture"
sed -n '/^\[UnInstallDirSubToo\]/,/^\[/p' "$dir/SiteApp.ini" | grep -q '^Cache=' ||
  fail "SiteApp.ini does not list the network cache among the run-time folders"
! grep -qi '^Lists' "$dir/SiteApp.ini" || fail "SiteApp.ini lists the user's Lists folder for the uninstaller"

# The user's settings and lists survive a reinstall; the program's own data is renewed.
printf '[Mine]\r\nKept=Yes\r\n' >>"$dir/Options.ini"
printf 'my list' >"$dir/Lists/mine.zpl"
printf '[Mine]\r\n' >>"$dir/SiteDesc.ini"
printf '[Mine]\r\n' >>"$dir/SiteApp.ini"
printf 'stale' >"$dir/Data/ZulMessages.ini"
printf '[0]\r\nMessageNum=3\r\n' >"$dir/Data/messages.ini"
cmake --install "$build" --prefix "$dir" >/dev/null
grep -q "Kept=Yes" "$dir/Options.ini" || fail "a reinstall replaced the user's Options.ini"
grep -q "^\[Mine\]" "$dir/SiteDesc.ini" || fail "a reinstall replaced the user's site"
grep -q "^\[Mine\]" "$dir/SiteApp.ini" || fail "a reinstall replaced the user's site settings"
[ "$(grep -c '^\[UnInstallFiles\]' "$dir/SiteApp.ini")" = 1 ] || fail "a reinstall doubled the uninstaller's lists"
[ "$(cat "$dir/Lists/mine.zpl")" = "my list" ] || fail "a reinstall lost the user's list"
[ "$(cat "$dir/Data/ZulMessages.ini")" != "stale" ] || fail "a reinstall kept stale program data"
grep -q "MessageNum=3" "$dir/Data/messages.ini" || fail "a reinstall lost the user's place in the figure's tips"
rm -rf "$dir"
echo "install_check: ok"
