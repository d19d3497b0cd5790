/*
 * Checks StartupRemoveMessage against launch ids. Each expected message ends with a NUL, and a
 * backslash goes before every space, double quote or backslash in the id.
 */
#include <string>

#include <gtest/gtest.h>

#include "app/x11/startup_notification.h"

namespace zorbex::x11 {
namespace {

struct RemoveMessageRow {
    const char* name;
    const char* startupId;
    std::string expected; // with its closing NUL
};

class StartupRemove : public ::testing::TestWithParam<RemoveMessageRow> {};

TEST_P(StartupRemove, QuotesTheIdAsTheProtocolDoes)
{
    EXPECT_EQ(StartupRemoveMessage(GetParam().startupId), GetParam().expected);
}

using namespace std::string_literals;

// The s suffix makes std::string literals that keep the embedded \0; a plain literal would end
// there.
INSTANTIATE_TEST_SUITE_P(
    Ids, StartupRemove,
    ::testing::Values(
        RemoveMessageRow{"glib_launcher", "gnome-shell/ZORBEX/4051-1-host_TIME812",
                         "remove: ID=gnome-shell/ZORBEX/4051-1-host_TIME812\0"s},
        RemoveMessageRow{"space", "xfce4 panel_TIME9", "remove: ID=xfce4\\ panel_TIME9\0"s},
        RemoveMessageRow{"quote_and_backslash", "a\"b\\c", "remove: ID=a\\\"b\\\\c\0"s}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex::x11
