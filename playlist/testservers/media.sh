#!/usr/bin/env bash
# MP3 files for the peer client's process tests, made with sox and lame:
#   media.sh start|stop <dir>
#   a.mp3  3 s 440 Hz    b.mp3  20 s 660 Hz (many transfer blocks)    c.mp3  2 s 880 Hz
set -euo pipefail
cmd=${1:?start|stop}
D=${2:?folder}
case $cmd in
  start)
    mkdir -p "$D"
    for spec in a:3:440 b:20:660 c:2:880; do
      IFS=: read -r name secs freq <<<"$spec"
      [ -s "$D/$name.mp3" ] && continue
      sox -n -r 44100 -c 2 -b 16 "$D/$name.wav" synth "$secs" sine "$freq" vol 0.5
      lame --quiet -b 128 "$D/$name.wav" "$D/$name.mp3.part"
      mv "$D/$name.mp3.part" "$D/$name.mp3"
      rm -f "$D/$name.wav"
    done ;;
  stop) rm -rf "$D" ;;
  *) echo "media.sh: start|stop" >&2; exit 2 ;;
esac
