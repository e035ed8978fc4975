#include "core/machine_names.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace {

// Sets (or with nullopt removes) a variable of this process's environment.
void SetVariable(const char* name, const std::optional<std::string>& value) {
#ifdef _WIN32
    (void)_putenv((std::string(name) + "=" + value.value_or("")).c_str());
#else
    if (value)
        setenv(name, value->c_str(), 1);
    else
        unsetenv(name);
#endif
}

std::optional<std::string> Variable(const char* name) {
    const char* v = std::getenv(name);
    return v ? std::optional<std::string>(v) : std::nullopt;
}

struct NameCase {
    std::optional<std::string> seams;
    std::optional<std::string> prefix;
    const char* expected;
};

TEST(MachineName, PrefixOnlyUnderTheTestSeams) {
    // The test's own environment may carry the seam: restore it afterwards.
    const auto savedSeams = Variable("ZUL_TEST_SEAMS");
    const auto savedPrefix = Variable("ZUL_TEST_NAME_PREFIX");
    const NameCase cases[] = {
        {std::nullopt, std::nullopt, "ZUL Player Ready!!!"},
        {std::nullopt, "t1:", "ZUL Player Ready!!!"}, // a prefix without the seams is ignored
        {"0", "t1:", "ZUL Player Ready!!!"},
        {"1", std::nullopt, "ZUL Player Ready!!!"},
        {"1", "t1:", "t1:ZUL Player Ready!!!"},
        // A backslash would name a kernel namespace: it never reaches the name.
        {"1", "Global\\t2:", "Global_t2:ZUL Player Ready!!!"},
    };
    for (const NameCase& c : cases) {
        SetVariable("ZUL_TEST_SEAMS", c.seams);
        SetVariable("ZUL_TEST_NAME_PREFIX", c.prefix);
        EXPECT_EQ(zul::MachineName("ZUL Player Ready!!!"), c.expected)
            << c.seams.value_or("-") << " " << c.prefix.value_or("-");
    }
    SetVariable("ZUL_TEST_SEAMS", savedSeams);
    SetVariable("ZUL_TEST_NAME_PREFIX", savedPrefix);
}

} // namespace
