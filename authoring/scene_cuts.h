#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "authoring/child_process.h"

namespace zorbex::authoring {

// A picture whose difference from the one before scores above this (0 to
// 1, ffmpeg's scene score) starts a new shot.
inline constexpr double kSceneScore = 0.3;

// The decode that finds the scene changes of `source` from `from` for
// `length` (microseconds): the video alone, made 64 pixels wide before it is
// compared, each change written by showinfo.
std::vector<std::string> SceneCommand(const std::filesystem::path& source, std::int64_t from, std::int64_t length);

// The changes in such a decode's log, from the start of the source: each
// showinfo line's pts_time (from the window's start) after `from`.
std::vector<std::int64_t> CutsOfSceneLog(std::string_view log, std::int64_t from);

// The scene changes within `reach` of each time of `around`, one small
// decode a time, its log `log` (replaced each time). Empty with `problem`
// when a decode fails, `stopped` when the job was cancelled.
struct SceneCuts {
    std::vector<std::int64_t> cuts;
    std::optional<std::string> problem;
    bool stopped = false;
};
SceneCuts FindSceneCuts(const std::filesystem::path& source, const std::vector<std::int64_t>& around, std::int64_t reach,
                        const std::filesystem::path& log, const ChildContext& context);

} // namespace zorbex::authoring
