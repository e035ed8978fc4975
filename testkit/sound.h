// The sound a program under Wine played, as the capture device wrote it: raw
// 16-bit little-endian stereo samples.
#pragma once

#include "testkit/wait.h"

#include <cstdint>
#include <filesystem>
#include <string_view>
#include <vector>

namespace zul::testkit {

// A raw file of 16-bit little-endian samples; empty when it cannot be read.
[[nodiscard]] std::vector<std::int16_t> ReadPcm(const std::filesystem::path& file);

// Frames the device filled with silence (a late buffer under load) say nothing
// about the sound: the stereo PCM without its all-zero frames.
[[nodiscard]] std::vector<std::int16_t> DropSilentFrames(const std::vector<std::int16_t>& pcm);

// Level of one frequency in the left channel of 44100 Hz stereo (Goertzel),
// over `frames` frames starting at `first`.
[[nodiscard]] double ToneLevel(const std::vector<std::int16_t>& pcm, double freq, std::size_t first,
                               std::size_t frames);

// True once a sample that is not silence is in the file.
[[nodiscard]] bool SoundIn(const std::filesystem::path& file);

// With kept streams every stream the player opened has a file of its own:
// the capture file, then the ones the sound device numbers after it
// (".0001", ...), in order; those that exist.
[[nodiscard]] std::vector<std::filesystem::path> CapturedStreams(const std::filesystem::path& capture);
// What was played, all streams one after the other, without silent frames.
[[nodiscard]] std::vector<std::int16_t> PlayedSound(const std::filesystem::path& capture);
// The songs heard among tones (Hz), in order: the sound cut into tenths of a
// second, each taken for the tone that is strongest in it, and runs of one
// tone that last at least half a second kept (the tenths across a change say
// nothing). A tone heard again right after itself counts once.
[[nodiscard]] std::vector<double> TonesHeard(const std::vector<std::int16_t>& pcm,
                                             const std::vector<double>& tones);

// Samples heard in the capture file so far, silent frames not counted.
[[nodiscard]] std::size_t HeardSamples(const std::filesystem::path& capture);
// Until nothing more has been heard for `quiet` (the sound stopped); `heard`
// is the count heard when it returns.
[[nodiscard]] ::testing::AssertionResult WaitSoundQuiet(const std::filesystem::path& capture,
                                                        std::size_t& heard, Bound quiet, Bound bound,
                                                        std::string_view what);

} // namespace zul::testkit
