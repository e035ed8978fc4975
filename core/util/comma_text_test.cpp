#include "core/util/comma_text.h"

#include <gtest/gtest.h>

namespace {

TEST(CommaText, RoundTripsNamesWithBlanksCommasAndQuotes) {
    const std::vector<std::string> names = {"RA", "Real Media", "a,b", "say \"hi\"", "NS"};
    const std::string text = zul::WriteCommaText(names);
    EXPECT_EQ(text, "RA,\"Real Media\",\"a,b\",\"say \"\"hi\"\"\",NS");
    EXPECT_EQ(zul::ReadCommaText(text), names);
    EXPECT_EQ(zul::ReadCommaText("RA,RA"), (std::vector<std::string>{"RA", "RA"}));
    EXPECT_TRUE(zul::ReadCommaText("").empty());
}

} // namespace
