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

struct EnvironmentCase {
    const char* name;
    const char* waylandDisplay;
    const char* x11Display;
    const char* chosenPlatform;
    bool useXWayland;
};

// Rows show their names in test listings.
void PrintTo(const EnvironmentCase& row, std::ostream* out)
{
    *out << row.name;
}


class PlatformChoiceTest : public ::testing::TestWithParam<EnvironmentCase> {};

TEST_P(PlatformChoiceTest, UsesXWaylandOnlyUnderWaylandWhenNothingWasChosen)
{
    const EnvironmentCase& row = GetParam();
    EXPECT_EQ(ShouldUseXWayland(row.waylandDisplay, row.x11Display, row.chosenPlatform), row.useXWayland);
}

INSTANTIATE_TEST_SUITE_P(
    Environments, PlatformChoiceTest,
    ::testing::Values(
        EnvironmentCase{"WaylandWithXWayland", "wayland-0", ":0", nullptr, true},
        EnvironmentCase{"WaylandWithEmptyPlatformChoice", "wayland-0", ":0", "", true},
        EnvironmentCase{"X11Session", nullptr, ":0", nullptr, false},
        EnvironmentCase{"EmptyWaylandDisplay", "", ":0", nullptr, false},
        EnvironmentCase{"WaylandWithoutXWayland", "wayland-0", nullptr, nullptr, false},
        EnvironmentCase{"UserChoseWayland", "wayland-0", ":0", "wayland", false},
        EnvironmentCase{"UserChoseOffscreen", "wayland-0", ":0", "offscreen", false},
        EnvironmentCase{"NoDisplayAtAll", nullptr, nullptr, nullptr, false}),
    [](const ::testing::TestParamInfo<EnvironmentCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zorbex

namespace zorbex {
namespace {

// Restores the variables a test changes.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            const char* value = std::getenv(name);
            saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
        }
    }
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
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

TEST(PreferXWaylandTest, SetsTheX11PlatformUnderWayland)
{
    SavedEnvironment saved{"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    setenv("DISPLAY", ":0", 1);
    unsetenv("QT_QPA_PLATFORM");
    PreferXWaylandUnderWayland();
    ASSERT_NE(std::getenv("QT_QPA_PLATFORM"), nullptr);
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "xcb");
}

TEST(PreferXWaylandTest, KeepsThePlatformTheUserChose)
{
    SavedEnvironment saved{"WAYLAND_DISPLAY", "DISPLAY", "QT_QPA_PLATFORM"};
    setenv("WAYLAND_DISPLAY", "wayland-0", 1);
    setenv("DISPLAY", ":0", 1);
    setenv("QT_QPA_PLATFORM", "wayland", 1);
    PreferXWaylandUnderWayland();
    EXPECT_STREQ(std::getenv("QT_QPA_PLATFORM"), "wayland");
}

} // namespace
} // namespace zorbex
