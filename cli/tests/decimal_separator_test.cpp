// The command writes sizes with the decimal separator of the C library's
// numeric locale, chosen by the environment at every call.

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli/decimal_separator.h"
#include "estimator/conversions.h"

namespace zorbex::cli {
namespace {

// Sets the locale variables for one test and restores them after.
class LocaleEnvironment : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : kNames) {
            const char* value = std::getenv(name);
            saved_.push_back(value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    void TearDown() override
    {
        for (std::size_t i = 0; i < std::size(kNames); ++i) {
            if (saved_[i])
                setenv(kNames[i], saved_[i]->c_str(), 1);
            else
                unsetenv(kNames[i]);
        }
    }
    static constexpr const char* kNames[] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    std::vector<std::optional<std::string>> saved_;
};

TEST_F(LocaleEnvironment, DecimalSeparatorFollowsTheUserLocaleAtEveryCall)
{
    EXPECT_EQ(FormatResultNumber(4312.67, UserDecimalSeparator()), "4312.67"); // no locale set: C

    setenv("LANG", "de_DE.UTF-8", 1);
    if (UserDecimalSeparator() != ",")
        GTEST_SKIP() << "de_DE.UTF-8 is not generated on this machine (scripts/install-deps.sh makes it)";
    EXPECT_EQ(FormatResultNumber(4312.67, UserDecimalSeparator()), "4312,67");
    EXPECT_EQ(FormatResultNumber(4313.0, UserDecimalSeparator()), "4313");

    // LC_NUMERIC outranks LANG, LC_ALL outranks both.
    setenv("LC_NUMERIC", "C.UTF-8", 1);
    EXPECT_EQ(FormatResultNumber(4312.67, UserDecimalSeparator()), "4312.67");
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(FormatResultNumber(-0.5, UserDecimalSeparator()), "-0,5");
}

TEST_F(LocaleEnvironment, UnloadableLocaleFallsBackToFullStop)
{
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    EXPECT_EQ(UserDecimalSeparator(), ".");
    EXPECT_EQ(FormatResultNumber(4442.05, UserDecimalSeparator()), "4442.05");
}

} // namespace
} // namespace zorbex::cli
