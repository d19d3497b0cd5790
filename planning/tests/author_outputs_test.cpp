// The names that an --author run's manifest lists as made, which a plan's
// folder listing leaves out and the authoring job never takes for the user's.

#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "planning/author_outputs.h"

namespace {

using zorbex::planning::MadeNamesOfManifest;

struct ManifestCase {
    const char* name;
    const char* text;
    bool manifest; // else no manifest at all
    std::vector<std::string> made;
    bool older;
};

class ManifestNames : public testing::TestWithParam<ManifestCase> {};

TEST_P(ManifestNames, AreTheMadeListAndEachTitlesOutput)
{
    const ManifestCase& row = GetParam();
    const auto made = MadeNamesOfManifest(row.text);
    ASSERT_EQ(made.has_value(), row.manifest);
    if (!made)
        return;
    EXPECT_EQ(made->names, row.made);
    EXPECT_EQ(made->older, row.older);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ManifestNames,
    testing::Values(
        ManifestCase{"ThisVersion",
                     R"({"made":["zorbex-author.json","title-01.mpg","title-02.mpg","dvd.iso"],
                         "titles":[{"output":"title-01.mpg"},{"output":"title-02.mpg"}]})",
                     true, {"zorbex-author.json", "title-01.mpg", "title-02.mpg", "dvd.iso"}, false},
        // Before the list of names: the titles' outputs alone.
        ManifestCase{"AnOlderVersion", R"({"titles":[{"output":"title-01.mpg","input":"/films/a.mkv"}]})", true,
                     {"title-01.mpg"}, true},
        // Names that lead out of the folder, and what is no name, are dropped.
        ManifestCase{"NamesOutsideTheFolder",
                     R"({"made":["../a.mkv","films/b.mkv","..",".","",7,"title-01.mpg"],
                         "titles":[{"output":"/films/c.mkv"},{"output":"title-02.mpg"}]})",
                     true, {"title-01.mpg", "title-02.mpg"}, false},
        ManifestCase{"NoTitles", R"({"made":["title-01.mpg"]})", false, {}, false},
        ManifestCase{"NoJson", "my notes on zorbex", false, {}, false},
        ManifestCase{"AnArray", R"(["title-01.mpg"])", false, {}, false}),
    [](const testing::TestParamInfo<ManifestCase>& info) { return info.param.name; });

} // namespace
