#include "browser/url_type.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using zul::browser::IsPlayableContentType;
using zul::browser::ProbeAnswer;
using zul::browser::TypeByExtension;

TEST(UrlTypeRules, ExtensionRoute) {
    std::vector<std::string> asked;
    auto mp3Only = [&](const std::string& ext) {
        asked.push_back(ext);
        return ext == "mp3";
    };
    const struct {
        const char* url;
        std::uint8_t type;
    } cases[] = {
        {"http://h/a/song.mp3", TSFOURLType::kPlayable},
        {"http://h/a/SONG.MP3", TSFOURLType::kPlayable}, // asked in lower case
        {"http://h/page.HTML", TSFOURLType::kNotPlayable},
        {"http://h/page.htm", TSFOURLType::kNotPlayable},
        {"http://h/", TSFOURLType::kNotPlayable},
        {"http://h/folder/", TSFOURLType::kNotPlayable},
        {"http://h/folder/noext", TSFOURLType::kNotPlayable},
        {"http://h/stream.pls", TSFOURLType::kPending},
        {"http://h/get.cgi", TSFOURLType::kPending},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TypeByExtension(c.url, mp3Only), c.type) << c.url;
    EXPECT_EQ(asked[1], "mp3");
    // The player is trusted over the page rule: an extension it claims wins.
    EXPECT_EQ(TypeByExtension("http://h/x.html", [](const std::string&) { return true; }),
              TSFOURLType::kPlayable);
    // No player: only pages and probes.
    EXPECT_EQ(TypeByExtension("http://h/a.mp3", nullptr), TSFOURLType::kPending);
}

TEST(UrlTypeRules, ProbeAnswers) {
    const struct {
        const char* contentType;
        bool playable;
    } cases[] = {
        {"audio/x-pn-realaudio", true},
        {"audio/mpeg", true},
        {"video/x-ms-asf", true},
        {"audio/x-scpls", true},
        {"audio/MPEG", false},                 // compared exactly
        {"audio/mpeg; charset=binary", false}, // parameters count
        {"text/html", false},
        {"", false}, // the probe failed
    };
    for (const auto& c : cases) {
        const TSFOURLType a = ProbeAnswer("http://h/x", c.contentType);
        EXPECT_EQ(IsPlayableContentType(c.contentType), c.playable) << c.contentType;
        EXPECT_EQ(a.type, c.playable ? TSFOURLType::kPlayable : TSFOURLType::kNotPlayable) << c.contentType;
        EXPECT_EQ(a.contentType, c.contentType);
        EXPECT_EQ(a.url, "http://h/x");
        EXPECT_FALSE(a.flag);
    }
}
