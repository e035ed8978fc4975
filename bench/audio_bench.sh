#!/usr/bin/env bash
# Playback benchmarks against native mpg123, in one run:
#   bench/audio_bench.sh <win build dir> [repeats] [seconds] [rounds]
# Makes a long MP3 (60 s by default) with the tests' media script. Decoding
# speed is measured in rounds (3 by default), each of `repeats` decodes of:
#   native       mpg123 -q -t on the file: wall and CPU of the whole process
#                (its start and exit included), from wait4;
#   native_loop  libmpg123 alone, native, in one process
#                (bench/decoder_loop_bench.cpp against the system's library);
#   wine_loop    the same loop under Wine on libmpg123 as xaudio.dll links it;
#   ours         the program's whole decoder path under Wine into the decoder
#                library's null output (audio_bench decode).
# Interleaving them in every round keeps a change in the machine's load from
# favouring one of them; each round's figure is the median run (wall) and the
# mean CPU, and the ratios printed at the end are the medians of the rounds'
# ratios. native_loop against wine_loop is what Wine and the cross-build
# cost; wine_loop against ours is what the program's chain costs. Then,
# once: the CPU share with every effect on and the play-to-first-sample
# latency of the sound card output (ALSA file device), for the local file and
# for the same file shared by a ZULServer.exe on 127.0.0.43 (port base + 423);
# last the CPU per minute of music with every effect and the analyzer on
# against the bare decode (audio_bench fx).
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
B=$(cd "${1:?win build dir}" && pwd)
N=${2:-5}
SECONDS_LONG=${3:-60}
ROUNDS=${4:-3}
source "$ROOT/scripts/wine-env.sh" "$B"
# The sharing server is a tray program: it wants a display.
zul_display_start
zul_wine_server_start
W=$(mktemp -d)
trap 'zul_wine_server_stop; zul_display_stop; rm -rf "$W"' EXIT
"$ROOT/audio/testdata/make_media.sh" "$W" "$SECONDS_LONG" >/dev/null
# The programs run with HOME=$W: everything they play lands in capture.raw.
cat > "$W/.asoundrc" <<RC
pcm.!default { type file; slave.pcm "null"; file "$W/capture.raw"; format "raw" }
RC
win="Z:$(echo "$W" | tr / '\\')"
"${CXX:-c++}" -O2 -std=c++17 -I"$ROOT" "$ROOT/bench/decoder_loop_bench.cpp" -lmpg123 -o "$W/decoder_loop_native"

wine_run() {  # the program's output, without carriage returns
  HOME="$W" WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d;winepulse.drv=d" \
    "$ZUL_WINE" "$@" 2>"$W/stderr.txt" | tr -d "\r"
}

