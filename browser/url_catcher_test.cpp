#include "browser/url_catcher.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace zul::browser;

TEST(UrlCatcher, ListenersInRegistrationOrder) {
    const auto plan = PlanListeners({"audio/mpeg", "audio/x-pn-realaudio"}, {"MP3", "RA", "PLS"});
    // audio/mpeg, MP3, PLS, the 2 fixed types, the 11 fixed extensions, the catch-all.
    ASSERT_EQ(plan.size(), 3u + 2u + 11u + 1u);
    EXPECT_EQ(plan[0].name, "audio/mpeg");
    EXPECT_EQ(plan[0].kind, kListenContentType);
    EXPECT_TRUE(plan[0].withLauncher);
    EXPECT_FALSE(plan[0].withProgram);
    EXPECT_EQ(plan[1].name, "MP3");
    EXPECT_EQ(plan[1].kind, kListenExtension);
    EXPECT_EQ(plan[2].name, "PLS") << "RA is left to the fixed list";
    EXPECT_EQ(plan[3].name, "audio/x-pn-realaudio");
    EXPECT_TRUE(plan[3].withProgram) << "the fixed lists name the program too";
    EXPECT_EQ(plan[4].name, "video/x-ms-asf");
    EXPECT_EQ(plan[5].name, "SMI");
    EXPECT_EQ(plan[5].kind, kListenExtension);
    EXPECT_EQ(plan[15].name, "MPEG");
    EXPECT_EQ(plan.back().kind, kListenAll);
    EXPECT_EQ(plan.back().name, "");
    EXPECT_FALSE(plan.back().withLauncher);
}

TEST(UrlCatcher, ListenerRecordBytes) {
    const ICListenerRecord r = MakeListenerRecord({kListenExtension, "MP3", true, true}, 0x1234,
                                                  "C:\\P\\ZULLauncher.exe", "C:\\P\\Z.exe");
    unsigned char bytes[sizeof r];
    std::memcpy(bytes, &r, sizeof r);
    EXPECT_EQ(bytes[0], 0xFF) << "id -1";
    EXPECT_EQ(bytes[4], 0x34);
    EXPECT_EQ(bytes[5], 0x12);
    EXPECT_EQ(bytes[8], 6);
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 12), "MP3");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 112), "C:\\P\\ZULLauncher.exe");
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 372), "C:\\P\\Z.exe");
    EXPECT_EQ(bytes[632], 1);
    // Over-long texts are cut and stay terminated.
    const ICListenerRecord cut = MakeListenerRecord({kListenContentType, std::string(300, 'x'), true, false},
                                                    1, std::string(400, 'l'), "p");
    EXPECT_EQ(std::strlen(cut.name), 99u);
    EXPECT_EQ(std::strlen(cut.target), 259u);
    EXPECT_EQ(cut.program[0], '\0') << "only the fixed lists carry the program";
}

TEST(UrlCatcher, Catches) {
    const std::vector<UrlWaiter> waiting = {
        {"http://h/a.cgi", 11}, {"http://h/b.cgi", 22}, {"http://h/b.cgi", 33}};
    const std::string launcher = "C:\\P\\ZULLauncher.exe";

    // A pane waits: the catch-all's report says not playable, a specific one playable.
    CatchOutcome all = DecideCatch(waiting, "http://h/b.cgi", "Audio/MPEG", false, launcher);
    ASSERT_TRUE(all.answer);
    EXPECT_EQ(all.waiter, 1u) << "the first of the panes that wait for the URL";
    EXPECT_EQ(all.answer->type, TSFOURLType::kNotPlayable);
    EXPECT_EQ(all.answer->contentType, "audio/mpeg") << "lower case for the pane";
    EXPECT_TRUE(all.answer->flag);
    EXPECT_EQ(all.result, 0);
    EXPECT_TRUE(all.launch.empty());
    CatchOutcome specific = DecideCatch(waiting, "http://h/a.cgi", "audio/mpeg", true, launcher);
    ASSERT_TRUE(specific.answer);
    EXPECT_EQ(specific.answer->type, TSFOURLType::kPlayable);
    EXPECT_EQ(specific.result, 1);

    // Nobody waits.
    const struct {
        const char* url;
        const char* type;
        bool specific;
        int result;
        const char* launch;
    } cases[] = {
        {"http://h/s.mp3", "Audio/MPEG", true, 1,
         "\"C:\\P\\ZULLauncher.exe\" /*PREVIEW/*CONTENTTYPE:Audio/MPEG/*URL:http://h/s.mp3"},
        {"http://h/s.mp3", "audio/mpeg", false, 0, ""},      // the browser keeps it
        {"http://h/x/*URL:evil", "audio/mpeg", true, 0, ""}, // a marker of the command line
        {"http://h/\"q\".mp3", "audio/mpeg", true, 0, ""},   // a quote
        {"http://h/s.mp3", "audio/mpeg\r\nx", true, 0, ""},  // a control character
    };
    for (const auto& c : cases) {
        const CatchOutcome o = DecideCatch(waiting, c.url, c.type, c.specific, launcher);
        EXPECT_FALSE(o.answer) << c.url;
        EXPECT_EQ(o.result, c.result) << c.url;
        EXPECT_EQ(o.launch, c.launch) << c.url;
    }
}
