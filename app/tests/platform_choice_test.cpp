/*
 * Checks PlatformToChoose against a table of environments, and PreferXWaylandUnderWayland against
 * the process's real environment. Each table row gives WAYLAND_DISPLAY, DISPLAY, the user's
 * QT_QPA_PLATFORM and the platform expected back. The second test sets the variables itself and
 * uses SavedEnvironment to put back whatever the process had.
 */
#include <cstdlib>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <ostream>

#include <gtest/gtest.h>

#include "app/platform_choice.h"

namespace zorbex {
namespace {

// In the pointer fields, nullptr stands for an unset variable and "" for one that is set but
// empty. The rows keep these cases apart: X11Session and EmptyWaylandDisplay expect the same
// result, as do WaylandWithXWayland and WaylandWithEmptyPlatformChoice.
struct EnvironmentCase {
    const char* name;
    const char* waylandDisplay;
    const char* x11Display;
    const char* chosenPlatform;
    // What QT_QPA_PLATFORM becomes; nullptr when it is left as it is.
    const char* platform;
};

// Rows show their names in test listings.
void PrintTo(const EnvironmentCase& row, std::ostream* out)
{
    *out << row.name;
}

class PlatformChoiceTest : public ::testing::TestWithParam<EnvironmentCase> {};

// A null row.platform requires exactly std::nullopt, meaning the variable is left alone; otherwise
// the returned string must be equal.
TEST_P(PlatformChoiceTest, ChoosesXWaylandOrKeepsItBehindTheUsersChoice)
{
    const EnvironmentCase& row = GetParam();
    const auto platform = PlatformToChoose(row.waylandDisplay, row.x11Display, row.chosenPlatform);
    if (row.platform == nullptr)
        EXPECT_EQ(platform, std::nullopt);
    else
        EXPECT_EQ(platform, std::optional<std::string>(row.platform));
}

// Example: UserChoseWayland ("wayland-0", ":0", "wayland") expects "wayland;xcb", so a lone
// Wayland choice gets xcb added behind it. UserChoseWaylandWithFallback already holds a list and
// stays as it is. WaylandWithoutXWayland has no DISPLAY and gets nothing. The last argument names
// each generated test after its row.
INSTANTIATE_TEST_SUITE_P(
    Environments, PlatformChoiceTest,
    ::testing::Values(
        EnvironmentCase{"WaylandWithXWayland", "wayland-0", ":0", nullptr, "xcb"},
        EnvironmentCase{"WaylandWithEmptyPlatformChoice", "wayland-0", ":0", "", "xcb"},
        EnvironmentCase{"X11Session", nullptr, ":0", nullptr, nullptr},
        EnvironmentCase{"EmptyWaylandDisplay", "", ":0", nullptr, nullptr},
        EnvironmentCase{"WaylandWithoutXWayland", "wayland-0", nullptr, nullptr, nullptr},
        EnvironmentCase{"UserChoseWayland", "wayland-0", ":0", "wayland", "wayland;xcb"},
        EnvironmentCase{"UserChoseWaylandEgl", "wayland-0", ":0", "wayland-egl", "wayland-egl;xcb"},
        EnvironmentCase{"UserChoseWaylandWithFallback", "wayland-0", ":0", "wayland;xcb", nullptr},
        EnvironmentCase{"UserChoseXcbFirst", "wayland-0", ":0", "xcb;wayland", nullptr},
        EnvironmentCase{"UserChoseWaylandWithoutXWayland", "wayland-0", nullptr, "wayland", nullptr},
        EnvironmentCase{"UserChoseWaylandInAnX11Session", nullptr, ":0", "wayland", "wayland;xcb"},
        EnvironmentCase{"UserChoseOffscreen", "wayland-0", ":0", "offscreen", nullptr},
        EnvironmentCase{"NoDisplayAtAll", nullptr, nullptr, nullptr, nullptr}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex

namespace zorbex {
namespace {

// Restores the variables a test changes.
class SavedEnvironment {
public:
    // Copies each value into a std::string now, because the pointer getenv returns can be changed
    // by the setenv calls that come later.
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
    // Writes every saved value back with overwrite, and unsets each variable that was unset when
    // it was recorded.
    ~SavedEnvironment()
    {
        for (const auto& [name, value] : saved_) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }

private:
    // Names are kept as the pointers given, so they must outlive this object; the string literals
    // passed here do.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The choice reaches the process's environment, whether the variable was
// unset or held the user's own choice.
TEST(PreferXWaylandTest, WritesTheChoiceIntoTheEnvironment)
{
    struct Row {
        const char* before; // nullptr: unset
        const char* after;
    };
    // The two rows match the table rows WaylandWithXWayland and UserChoseWayland, now written
    // through the real environment.
    for (const Row& row : {Row{nullptr, "xcb"}, Row{"wayland", "wayland;xcb"}}) {
        SCOPED_TRACE(row.before ? row.before : "unset");
        // Built inside the loop, so its destructor restores the variables at the end of each row,
        // before the next row sets them.
        SavedEnvironment saved{"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
        setenv("WAYLAND_DISPLAY", "wayland-0", 1);
        setenv("DISPLAY", ":0", 1);
        if (row.before)
            setenv("QT_QPA_PLATFORM", row.before, 1);
        else
            unsetenv("QT_QPA_PLATFORM");
        PreferXWaylandUnderWayland();
        ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
        EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), row.after);
    }
}

} // namespace
} // namespace zorbex
