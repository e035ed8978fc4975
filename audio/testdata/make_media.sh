#!/usr/bin/env bash
# Makes the audio tests' and benchmarks' media with sox and lame:
#   make_media.sh <out-dir> [long-seconds]
# Also writes the native mpg123 decode of the tone (the level reference). With
# long-seconds it also makes long.mp3, a 192 kbit/s sweep of that length. (Each
# test that plays sound has a capture file of its own: zul_sound_capture in
# cmake/zul.cmake.)
set -euo pipefail
out=${1:?out dir}
long=${2:-}
mkdir -p "$out"
cd "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -n -r 44100 -c 2 -b 16 "$tmp/tone.wav" synth 3 sine 440 vol 0.5
lame --quiet -b 128 "$tmp/tone.wav" tone440.mp3
sox -n -r 44100 -c 2 -b 16 "$tmp/silence.wav" trim 0 2
lame --quiet -b 128 "$tmp/silence.wav" silence.mp3
# A 1 kHz tone for the spectrum analyzer.
sox -n -r 44100 -c 2 -b 16 "$tmp/tone1k.wav" synth 4 sine 1000 vol 0.5
lame --quiet -b 128 "$tmp/tone1k.wav" tone1k.mp3
sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth 10 sine 300:3000 vol 0.5
lame --quiet -V 2 "$tmp/long.wav" vbr10.mp3
sox -n -r 44100 -c 2 -b 16 "$tmp/short.wav" synth 2 sine 660 vol 0.5
lame --quiet -b 96 --id3v1-only --tt 'Left\Right   ' "$tmp/short.wav" id3v1.mp3
# Two tones far apart for the equalizer: 100 Hz and 8000 Hz.
sox -n -r 44100 -c 2 -b 16 "$tmp/two.wav" synth 3 sine 100 sine 8000 remix 1,2 1,2 vol 0.2
lame --quiet -b 192 "$tmp/two.wav" twotone.mp3
# The song a second user shares: long enough that the paced transfer is still
# running when the first sound comes out.
sox -n -r 44100 -c 2 -b 16 "$tmp/peer.wav" synth 20 sine 250:2500 vol 0.5
lame --quiet -b 192 "$tmp/peer.wav" peer.mp3
# A minute's sweep for the program tests that pause a song and play it on:
# the capture device takes sound faster than real time, and on a loaded
# machine a shorter song could end before the pause reaches the player.
sox -n -r 44100 -c 2 -b 16 "$tmp/sweep.wav" synth 60 sine 200:2000 vol 0.5
lame --quiet -b 96 "$tmp/sweep.wav" sweep60.mp3
# WAV files for the media-control player: a 2 s tone (its PCM is the level
# reference) and a 60 s file whose length reads 0:01:01.
sox -n -r 44100 -c 2 -b 16 tone440.wav synth 2 sine 440 vol 0.5
sox -n -r 8000 -c 1 -b 8 minute.wav trim 0 60
mpg123 -q -s tone440.mp3 > tone440.ref.raw
head -c 4000 tone440.mp3 > truncated.mp3
printf 'not an mpeg stream at all\n%.0s' $(seq 200) > garbage.mp3
if [ -n "$long" ]; then
  sox -n -r 44100 -c 2 -b 16 "$tmp/long.wav" synth "$long" sine 200:4000 vol 0.5
  lame --quiet -b 192 "$tmp/long.wav" long.mp3
fi
