#!/usr/bin/env bash
# Playback benchmarks against native mpg123, in one run:
#   bench/audio_bench.sh <win build dir> [repeats]
# Makes a 60 s MP3, times native mpg123 decoding it, then plays it through our
# decoder chain under Wine into an ALSA file device (unpaced) and prints the
# speed ratio, the play-to-first-sample latency and the CPU cost of the effects.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=$(cd "${1:?win build dir}" && pwd)
N=${2:-5}
source "$ROOT/scripts/wine-env.sh" "$B"
zul_wine_prefix
W=$(mktemp -d)
trap 'rm -rf "$W"' EXIT
sox -n -r 44100 -c 2 -b 16 "$W/long.wav" synth 60 sine 200:4000 vol 0.5
lame --quiet -b 192 "$W/long.wav" "$W/long.mp3"
printf 'pcm.!default { type file; slave.pcm "null"; file "%s/capture.raw"; format "raw" }\n' "$W" > "$W/.asoundrc"

start=$(date +%s.%N)
for _ in $(seq "$N"); do mpg123 -q -s "$W/long.mp3" > /dev/null; done
native=$(echo "($(date +%s.%N) - $start) / $N" | bc -l)

win="Z:$(echo "$W" | tr / '\\')"
out=$(HOME="$W" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d" \
      "$ZUL_WINE" "$B/bin/audio_bench.exe" "$win\\long.mp3" "$win\\capture.raw" "$N" 2>/dev/null | tr -d "\r")
echo "$out"
ours=$(echo "$out" | awk '/^decode_seconds/ {print $2}')
printf 'native_mpg123_seconds %.4f\n' "$native"
printf 'decode_speed_ratio %.3f   (native time / our time; goal >= 0.9)\n' "$(echo "$native / $ours" | bc -l)"
