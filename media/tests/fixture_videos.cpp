/*
 * Test helpers that build small video files by running the ffmpeg program on lavfi test sources,
 * and that manage temporary folders and file bytes. MakeVideo turns a VideoRecipe into a command
 * line: one picture input, one input per audio track and an optional subtitle file, then maps and
 * codecs chosen by the output's extension. StandardVideoFolder gives a folder of the standard set.
 * That is either the folder named by ZORBEX_TEST_VIDEOS or a temporary one, filled on first use
 * and kept for the rest of the process.
 */
#include "media/tests/fixture_videos.h"

#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Handed to posix_spawnp so the child sees the same environment as the tests.
extern char** environ;

namespace zorbex::media::testing {

namespace {

// Each list is copied into the command as it stands; an empty list adds nothing.
struct ContainerChoice {
    std::vector<std::string> videoCodec;
    std::vector<std::string> audioCodec;
    std::vector<std::string> subtitleCodec;
};

// Codecs that each container holds and Debian's ffmpeg writes.
ContainerChoice ChoiceFor(const std::string& extension)
{
    // Only these four extensions are known and any other throws, so a recipe's file name decides
    // its container. The .mpg and .avi choices give no subtitle codec.
    if (extension == ".mpg")
        return {{"-c:v", "mpeg2video", "-f", "mpeg"}, {"-c:a", "mp2", "-b:a", "192k"}, {}};
    if (extension == ".mkv")
        return {{"-c:v", "mpeg4"}, {"-c:a", "ac3", "-b:a", "192k"}, {"-c:s", "srt"}};
    if (extension == ".mp4")
        return {{"-c:v", "mpeg4"}, {"-c:a", "aac", "-b:a", "128k"}, {"-c:s", "mov_text"}};
    if (extension == ".avi")
        return {{"-c:v", "mpeg4"}, {"-c:a", "mp2", "-b:a", "192k"}, {}};
    throw std::runtime_error("no container for " + extension);
}

// std::to_string prints six decimals: 2.5 becomes "2.500000".
std::string Seconds(double seconds) { return std::to_string(seconds); }

} // namespace

const char* FfmpegProgram() { return ZORBEX_FFMPEG; }

int RunProgram(const std::vector<std::string>& arguments)
{
    // The pointers stay valid because `arguments` outlives the spawn; posix_spawnp takes non-const
    // pointers.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // The argument list must end with a null pointer.
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // All three standard streams go to /dev/null, so ffmpeg's output never mixes into the test
    // output and it never waits on input.
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int spawned = posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A failed spawn, a failed wait or a child ended by a signal all give -1, which no exit status
    // (0 to 255) can be.
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::filesystem::path MakeVideo(const std::filesystem::path& folder, const VideoRecipe& recipe)
{
    const std::filesystem::path output = folder / recipe.fileName;
    const ContainerChoice choice = ChoiceFor(output.extension().string());
    // -y overwrites an existing output; input 0 is the test picture.
    std::vector<std::string> args = {FfmpegProgram(), "-nostdin", "-loglevel", "error", "-y", "-f", "lavfi", "-i",
                                     "testsrc=size=" + recipe.size + ":rate=" + recipe.rate + ":duration=" +
                                         Seconds(recipe.seconds)};
    for (int track = 0; track < recipe.audioTracks; ++track) {
        // Audio input i+1 is a sine of 440×(i+1) Hz, so the second track is at 880 Hz and the
        // tracks differ.
        args.insert(args.end(), {"-f", "lavfi", "-i",
                                 "sine=frequency=" + std::to_string(440 * (track + 1)) +
                                     ":sample_rate=48000:duration=" + Seconds(recipe.seconds)});
    }
    if (recipe.subtitle) {
        // The subtitle input comes after the audio inputs, so its index is audioTracks+1: with two
        // audio tracks it is mapped as "3:s".
        const std::filesystem::path subtitles = folder / (recipe.fileName + ".srt");
        std::ofstream(subtitles) << "1\n00:00:00,000 --> 00:00:01,000\nzorbex\n";
        args.insert(args.end(), {"-i", subtitles.string()});
    }
    args.insert(args.end(), {"-map", "0:v"});
    for (int track = 0; track < recipe.audioTracks; ++track)
        args.insert(args.end(), {"-map", std::to_string(track + 1) + ":a"});
    if (recipe.subtitle)
        args.insert(args.end(), {"-map", std::to_string(recipe.audioTracks + 1) + ":s"});
    args.insert(args.end(), choice.videoCodec.begin(), choice.videoCodec.end());
    if (recipe.audioTracks > 0)
        args.insert(args.end(), choice.audioCodec.begin(), choice.audioCodec.end());
    if (recipe.subtitle)
        args.insert(args.end(), choice.subtitleCodec.begin(), choice.subtitleCodec.end());
    // Languages are set on audio streams by their position in the list.
    for (std::size_t i = 0; i < recipe.languages.size(); ++i)
        args.insert(args.end(), {"-metadata:s:a:" + std::to_string(i), "language=" + recipe.languages[i]});
    args.push_back(output.string());
    if (RunProgram(args) != 0)
        throw std::runtime_error("ffmpeg could not make " + output.string());
    return output;
}

const std::vector<StandardVideo>& StandardVideos()
{
    // Each entry is a recipe (file name, seconds, size, rate, audio tracks, subtitle, languages),
    // then its size and rate as integers: 720x480 at 30000/1001 is 720, 480, 30000, 1001. The last
    // number is 1 exactly where the recipe asks for a subtitle.
    static const std::vector<StandardVideo> videos = {
        {{"dvd.mpg", 3.5, "720x480", "30000/1001", 0, false, {}}, 720, 480, 30000, 1001, 0},
        {{"one audio.mpg", 2.5, "352x480", "30000/1001", 1, false, {}}, 352, 480, 30000, 1001, 0},
        {{"two audio.mpg", 2.5, "352x240", "24000/1001", 2, false, {}}, 352, 240, 24000, 1001, 0},
        {{"silent.mkv", 2.5, "320x240", "25", 0, false, {}}, 320, 240, 25, 1, 0},
        {{"films.mkv", 2.5, "352x240", "30000/1001", 2, true, {"eng", "jpn"}}, 352, 240, 30000, 1001, 1},
        {{"clip.mp4", 2.5, "640x480", "30000/1001", 1, true, {"jpn"}}, 640, 480, 30000, 1001, 1},
        {{"silent.mp4", 1.5, "352x240", "24", 0, false, {}}, 352, 240, 24, 1, 0},
        {{"old.avi", 2.5, "352x240", "25", 1, false, {}}, 352, 240, 25, 1, 0},
        {{"two audio.avi", 2.5, "352x240", "25", 2, false, {}}, 352, 240, 25, 1, 0},
    };
    return videos;
}

void MakeStandardVideos(const std::filesystem::path& folder)
{
    for (const StandardVideo& video : StandardVideos())
        MakeVideo(folder, video.recipe);
}

const std::filesystem::path& StandardVideoFolder()
{
    // The environment is read once; an unset or empty value gives an empty path and falls through
    // to a made folder.
    static const std::filesystem::path given = [] {
        const char* folder = std::getenv("ZORBEX_TEST_VIDEOS");
        return folder != nullptr ? std::filesystem::path(folder) : std::filesystem::path();
    }();
    if (!given.empty())
        return given;
    static TemporaryFolder made;
    // The comma expression runs MakeStandardVideos once, on the first call; `made` removes the
    // folder when the program ends.
    static const bool filled = (MakeStandardVideos(made.path()), true);
    (void)filled;
    return made.path();
}

// The last argument 0 keeps a ZORBEX_MEDIA_MODULE that is already set.
void UseBuiltMediaModule() { setenv("ZORBEX_MEDIA_MODULE", ZORBEX_MEDIA_MODULE_BUILD_FILE, 0); }

TemporaryFolder::TemporaryFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "zorbex-media-XXXXXX").string();
    // mkdtemp rewrites the trailing XXXXXX in place, so the string's buffer ends up holding the
    // made folder's name.
    if (mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("cannot make a temporary folder");
    path_ = pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    // Errors are ignored so that the destructor never throws.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string ReadBytes(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string.
    return {std::istreambuf_iterator<char>(in), {}};
}

std::filesystem::path WriteBytes(const std::filesystem::path& path, const std::string& bytes)
{
    // Write failures go unreported; the path is returned so a call can be used inline.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

} // namespace zorbex::media::testing
