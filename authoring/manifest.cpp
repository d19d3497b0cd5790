/*
 * Converts the output folder's manifest between FinishedTitle records and JSON, and reads and
 * writes it as a file. ReadManifest first passes the text to planning::MadeNamesOfManifest, which
 * supplies the list of made names and the older flag. It then parses the same text again to
 * recover the titles one entry at a time, so a malformed entry loses only itself. WriteManifest
 * serialises the made names and every title with ToJson and hands the text to WriteFileAtomically.
 * FromJson reads back each field ToJson writes, except the chapter start text.
 */
#include "authoring/manifest.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "authoring/output_files.h"
#include "planning/chapter_plan.h"

namespace zorbex::authoring {

namespace {

// Keys here and in FromJson must match: a key that FromJson reads with at() and does not find
// makes the whole entry throw, and ReadManifest then skips it.
nlohmann::json ToJson(const FinishedTitle& title)
{
    nlohmann::json tries = nlohmann::json::array();
    for (const EncodeTry& attempt : title.tries)
        tries.push_back({{"bitRate", attempt.bitRate}, {"bytes", attempt.bytes}});
    nlohmann::json chapters = nlohmann::json::array();
    for (const media::Chapter& chapter : title.chapters)
        chapters.push_back({{"start", planning::ChapterTimeText(chapter.startMicroseconds)},
                            {"microseconds", chapter.startMicroseconds},
                            {"name", chapter.name}});
    return {{"input", title.input},
            {"inputSize", title.source.size},
            {"inputModifiedNanoseconds", title.source.modifiedNanoseconds},
            {"inputInode", title.source.inode},
            {"inputHeadTailHash", title.source.headTailHash},
            {"inputHash", title.inputHash},
            // A list of command lines, as manifests of two-pass encodes held
            // them, so that the manifests of earlier versions are still read.
            {"requested", nlohmann::json::array({title.requested})},
            {"plannedRate", title.plannedRate},
            {"plannedBytes", title.plannedBytes},
            {"tries", tries},
            {"output", title.output},
            {"outputSize", title.outputSize},
            {"outputHash", title.outputHash},
            {"chapters", chapters}};
}

// Throws nlohmann::json::exception when a required key is missing or has the wrong type, and
// ReadManifest catches it per entry; only inputHash and chapters fall back to defaults.
FinishedTitle FromJson(const nlohmann::json& entry)
{
    FinishedTitle title;
    title.input = entry.at("input").get<std::string>();
    title.source.size = entry.at("inputSize").get<std::int64_t>();
    title.source.modifiedNanoseconds = entry.at("inputModifiedNanoseconds").get<std::int64_t>();
    title.source.inode = entry.at("inputInode").get<std::uint64_t>();
    title.source.headTailHash = entry.at("inputHeadTailHash").get<std::string>();
    // Absent in earlier versions' manifests: left empty, which no hash matches.
    title.inputHash = entry.value("inputHash", std::string());
    // With zero or several command lines in the list, title.requested stays empty.
    const auto requested = entry.at("requested").get<std::vector<std::vector<std::string>>>();
    if (requested.size() == 1) // anything else is no command of this version: never reused
        title.requested = requested.front();
    title.plannedRate = entry.at("plannedRate").get<std::int32_t>();
    title.plannedBytes = entry.at("plannedBytes").get<std::int64_t>();
    for (const nlohmann::json& attempt : entry.at("tries"))
        title.tries.push_back({attempt.at("bitRate").get<std::int32_t>(), attempt.at("bytes").get<std::int64_t>()});
    title.output = entry.at("output").get<std::string>();
    title.outputSize = entry.at("outputSize").get<std::int64_t>();
    title.outputHash = entry.at("outputHash").get<std::string>();
    // Absent in earlier versions' manifests.
    for (const nlohmann::json& chapter : entry.value("chapters", nlohmann::json::array()))
        title.chapters.push_back({chapter.at("microseconds").get<std::int64_t>(), chapter.at("name").get<std::string>()});
    return title;
}

} // namespace

// Linear, exact and case-sensitive comparison against each made name.
bool Manifest::Made(const std::string& name) const
{
    return std::find(made.begin(), made.end(), name) != made.end();
}

Manifest ReadManifest(const std::filesystem::path& folder)
{
    Manifest foreign;
    foreign.foreign = true;
    std::error_code error;
    // symlink_status does not follow a link, so a dangling link at the manifest's name counts as
    // present; the O_NOFOLLOW read below then fails and the result is foreign, not missing.
    if (!std::filesystem::exists(std::filesystem::symlink_status(folder / kManifestName, error)))
        return {};
    // Gives nothing for a file over the limit, a non-regular file or one that cannot be opened,
    // and each of these ends as a foreign manifest.
    const std::optional<std::string> text = ReadSmallRegularFile(folder / kManifestName, planning::kAuthorManifestLimit);
    // The names made, as a plan's folder listing reads them: an entry of an
    // older version made its output, though it cannot be reused.
    std::optional<planning::MadeNames> made = text ? planning::MadeNamesOfManifest(*text) : std::nullopt;
    if (!made)
        return foreign;
    Manifest manifest;
    manifest.made = std::move(made->names);
    manifest.older = made->older;
    // Parsed a second time, for the titles, after MadeNamesOfManifest has accepted the same text.
    const nlohmann::json json = nlohmann::json::parse(*text);
    // A manifest with no titles array yields no titles but keeps its made names.
    for (const nlohmann::json& entry : json.value("titles", nlohmann::json::array())) {
        try {
            FinishedTitle title = FromJson(entry);
            // An entry whose output planning::PlainName rejects is dropped, so every title kept
            // names an output that passed that check.
            if (planning::PlainName(title.output))
                manifest.titles.push_back(std::move(title));
        } catch (const nlohmann::json::exception&) {
        }
    }
    return manifest;
}

bool WriteManifest(const std::filesystem::path& folder, const Manifest& manifest, std::string& problem,
                   const std::filesystem::path& scratch)
{
    nlohmann::json entries = nlohmann::json::array();
    for (const FinishedTitle& title : manifest.titles)
        entries.push_back(ToJson(title));
    // Only made and titles are stored; the older and foreign flags are not written.
    const nlohmann::json json = {{"made", manifest.made}, {"titles", entries}};
    // Indents by one space, writes non-ASCII as it is, and replaces invalid UTF-8 in a string
    // (such as a file name) with U+FFFD instead of letting dump throw; a final newline ends the
    // file.
    return WriteFileAtomically(folder / kManifestName,
                               json.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n", problem, scratch);
}

} // namespace zorbex::authoring
