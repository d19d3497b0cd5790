#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/child_process.h"
#include "encoding/encoder_args.h"

namespace zorbex::authoring {

// A finished title for dvdauthor: its MPEG program stream, running time, the
// aspect and audio streams its encode has, and where its chapters start
// (planning::ChapterPlan, microseconds; empty: one chapter).
struct AuthoredTitle {
    std::filesystem::path stream;
    std::int64_t seconds = 0;
    encoding::TitleLayout layout;
    std::vector<std::int64_t> chapters;
};

// The chapters as dvdauthor's chapters= takes them, to the millisecond
// (rounded down, within the frame the encode made a key frame of):
// "0,0:05:00.033,0:10:00.032". dvdauthor starts each chapter on the VOBU
// nearest its time, which is the one starting on that frame.
std::string ChapterList(const std::vector<std::int64_t>& starts);

// dvdauthor's control file. The titles of one layout share a title set
// (encoding::TitleSetsFor), since a set's IFO states one aspect and one list
// of audio streams for all its titles: each set states its aspect (16:9
// without pan-scan, which the encodes do not carry, so a 4:3 set letterboxes
// it) and each audio stream's channels and language, and a title whose
// default audio stream is not the first selects it before it plays. The
// disc plays the titles in the plan's order and stops after the last: a
// title followed by one of its own set jumps to it; one followed by a title
// of another set calls a VMGM menu that jumps there, a PGC of that command
// alone, one for each such title (a title may not jump out of its set). The
// disc numbers its titles set by set. No menu is shown.
std::string DvdauthorXml(const std::filesystem::path& destination, const std::vector<AuthoredTitle>& titles);

// A name in the letters of an ISO 9660 volume name (A-Z, 0-9, _), at most 32:
// a letter with an accent or a mark is its base letter (é, or e with a
// combining accent, is E; Æ is AE, ß is SS), a letter or a digit of ASCII its
// capital, anything else _, with no _ doubled, first or last.
std::string VolumeLetters(const std::string& utf8);

// The volume name of the image: the authoring folder's name, or where that
// says nothing of the disc (empty once folded, or a work folder's name such
// as out, output, disc or dvd) the first title's file name without its
// extension; DVD_VIDEO when neither leaves a letter.
std::string VolumeName(const std::filesystem::path& folder, const std::filesystem::path& firstSource);

// What dvdauthor said and made.
struct AuthoringOutcome {
    bool ok = false;
    std::string problem;
    int warnings = 0; // lines of its log starting with WARN:
    // The stream being read at the first warning that means damage, as the
    // title names it.
    std::optional<std::string> damagedStream;
};
// Runs dvdauthor in the work folder `folder`, which holds `dvdFolder`; the
// titles' streams are named relative to `folder`. Its log, written in
// `folder`, is moved into `logFolder` when it ends.
AuthoringOutcome RunDvdauthor(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                              const std::vector<AuthoredTitle>& titles, const std::filesystem::path& logFolder,
                              const ChildContext& context);

// Builds the image from the folder holding VIDEO_TS, named `volume`; its log
// as dvdauthor's.
std::optional<std::string> RunGenisoimage(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                                          const std::filesystem::path& image, const std::string& volume,
                                          const std::filesystem::path& logFolder, const ChildContext& context);

} // namespace zorbex::authoring