# Native: one "wall cpu" line per decode, measured by the parent.
native_runs() {
  python3 - "$N" "$W/long.mp3" <<'PY'
import os, subprocess, sys, time
n, path = int(sys.argv[1]), sys.argv[2]
subprocess.run(["mpg123", "-q", "-t", path], check=True)  # warm
for _ in range(n):
    t0 = time.perf_counter()
    p = subprocess.Popen(["mpg123", "-q", "-t", path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    if status != 0:
        sys.exit("mpg123 failed")
    print(f"{wall:.5f} {ru.ru_utime + ru.ru_stime:.5f}")
PY
}

: > "$W/rounds.txt"
for r in $(seq "$ROUNDS"); do
  native=$(native_runs)
  nloop=$("$W/decoder_loop_native" "$W/long.mp3" "$N")
  lib=$(wine_run "$B/bin/decoder_loop_bench.exe" "$win\\long.mp3" "$N") || { cat "$W/stderr.txt" >&2; exit 1; }
  ours=$(wine_run "$B/bin/audio_bench.exe" decode "$win\\long.mp3" "$N") || { cat "$W/stderr.txt" >&2; exit 1; }
  {
    echo "$native" | awk -v r="$r" '{print r, "native", $1, $2}'
    echo "$nloop" | awk -v r="$r" '/^run_wall_s/ {print r, "native_loop_wall", $2} /^batch_cpu_s/ {print r, "native_loop_cpu", $2}'
    echo "$lib" | awk -v r="$r" '/^run_wall_s/ {print r, "wine_loop_wall", $2} /^batch_cpu_s/ {print r, "wine_loop_cpu", $2}'
    echo "$ours" | awk -v r="$r" '/^run_wall_s/ {print r, "ours_wall", $2} /^run_cpu_s/ {print r, "ours_cpu", $2}'
  } >> "$W/rounds.txt"
  if [ "$r" = 1 ]; then
    echo "$nloop" | grep '^decoder' | sed 's/^decoder/native_loop_decoder/'
    echo "$lib" | grep '^decoder' | sed 's/^decoder/wine_loop_decoder/'
    echo "$ours" | grep '^audio_seconds'
  fi
done

python3 - "$W/rounds.txt" <<'PY'
import collections, statistics, sys
runs = collections.defaultdict(lambda: collections.defaultdict(list))
for line in open(sys.argv[1]):
    f = line.split()
    r, kind = int(f[0]), f[1]
    if kind == "native":
        runs[r]["native_wall"].append(float(f[2]))
        runs[r]["native_cpu"].append(float(f[3]))
    else:
        runs[r][kind].append(float(f[2]))
kinds = ("native", "native_loop", "wine_loop", "ours")
fig = collections.defaultdict(list)  # per round: the median wall, the mean CPU
for r in sorted(runs):
    d = runs[r]
    for k in kinds:
        fig[k + "_wall"].append(statistics.median(d[k + "_wall"]))
        fig[k + "_cpu"].append(statistics.mean(d[k + "_cpu"]))
    print(f"round {r}: wall " + " ".join(f"{k} {fig[k + '_wall'][-1]:.4f}" for k in kinds)
          + "   cpu " + " ".join(f"{k} {fig[k + '_cpu'][-1]:.4f}" for k in kinds))
for k in kinds:
    print(f"{k}_wall_s {statistics.median(fig[k + '_wall']):.4f}")
    print(f"{k}_cpu_s {statistics.median(fig[k + '_cpu']):.4f}")
def ratio(name, over, under, note=""):
    for what in ("wall", "cpu"):
        v = [a / b for a, b in zip(fig[over + "_" + what], fig[under + "_" + what])]
        label = name.replace("*", "speed" if what == "wall" else "cpu")
        print(f"{label} {statistics.median(v):.3f}   (rounds {min(v):.3f}..{max(v):.3f}){note if what == 'wall' else ''}")
ratio("decode_*_ratio", "native", "ours", "   native mpg123 / ours; goal >= 0.9")
ratio("in_process_*_ratio", "native_loop", "ours", "   native library loop / ours (no process start on either side)")
ratio("wine_*_ratio", "native_loop", "wine_loop", "   native loop / the same loop under Wine: Wine and the cross-build")
ratio("chain_*_ratio", "wine_loop", "ours", "   loop under Wine / ours: the program's chain")
PY

play=$(wine_run "$B/bin/audio_bench.exe" play "$win\\long.mp3" "$win\\capture.raw" "$N" \
       "$(( ${ZUL_NET_PORT_BASE:-18100} + 423 ))") || { echo "$play"; cat "$W/stderr.txt" >&2; exit 1; }
echo "$play"
# Every effect and the analyzer on, against the bare decode, per minute of music.
fx=$(wine_run "$B/bin/audio_bench.exe" fx "$win\\long.mp3" "$N") || { echo "$fx"; cat "$W/stderr.txt" >&2; exit 1; }
echo "$fx"
printf 'load_average %s\n' "$(cut -d' ' -f1-3 /proc/loadavg)"
