// The site message table, template filling and message lists.
#include "site/site_messages.h"

#include "core/util/string_params.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace zul::site;

TEST(SiteMessageTable, NumbersSkipTheTwoThePageKeeps) {
    ASSERT_EQ(kSiteMessagesCount, 105);
    struct Case {
        int index;
        std::uint16_t number;
        const char* name;
    } cases[] = {{0, 0, "SM_ALLMESSAGES"},
                 {15, 15, "SM_MOUSEMOVEREGION"},
                 {16, 18, "SM_IMGLIST_SHOWNEXTIMAGE"},
                 {30, 32, "SM_LABLE_SETTEXT"},
                 {76, 78, "SM_SFX_EQUALIZE_BAND1"},
                 {85, 87, "SM_SFX_EQUALIZE_BAND10"},
                 {93, 95, "SM_SFX_EQUALIZE_BANDING1"},
                 {104, 106, "SM_SFX_PRESENTS"}};
    for (const auto& c : cases) {
        EXPECT_EQ(SiteMessageNumberOf(c.index), c.number) << c.index;
        EXPECT_STREQ(SiteMessageEntry(c.index).name, c.name) << c.index;
    }
    for (int i = 0; i < kSiteMessagesCount; ++i) {
        const int n = SiteMessageNumberOf(i);
        EXPECT_TRUE(n != 16 && n != 17) << i;
        EXPECT_EQ(n, i < 16 ? i : i + 2);
        EXPECT_LT(std::strlen(SiteMessageEntry(i).name), 48u);
        EXPECT_GT(std::strlen(SiteMessageEntry(i).description), 0u);
    }
    EXPECT_STREQ(SiteMessageEntry(0).description, "All Messages");
    EXPECT_FALSE(IsSiteMessageIndex(-1));
    EXPECT_FALSE(IsSiteMessageIndex(105));
}

// A label-like set: Text (a text), Number (an integer), Broken (a type no kind has).
struct Fields {
    std::string text = "abc";
    std::int32_t number = -42;
    std::int32_t broken = 7;
    TPublishedFields published;
    Fields() {
        published.Publish("Text", 1, "the label's text", &text);
        published.Publish("Number", 0, "a number", &number);
        published.Publish("Broken", 5, "an undefined type", &broken);
    }
};

TEST(SiteMessageTemplates, FieldsAreFilledFromThePublishedParameters) {
    Fields f;
    std::vector<std::string> undefined;
    auto fill = [&](const std::string& t) {
        return FillSiteMessageTemplate(t, f.published, [&](const std::string& n) { undefined.push_back(n); });
    };
    struct Case {
        const char* templ;
        const char* filled;
        std::int32_t number;
    } cases[] = {
        {"#Text#", "abc", 0},
        {"x#Nothing#y", "xy", 0},
        {"50#", "50#", 50},
        {"", "", 0},
        {"#Number#", "-42", -42},
        {"[#Text#:#Number#]", "[abc:-42]", 0},
        {"#Text##Text#", "abcabc", 0},
        {"##", "", 0},
        {"12#Text", "12#Text", 12},
        {"#text#", "", 0}, // names match exactly
    };
    for (const auto& c : cases) {
        std::string got = fill(c.templ);
        EXPECT_EQ(got, c.filled) << c.templ;
        EXPECT_EQ(SiteMessageNumberParam(got), c.number) << c.templ;
    }
    EXPECT_TRUE(undefined.empty());
    (void)fill("a#Broken#b");
    EXPECT_EQ(undefined, (std::vector<std::string>{"Broken"}));

    // The value the kind holds when the message goes is the one sent.
    f.text = "changed";
    EXPECT_EQ(fill("#Text#"), "changed");
}

TEST(SiteMessageLists, WrittenListReadsBackInOrder) {
    TIArraySiteMsgs list;
    list.Add(new TISiteSendMessage(30, "#Text#"));
    list.Add(new TISiteSendMessage(7, "12"));
    list.Add(new TISiteSendMessage(104, ""));
    list[0]->lParamIsText = true;
    TIStringParams out("Custom");
    out.SetNextParam("before");
    WriteSiteMessages(out, list);
    out.SetNextParam("after");
    out.End();
    EXPECT_EQ(std::string(out), "Custom{before,3,30,1,#Text#,7,0,12,104,0,,after}");

    TIStringParams in{std::string(out)};
    EXPECT_STREQ(in.GetNextParam(), "before");
    TIArraySiteMsgs back;
    back.Add(new TISiteSendMessage(1, "stale"));
    ReadSiteMessages(in, back);
    ASSERT_EQ(back.GetCount(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(back[i]->index, list[i]->index);
        EXPECT_EQ(back[i]->lParamIsText, list[i]->lParamIsText);
        EXPECT_EQ(back[i]->templ, list[i]->templ);
    }
    EXPECT_STREQ(in.GetNextParam(), "after") << "the list ends where it should";
}

TEST(SiteMessageLists, ACountLargerThanTheTextEndsWithTheText) {
    TIStringParams in{std::string("Custom{2000000000,3,0,x}")};
    TIArraySiteMsgs list;
    ReadSiteMessages(in, list);
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0]->index, 3);
    EXPECT_EQ(list[0]->templ, "x");
    TIStringParams none{std::string("Custom{-5}")};
    ReadSiteMessages(none, list);
    EXPECT_EQ(list.GetCount(), 0);
}

} // namespace
