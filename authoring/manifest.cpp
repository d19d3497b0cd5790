#include "authoring/manifest.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <nlohmann/json.hpp>

#include "authoring/output_files.h"

namespace zorbex::authoring {

namespace {

constexpr std::size_t kManifestLimit = 4 * 1024 * 1024;

nlohmann::json ToJson(const FinishedTitle& title)
{
    nlohmann::json tries = nlohmann::json::array();
    for (const EncodeTry& attempt : title.tries)
        tries.push_back({{"bitRate", attempt.bitRate}, {"bytes", attempt.bytes}});
    return {{"input", title.input},
            {"inputSize", title.inputSize},
            {"inputModifiedNanoseconds", title.inputModifiedNanoseconds},
            // A list of command lines, as manifests of two-pass encodes held
            // them, so that the manifests of earlier versions are still read.
            {"requested", nlohmann::json::array({title.requested})},
            {"plannedRate", title.plannedRate},
            {"plannedBytes", title.plannedBytes},
            {"tries", tries},
            {"output", title.output},
            {"outputSize", title.outputSize}};
}

FinishedTitle FromJson(const nlohmann::json& entry)
{
    FinishedTitle title;
    title.input = entry.at("input").get<std::string>();
    title.inputSize = entry.at("inputSize").get<std::int64_t>();
    title.inputModifiedNanoseconds = entry.at("inputModifiedNanoseconds").get<std::int64_t>();
    const auto requested = entry.at("requested").get<std::vector<std::vector<std::string>>>();
    if (requested.size() == 1) // anything else is no command of this version: never reused
        title.requested = requested.front();
    title.plannedRate = entry.at("plannedRate").get<std::int32_t>();
    title.plannedBytes = entry.at("plannedBytes").get<std::int64_t>();
    for (const nlohmann::json& attempt : entry.at("tries"))
        title.tries.push_back({attempt.at("bitRate").get<std::int32_t>(), attempt.at("bytes").get<std::int64_t>()});
    title.output = entry.at("output").get<std::string>();
    title.outputSize = entry.at("outputSize").get<std::int64_t>();
    return title;
}

} // namespace

std::vector<FinishedTitle> ReadManifest(const std::filesystem::path& folder)
{
    const std::optional<std::string> text = ReadSmallRegularFile(folder / kManifestName, kManifestLimit);
    if (!text)
        return {};
    try {
        std::vector<FinishedTitle> titles;
        const nlohmann::json manifest = nlohmann::json::parse(*text);
        for (const nlohmann::json& entry : manifest.at("titles"))
            titles.push_back(FromJson(entry));
        return titles;
    } catch (const nlohmann::json::exception&) {
        return {};
    }
}

bool WriteManifest(const std::filesystem::path& folder, const std::vector<FinishedTitle>& titles,
                   std::string& problem)
{
    nlohmann::json entries = nlohmann::json::array();
    for (const FinishedTitle& title : titles)
        entries.push_back(ToJson(title));
    const nlohmann::json manifest = {{"titles", entries}};
    return WriteFileAtomically(folder / kManifestName, manifest.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", problem);
}

std::optional<FileStamp> StampOf(const std::filesystem::path& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;
    return FileStamp{status.st_size,
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 + status.st_mtim.tv_nsec};
}

} // namespace zorbex::authoring
