#!/usr/bin/env bash
# run-player.sh's sound set-up (zul_sound_output, scripts/wine-env.sh): with a
# sound device (a card, a sound server, an ALSA set-up of the user's) nothing
# changes; without one the sound goes to a file and a line says where. Then a
# real ZULPlayer.exe started that way plays a song into that file.
#   run_player_sound_test.sh <source dir> <build dir> <song.mp3>
set -uo pipefail
src=${1:?source dir}; build=${2:?build dir}; song=${3:?song}
work=$(mktemp -d "${TMPDIR:-/tmp}/zul-run-player-sound.XXXXXX")
player=""
cleanup() {
  if [ -n "$player" ]; then kill "$player" 2>/dev/null; wait "$player" 2>/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT
source "$src/scripts/wine-env.sh" "$build"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

printf -- '--- no soundcards ---\n' >"$work/no-cards"
printf ' 0 [PCH            ]: HDA-Intel - HDA Intel PCH\n' >"$work/one-card"
mkdir -p "$work/user" "$work/run" "$work/user-with-alsa"
printf 'pcm.!default { type null }\n' >"$work/user-with-alsa/.asoundrc"
unset PULSE_SERVER
export XDG_RUNTIME_DIR=$work/run
overrides="mscoree,mshtml="

# Each machine that has a device keeps its set-up: the line stays unsaid, HOME
# and Wine's drivers as they were, no file made.
for machine in "one-card user" "no-cards user-with-alsa" "no-cards user pulse"; do
  set -- $machine
  (
    export ZUL_ASOUND_CARDS=$work/$1 HOME=$work/$2 WINEDLLOVERRIDES=$overrides
    [ "${3:-}" = pulse ] && export PULSE_SERVER=unix:/nonexistent
    zul_sound_output "$work/sound-$1-$2" test >"$work/said"
    [ ! -s "$work/said" ] && [ "$HOME" = "$work/$2" ] && [ "$WINEDLLOVERRIDES" = "$overrides" ] &&
      [ ! -e "$work/sound-$1-$2" ]
  ) || fail "a machine with a sound device ($machine) had its sound set up anew: $(cat "$work/said")"
done

# No device: ALSA's default device writes a file, and the line names it.
export ZUL_ASOUND_CARDS=$work/no-cards HOME=$work/user WINEDLLOVERRIDES=$overrides
zul_sound_output "$work/sound" test >"$work/said"
grep -qF "the sound goes to $work/sound/played.wav" "$work/said" || fail "the line said: $(cat "$work/said")"
[ "$HOME" = "$work/sound" ] || fail "HOME is $HOME"
[ "$WINEDLLOVERRIDES" = "$overrides;winepulse.drv=d" ] || fail "WINEDLLOVERRIDES is $WINEDLLOVERRIDES"
grep -qF "file \"$work/sound/played.wav\"" "$work/sound/.asoundrc" || fail "the ALSA set-up: $(cat "$work/sound/.asoundrc")"

# A real player started so plays the song into the file.
cmake --install "$build" --prefix "$work/program" >/dev/null || fail "no program folder"
(cd "$work/program" && exec "$ZUL_WINE" ZULPlayer.exe "Z:${song//\//\\}" >"$work/player.log" 2>&1) &
player=$!
played=0
for _ in $(seq 600); do
  played=$(stat -c %s "$work/sound/played.wav" 2>/dev/null || echo 0)
  [ "$played" -gt 176400 ] && break # a second of 44.1 kHz 16-bit stereo
  kill -0 "$player" 2>/dev/null || break
  sleep 0.1
done
[ "$played" -gt 176400 ] || fail "the player wrote $played bytes of sound; its output: $(cat "$work/player.log")"
[ $failed -eq 0 ] && echo "run-player's sound set-up: kept with a device, a file without one, and the player plays into it"
exit $failed
