#!/usr/bin/env bash
# The default site's test songs: three minutes of a tone (sox, lame), long
# enough to be paused, resumed, stopped and played again while it lasts, and
# three minutes of a 100 Hz tone, which the equalizer's first band shapes, kept
# at 44.1 kHz (at this bit rate the encoder would halve the rate otherwise, and
# the tone would not stand at the frequency the test measures).
#   make_face_media.sh <out-dir>
set -euo pipefail
out=${1:?out dir}
mkdir -p "$out"
[ -s "$out/long.mp3" ] && [ -s "$out/low44k.mp3" ] && exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth 180 sine 440 vol 0.5
lame --quiet -b 64 "$tmp/long.wav" "$out/long.mp3"
sox -n -r 44100 -c 2 -b 16 "$tmp/low.wav" synth 180 sine 100 vol 0.3
lame --quiet -b 64 --resample 44.1 "$tmp/low.wav" "$out/low44k.mp3"
