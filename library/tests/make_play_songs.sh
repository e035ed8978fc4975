#!/usr/bin/env bash
# Three short songs for playing a list through: two seconds each of a tone of
# its own (330, 550 and 880 Hz), so that what was played tells which song it was;
# 128 kbit/s keeps them at 44100 Hz.
#   make_play_songs.sh <out-dir>
set -euo pipefail
out=${1:?out dir}
mkdir -p "$out"
[ -s "$out/one.mp3" ] && [ -s "$out/two.mp3" ] && [ -s "$out/three.mp3" ] && exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
for song in one:330 two:550 three:880; do
  name=${song%%:*} freq=${song##*:}
  sox -n -r 44100 -c 2 -b 16 "$tmp/$name.wav" synth 2 sine "$freq" vol 0.5
  lame --quiet -b 128 "$tmp/$name.wav" "$out/$name.mp3"
done
