/*
 * Table-driven tests for the token helpers. They check which environment value a start takes,
 * which key of an Activate call's platform data wins, and what PlatformDataWithToken builds. They
 * also check that WithActivationToken restores XDG_ACTIVATION_TOKEN afterwards. Each row's name
 * becomes its test name.
 */
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

#include "app/dbus/activation_token.h"

namespace zorbex::dbus {
namespace {

// One start's environment: nullptr stands for an unset variable, "" for one that is set but empty.
struct StartEnvironment {
    const char* name;
    const char* xdgActivationToken;
    const char* desktopStartupId;
    // "" when the start is expected to have no token.
    const char* expectedToken;
};

class TokenOfStart : public ::testing::TestWithParam<StartEnvironment> {};

TEST_P(TokenOfStart, TakesTheLaunchersToken)
{
    const StartEnvironment& row = GetParam();
    EXPECT_EQ(ActivationTokenOfStart(row.xdgActivationToken, row.desktopStartupId).toStdString(),
              row.expectedToken);
}

// The "empty_wayland_value_skipped" row shows that an empty XDG_ACTIVATION_TOKEN is treated as
// unset, so DESKTOP_STARTUP_ID's "startup-1" wins.
INSTANTIATE_TEST_SUITE_P(
    Environments, TokenOfStart,
    ::testing::Values(
        StartEnvironment{"wayland_launcher", "kwin-7f3a", nullptr, "kwin-7f3a"},
        StartEnvironment{"glib_launcher", nullptr, "gnome-shell/zorbex/2345-0-host_TIME99", "gnome-shell/zorbex/2345-0-host_TIME99"},
        StartEnvironment{"both_set_wayland_wins", "kwin-7f3a", "startup-1", "kwin-7f3a"},
        StartEnvironment{"empty_wayland_value_skipped", "", "startup-1", "startup-1"},
        StartEnvironment{"terminal_start", nullptr, nullptr, ""},
        StartEnvironment{"both_empty", "", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

struct PlatformDataRow {
    const char* name;
    // Built with QVariantMap's initializer list, as an Activate call would deliver it.
    QVariantMap platformData;
    const char* expectedToken;
};

class TokenOfPlatformData : public ::testing::TestWithParam<PlatformDataRow> {};

TEST_P(TokenOfPlatformData, ReadsTheTokenOfTheCall)
{
    EXPECT_EQ(ActivationTokenOf(GetParam().platformData).toStdString(), GetParam().expectedToken);
}

// The "token_not_a_string" row holds the integer 42 and expects empty: only string values are
// read, never converted.
INSTANTIATE_TEST_SUITE_P(
    Calls, TokenOfPlatformData,
    ::testing::Values(
        PlatformDataRow{"activation_token", {{"activation-token", "tok-1"}}, "tok-1"},
        PlatformDataRow{"startup_id_of_older_launchers", {{"desktop-startup-id", "id-2"}}, "id-2"},
        PlatformDataRow{"activation_token_first", {{"desktop-startup-id", "id-2"}, {"activation-token", "tok-1"}}, "tok-1"},
        PlatformDataRow{"empty_token_falls_to_startup_id", {{"activation-token", ""}, {"desktop-startup-id", "id-2"}}, "id-2"},
        PlatformDataRow{"no_token", {{"pwd", "/home/user"}}, ""},
        PlatformDataRow{"token_not_a_string", {{"activation-token", 42}}, ""},
        PlatformDataRow{"nothing", {}, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PlatformDataWithToken, CarriesTheTokenUnderBothKeysAndNothingWithoutOne)
{
    const QVariantMap data = PlatformDataWithToken("tok-9");
    EXPECT_EQ(data.value("activation-token").toString().toStdString(), "tok-9");
    EXPECT_EQ(data.value("desktop-startup-id").toString().toStdString(), "tok-9");
    // Exactly the two keys and nothing else.
    EXPECT_EQ(data.size(), 2);
    // An empty token yields an empty map, not keys with empty values.
    EXPECT_TRUE(PlatformDataWithToken("").isEmpty());
}

// The variable is in place while the window asks for activation, and the
// environment is as before afterwards, whether the variable was set or not.
struct EnvironmentBefore {
    const char* name;
    const char* value; // nullptr: unset
};

class ActivationWithToken : public ::testing::TestWithParam<EnvironmentBefore> {};

TEST_P(ActivationWithToken, SetsTheVariableOnlyDuringTheActivation)
{
    const char* before = GetParam().value;
    // Puts the variable into the row's starting state first, since the test process may have
    // inherited one.
    if (before)
        setenv("XDG_ACTIVATION_TOKEN", before, 1);
    else
        unsetenv("XDG_ACTIVATION_TOKEN");

    std::string seen = "(not called)";
    // The callback records what it sees and returns false, which also checks that the result is
    // passed through unchanged.
    const bool activated = WithActivationToken("tok-5", [&seen] {
        const char* value = std::getenv("XDG_ACTIVATION_TOKEN");
        seen = value ? value : "(unset)";
        return false;
    });

    EXPECT_FALSE(activated);
    EXPECT_EQ(seen, "tok-5");
    const char* after = std::getenv("XDG_ACTIVATION_TOKEN");
    if (before) {
        ASSERT_NE(after, nullptr);
        EXPECT_STREQ(after, before);
    } else {
        EXPECT_EQ(after, nullptr);
    }
    // Clears the variable so that later tests start without it.
    unsetenv("XDG_ACTIVATION_TOKEN");
}

// The second row stands for a token left from this program's own start; it must survive the
// activation.
INSTANTIATE_TEST_SUITE_P(Environments, ActivationWithToken,
                         ::testing::Values(EnvironmentBefore{"unset", nullptr},
                                           EnvironmentBefore{"left_from_this_programs_start", "own-start-token"}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::dbus
