#!/usr/bin/env bash
# Playback benchmarks against native mpg123, in one run:
#   bench/audio_bench.sh <win build dir> [repeats] [seconds]
# Makes a long MP3 (60 s by default) with the tests' media script, times native
# mpg123 decoding it without output (-t), then decodes it through our decoder
# path under Wine into the decoder library's null output, and prints wall and
# CPU seconds of both, the speed ratio, the CPU share with every effect on and
# the play-to-first-sample latency of the sound card output (ALSA file device),
# for the local file and for the same file shared by a ZULServer.exe on
# 127.0.0.43 (port base + 423).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=$(cd "${1:?win build dir}" && pwd)
N=${2:-5}
SECONDS_LONG=${3:-60}
source "$ROOT/scripts/wine-env.sh" "$B"
# The sharing server is a tray program: it wants a display.
zul_display_start
zul_wine_server_start
W=$(mktemp -d)
trap 'zul_wine_server_stop; zul_display_stop; rm -rf "$W"' EXIT
"$ROOT/audio/testdata/make_media.sh" "$W" "$SECONDS_LONG" >/dev/null

# Native: wall and CPU (user + system) per decode, from GNU time.
native_wall=0 native_cpu=0
for _ in $(seq "$N"); do
  /usr/bin/time -o "$W/time.txt" -f '%e %U %S' mpg123 -q -t "$W/long.mp3" >/dev/null 2>&1
  read -r e u s < "$W/time.txt"
  native_wall=$(echo "$native_wall + $e" | bc -l)
  native_cpu=$(echo "$native_cpu + $u + $s" | bc -l)
done
native_wall=$(echo "$native_wall / $N" | bc -l)
native_cpu=$(echo "$native_cpu / $N" | bc -l)

win="Z:$(echo "$W" | tr / '\\')"
out=$(HOME="$W" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d" \
      "$ZUL_WINE" "$B/bin/audio_bench.exe" "$win\\long.mp3" "$win\\capture.raw" "$N" \
      "$(( ${ZUL_NET_PORT_BASE:-18100} + 423 ))" 2>/dev/null | tr -d "\r")
echo "$out"
ours_wall=$(echo "$out" | awk '/^decode_wall_s/ {print $2}')
ours_cpu=$(echo "$out" | awk '/^decode_cpu_s/ {print $2}')
printf 'native_mpg123_wall_s %.4f\n' "$native_wall"
printf 'native_mpg123_cpu_s %.4f\n' "$native_cpu"
printf 'decode_speed_ratio %.3f   (native wall / our wall; goal >= 0.9)\n' "$(echo "$native_wall / $ours_wall" | bc -l)"
printf 'decode_cpu_ratio %.3f     (native CPU / our CPU)\n' "$(echo "$native_cpu / $ours_cpu" | bc -l)"
printf 'load_average %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
