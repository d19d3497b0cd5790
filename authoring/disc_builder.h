#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "authoring/child_process.h"

namespace zorbex::authoring {

// A finished title for dvdauthor: its MPEG program stream and running time.
struct AuthoredTitle {
    std::filesystem::path stream;
    std::int64_t seconds = 0;
};

// Chapters start every five minutes: "0,5:00,10:00" for a title of 12 minutes.
std::string ChapterList(std::int64_t seconds);

// dvdauthor's control file: one title set with the titles in order, each
// playing on into the next, no menus.
std::string DvdauthorXml(const std::filesystem::path& destination, const std::vector<AuthoredTitle>& titles);

// The volume name of the image: the folder's name in ISO 9660's letters (A-Z,
// 0-9, _), at most 32 of them; DVD_VIDEO when nothing is left.
std::string VolumeName(const std::filesystem::path& folder);

// What dvdauthor said and made.
struct AuthoringOutcome {
    bool ok = false;
    std::string problem;
    int warnings = 0; // lines of its log starting with WARN:
};
// Runs dvdauthor in `folder`, which holds `dvdFolder`; the titles' streams are
// named relative to `folder`.
AuthoringOutcome RunDvdauthor(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                              const std::vector<AuthoredTitle>& titles, const ChildContext& context);

// Builds the image from the folder holding VIDEO_TS.
std::optional<std::string> RunGenisoimage(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                                          const std::filesystem::path& image, const ChildContext& context);

} // namespace zorbex::authoring
