// Whether a link leads to something the player can play: the question and
// answer record, and the decisions that need no network (the link's file
// extension, and the content types a probe answer counts as playable).
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// A URL type question and its answer.
struct TSFOURLType {
    enum : std::uint8_t { kNotPlayable = 0, kPlayable = 1, kPending = 2 };

    std::string url;
    std::uint8_t type = kNotPlayable; // kPending: the answer comes later (questions only)
    std::string contentType;          // empty when none is known
    // Question: the add-on will answer. Answer: the add-on answered.
    bool flag = false;
};

namespace zul::browser {

// The content types a probe answer counts as playable, compared exactly
// (letter case and parameters included).
[[nodiscard]] bool IsPlayableContentType(const std::string& contentType);

// The answer a probe gives for the content type it found (empty: it failed).
[[nodiscard]] TSFOURLType ProbeAnswer(const std::string& url, const std::string& contentType);

// The type of a URL by its last segment's extension, asked in lower case of
// canPlay: kPlayable when the player claims it; kNotPlayable for pages (htm,
// html) and addresses without an extension; kPending when only a probe can tell.
[[nodiscard]] std::uint8_t TypeByExtension(const std::string& url,
                                           const std::function<bool(const std::string& ext)>& canPlay);

} // namespace zul::browser
