/*
 * Checks the dvdauthor XML that DvdauthorXml writes for a plan of titles, and the ISO 9660 volume
 * name that VolumeName makes, each as a table of cases matched against an exact expected string.
 * Titles are grouped into one title set per distinct layout, in the order the layouts first
 * appear. The disc numbers its titles set by set, and VMGM menus carry each step between sets.
 * Each instantiation's lambda names a case by its `name`, so a failing row shows by name.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "authoring/disc_builder.h"

namespace zorbex::authoring {
namespace {

using encoding::TitleLayout;

// Each layout is an aspect, then its audio streams as channel count, language if known and whether
// the stream is the default. 16:9 adds widescreen="nopanscan", an unknown language leaves out
// lang, and kSilent, with no streams, gives no audio element. A default stream that comes first
// (kWideSurroundFrench) adds no pre; the second one in kEnglishThenSurroundDefault gives "audio =
// 1;".
const TitleLayout kStereo{"4:3", {{2, std::nullopt, false}}};
const TitleLayout kWideSurroundFrench{"16:9", {{6, "fr", true}}};
const TitleLayout kMono{"4:3", {{1, std::nullopt, false}}};
const TitleLayout kSilent{"4:3", {}};
const TitleLayout kWideStereo{"16:9", {{2, std::nullopt, false}}};
const TitleLayout kEnglishThenSurroundDefault{"16:9", {{2, "en", false}, {6, std::nullopt, true}}};

struct XmlCase {
    const char* name;
    std::vector<AuthoredTitle> titles;
    const char* xml;
};

class DvdauthorXmlTest : public testing::TestWithParam<XmlCase> {};

// The match is exact: spaces, attribute order and the final newline all count.
TEST_P(DvdauthorXmlTest, OneTitleSetPerLayoutPlayedInThePlansOrderThenStop)
{
    EXPECT_EQ(DvdauthorXml("dvd.part", GetParam().titles), GetParam().xml);
}

// In DefaultStreamSecond the chapter times are microseconds written to the millisecond, cut and
// not rounded: 600'032'766 gives 0:10:00.032. An empty list gives chapters="0". A title with
// nothing after it in the plan ends with exit;, wherever its set is.
INSTANTIATE_TEST_SUITE_P(
    Plans, DvdauthorXmlTest,
    testing::Values(
        // Every layout apart: each set is entered through a VMGM menu of its
        // own, menu 1 starting the disc.
        XmlCase{"MixedLayouts",
                {{"title-01.mpg", 2, kStereo, {}},
                 {"title-02.mpg", 2, kWideSurroundFrench, {}},
                 {"title-03.mpg", 2, kMono, {}},
                 {"title-04.mpg", 2, kSilent, {}}},
                R"(<dvdauthor dest="dvd.part">
 <vmgm>
  <fpc>jump title 1;</fpc>
  <menus>
   <pgc>
    <pre>jump title 1;</pre>
   </pgc>
   <pgc>
    <pre>jump title 2;</pre>
   </pgc>
   <pgc>
    <pre>jump title 3;</pre>
   </pgc>
   <pgc>
    <pre>jump title 4;</pre>
   </pgc>
  </menus>
 </vmgm>
 <titleset>
  <titles>
   <video format="ntsc" aspect="4:3" />
   <audio format="ac3" channels="2" />
   <pgc>
    <vob file="title-01.mpg" chapters="0" />
    <post>call vmgm menu 2;</post>
   </pgc>
  </titles>
 </titleset>
 <titleset>
  <titles>
   <video format="ntsc" aspect="16:9" widescreen="nopanscan" />
   <audio format="ac3" channels="6" lang="fr" />
   <pgc>
    <vob file="title-02.mpg" chapters="0" />
    <post>call vmgm menu 3;</post>
   </pgc>
  </titles>
 </titleset>
 <titleset>
  <titles>
   <video format="ntsc" aspect="4:3" />
   <audio format="ac3" channels="1" />
   <pgc>
    <vob file="title-03.mpg" chapters="0" />
    <post>call vmgm menu 4;</post>
   </pgc>
  </titles>
 </titleset>
 <titleset>
  <titles>
   <video format="ntsc" aspect="4:3" />
   <pgc>
    <vob file="title-04.mpg" chapters="0" />
    <post>exit;</post>
   </pgc>
  </titles>
 </titleset>
</dvdauthor>
)"},
        // Titles 1, 3 and 4 of the plan share a set and are 1, 2 and 3 on the
        // disc, title 2 is 4: within the set a title jumps by its number there
        // (3 is the set's third), across the sets through the menu that jumps
        // by its number on the disc (menu 2 to the disc's 4, menu 3 to its 2).
        XmlCase{"SetsTakenInTurn",
                {{"title-01.mpg", 2, kStereo, {}},
                 {"title-02.mpg", 2, kWideStereo, {}},
                 {"title-03.mpg", 2, kStereo, {}},
                 {"title-04.mpg", 2, kStereo, {}}},
                R"(<dvdauthor dest="dvd.part">
 <vmgm>
  <fpc>jump title 1;</fpc>
  <menus>
   <pgc>
    <pre>jump title 1;</pre>
   </pgc>
   <pgc>
    <pre>jump title 4;</pre>
   </pgc>
   <pgc>
    <pre>jump title 2;</pre>
   </pgc>
  </menus>
 </vmgm>
 <titleset>
  <titles>
   <video format="ntsc" aspect="4:3" />
   <audio format="ac3" channels="2" />
   <pgc>
    <vob file="title-01.mpg" chapters="0" />
    <post>call vmgm menu 2;</post>
   </pgc>
   <pgc>
    <vob file="title-03.mpg" chapters="0" />
    <post>jump title 3;</post>
   </pgc>
   <pgc>
    <vob file="title-04.mpg" chapters="0" />
    <post>exit;</post>
   </pgc>
  </titles>
 </titleset>
 <titleset>
  <titles>
   <video format="ntsc" aspect="16:9" widescreen="nopanscan" />
   <audio format="ac3" channels="2" />
   <pgc>
    <vob file="title-02.mpg" chapters="0" />
    <post>call vmgm menu 3;</post>
   </pgc>
  </titles>
 </titleset>
</dvdauthor>
)"},
        // One layout: no menu at all. The default stream is the second, chosen
        // before each title plays; a stream of no known language has no lang.
        XmlCase{"DefaultStreamSecond",
                {{"title-01.mpg", 720, kEnglishThenSurroundDefault, {0, 300'033'066, 600'032'766}},
                 {"title-02.mpg", 61, kEnglishThenSurroundDefault, {}}},
                R"(<dvdauthor dest="dvd.part">
 <vmgm />
 <titleset>
  <titles>
   <video format="ntsc" aspect="16:9" widescreen="nopanscan" />
   <audio format="ac3" channels="2" lang="en" />
   <audio format="ac3" channels="6" />
   <pgc>
    <pre>audio = 1;</pre>
    <vob file="title-01.mpg" chapters="0,0:05:00.033,0:10:00.032" />
    <post>jump title 2;</post>
   </pgc>
   <pgc>
    <pre>audio = 1;</pre>
    <vob file="title-02.mpg" chapters="0" />
    <post>exit;</post>
   </pgc>
  </titles>
 </titleset>
</dvdauthor>
)"}),
    [](const testing::TestParamInfo<XmlCase>& info) { return info.param.name; });

// A folder, the plan's first source, and the volume name expected from the two.
struct VolumeCase {
    const char* name;
    const char* folder;
    const char* firstSource;
    const char* volume;
};

class VolumeNameTest : public testing::TestWithParam<VolumeCase> {};

TEST_P(VolumeNameTest, InIso9660sLetters)
{
    EXPECT_EQ(VolumeName(GetParam().folder, GetParam().firstSource), GetParam().volume);
}

// Letters and digits are kept, folded to upper-case ASCII (Æ to AE, ß to SS), each run of other
// characters becomes one underscore, and none is kept at either end. In CutAt32 the 32 characters
// kept end with the space's underscore, which goes, leaving 31. BytesOfNoCharacter splits its
// literal so that b is not read as another hex digit of \xfe. The cases under /home/me are named
// from the first source's file name without its extension. NothingLeft, with no Latin letter in
// either, falls back to DVD_VIDEO.
INSTANTIATE_TEST_SUITE_P(
    Names, VolumeNameTest,
    testing::Values(VolumeCase{"AccentsFolded", "/films/Mon Film été", "/films/a.mkv", "MON_FILM_ETE"},
                    // é written as e and a combining acute accent (U+0301), as macOS names files.
                    VolumeCase{"CombiningAccent", "/films/Cafe\xcc\x81 noir", "/films/a.mkv", "CAFE_NOIR"},
                    VolumeCase{"LettersOfTwo", "/films/Ærøskøbing, Łódź & Straße!", "/films/a.mkv",
                               "AEROSKOBING_LODZ_STRASSE"},
                    VolumeCase{"BytesOfNoCharacter", "/films/a\xff\xfe" "b", "/films/a.mkv", "A_B"},
                    VolumeCase{"CutAt32", "/films/ABCDEFGHIJKLMNOPQRSTUVWXYZ12345 678", "/films/a.mkv",
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZ12345"},
                    VolumeCase{"WorkFolderGivesTheFirstTitle", "/home/me/out", "/films/Le Dîner (1998).mkv",
                               "LE_DINER_1998"},
                    VolumeCase{"SlashAfterTheFolder", "/home/me/disc/", "/films/x-y.mp4", "X_Y"},
                    VolumeCase{"NothingLeft", "/home/me/日本", "/films/映画.mkv", "DVD_VIDEO"}),
    [](const testing::TestParamInfo<VolumeCase>& info) { return info.param.name; });

} // namespace
} // namespace zorbex::authoring
