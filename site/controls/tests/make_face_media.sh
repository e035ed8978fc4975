#!/usr/bin/env bash
# The default site's test songs: three minutes of a tone (sox, lame), long
# enough to be paused, resumed, stopped and played again while it lasts, and
# three minutes of a 100 Hz tone, which the equalizer's first band shapes, kept
# at 44.1 kHz (at this bit rate the encoder would halve the rate otherwise, and
# the tone would not stand at the frequency the test measures), and three
# minutes of a beat at 120 bpm (a low thump and a hiss every half second),
# which the desktop figure's listener hears as music where a steady tone
# reads as none; the same beat for twenty minutes, for the figure's walks,
# which must not outlast their music (the tests' sound device takes a song in
# about a quarter of its length).
#   make_face_media.sh <out-dir>
set -euo pipefail
out=${1:?out dir}
mkdir -p "$out"
[ -s "$out/long.mp3" ] && [ -s "$out/low44k.mp3" ] && [ -s "$out/beat.mp3" ] && [ -s "$out/beat-long.mp3" ] &&
  exit 0
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth 180 sine 440 vol 0.5
lame --quiet -b 64 "$tmp/long.wav" "$out/long.mp3"
sox -n -r 44100 -c 2 -b 16 "$tmp/low.wav" synth 180 sine 100 vol 0.3
lame --quiet -b 64 --resample 44.1 "$tmp/low.wav" "$out/low44k.mp3"
sox -n -r 44100 -c 2 -b 16 "$tmp/kick.wav" synth 0.12 sine 70 fade 0 0.12 0.1 pad 0 0.38
sox -n -r 44100 -c 2 -b 16 "$tmp/hat.wav" synth 0.03 whitenoise fade 0 0.03 0.02 vol 0.3 pad 0.25 0.22
sox -m "$tmp/kick.wav" "$tmp/hat.wav" "$tmp/bar.wav"
sox "$tmp/bar.wav" "$tmp/beat.wav" repeat 359
lame --quiet -b 64 --resample 44.1 "$tmp/beat.wav" "$out/beat.mp3"
sox -V1 "$tmp/bar.wav" -t wav - repeat 2399 | lame --quiet -b 64 --resample 44.1 - "$tmp/beat-long.mp3"
mv "$tmp/beat-long.mp3" "$out/beat-long.mp3"
