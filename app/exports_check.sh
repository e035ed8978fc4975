#!/usr/bin/env bash
# Checks that ZULPlayer.exe's export table carries every member of the
# parameter-text class that loaded libraries call, and the factories of the
# site-control kinds built so far (C names, as the pages look them up), and
# that no other module named exports a member of that class:
#   exports_check.sh <objdump> <ZULPlayer.exe> [other module...]
set -euo pipefail
objdump=${1:?objdump}; exe=${2:?exe}
shift 2
table=$("$objdump" -p "$exe" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' \
        | sed -E 's/^.*\] +//' | c++filt)
missing=0
while IFS= read -r member; do
  [ -n "$member" ] || continue
  if ! grep -qF -- "$member" <<<"$table"; then
    echo "not exported: $member"; missing=1
  fi
done <<'LIST'
TIStringParams::TIStringParams()
TIStringParams::TIStringParams(char*)
TIStringParams::TIStringParams(char const*)
TIStringParams::TIStringParams(TIStringParams const&)
TIStringParams::TIStringParams(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)
TIStringParams::~TIStringParams()
TIStringParams::operator=(TIStringParams const&)
TIStringParams::operator std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> >() const
TIStringParams::End()
TIStringParams::FindEndSeparator(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, int)
TIStringParams::GetNextParam()
TIStringParams::GetNextParamDouble()
TIStringParams::GetNextParamInt()
TIStringParams::GetParam(int)
TIStringParams::GetParamsCount()
TIStringParams::IsEmpty()
TIStringParams::ReplaceParam(int, std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&, bool)
TIStringParams::Reset()
TIStringParams::SetNextParam(double)
TIStringParams::SetNextParam(int)
TIStringParams::SetNextParam(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)
TIStringParams::SetParamAtLast(std::__cxx11::basic_string<char, std::char_traits<char>, std::allocator<char> > const&)
_Create_EmptyWindow
_Create_ImagesList
_Create_Animation
_Create_SysMenuSiteApp
_Create_Label
_Create_CheckBox
_Create_Slider
_Create_TrackBar
_Create_SOscillo
_Create_SSfxLabelControl
_Create_SSFXControl
LIST
for module in "$@"; do
  [ -f "$module" ] || { echo "no module $module"; missing=1; continue; }
  if "$objdump" -p "$module" | sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' | grep -qF 14TIStringParams; then
    echo "$(basename "$module") exports members of TIStringParams"; missing=1
  fi
done
[ $missing -eq 0 ] && echo "all members exported, by ZULPlayer.exe alone"
exit $missing
