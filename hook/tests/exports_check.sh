#!/usr/bin/env bash
# Reads wallhook.dll's export table from the built file (with binutils' objdump,
# not from our .def) and checks that it holds the six procedures at their
# ordinals and nothing else:
#   exports_check.sh <objdump> <wallhook.dll>
set -euo pipefail
objdump=${1:?objdump}; dll=${2:?wallhook.dll}
dump=$("$objdump" -p "$dll")
base=$(sed -n 's/^Export Address Table -- Ordinal Base \([0-9]*\).*/\1/p' <<<"$dump")
[ -n "$base" ] || { echo "no export table in $dll"; exit 1; }
# Every slot of the address table, named or not.
slots=$(sed -n '/^Export Address Table -- Ordinal Base/,/^$/p' <<<"$dump" | grep -c '^[[:space:]]*\[' || true)
# "ordinal name" for each named export; objdump prints the ordinal less the base.
named=$(sed -n '/^\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
        sed -n 's/^[[:space:]]*\[ *\([0-9]*\)\] \(.*\)$/\1 \2/p' |
        while read -r ord name; do echo "$((ord + base)) $name"; done | sort -n)
want='1 CallRetHookProc
2 GetHHook
3 GetMsgHookProc
4 MouseHookProc
5 SetHHook
6 SetOptions'
status=0
if [ "$named" != "$want" ]; then
  echo "named exports (ordinal name):"; echo "$named"; echo "expected:"; echo "$want"; status=1
fi
if [ "$slots" != 6 ]; then
  echo "the address table has $slots slots, not 6"; status=1
fi
[ $status -eq 0 ] && echo "wallhook.dll exports its six procedures at ordinals 1 to 6 and nothing else"
exit $status
