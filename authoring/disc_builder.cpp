#include "authoring/disc_builder.h"

#include <cctype>
#include <cstdlib>

#include "authoring/child_log.h"
#include "authoring/child_process.h"
#include "authoring/output_files.h"
#include "planning/video_standard.h"

namespace zorbex::authoring {

namespace {

constexpr std::int64_t kChapterSeconds = 5 * 60;
// dvdauthor and genisoimage copy the streams once; an hour is far more than
// a full disc needs on any disk.
constexpr int kAuthoringTimeout = 3600;

std::string XmlText(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        case '\'': escaped += "&apos;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

// dvdauthor's warnings that an authoring of this program's own encodes
// explains: none yet. Any other warning is an error, since each one seen
// so far (skipped sectors, unaligned packs, missing audio) meant a title
// with damaged or missing parts.
bool ExplainedWarning(const std::string&) { return false; }

} // namespace

std::string ChapterList(std::int64_t seconds)
{
    std::string list = "0";
    for (std::int64_t at = kChapterSeconds; at < seconds; at += kChapterSeconds)
        list += "," + std::to_string(at / 60) + ":00";
    return list;
}

std::string DvdauthorXml(const std::filesystem::path& destination, const std::vector<AuthoredTitle>& titles)
{
    std::string xml = "<dvdauthor dest=\"" + XmlText(destination.string()) + "\">\n <vmgm />\n <titleset>\n  <titles>\n"
                      "   <video format=\"" + std::string(planning::kDiscStandard.dvdauthorXmlFormat) + "\" />\n";
    for (std::size_t i = 0; i < titles.size(); ++i) {
        xml += "   <pgc>\n    <vob file=\"" + XmlText(titles[i].stream.string()) + "\" chapters=\"" +
               ChapterList(titles[i].seconds) + "\" />\n";
        if (i + 1 < titles.size())
            xml += "    <post>jump title " + std::to_string(i + 2) + ";</post>\n";
        xml += "   </pgc>\n";
    }
    return xml + "  </titles>\n </titleset>\n</dvdauthor>\n";
}

std::string VolumeName(const std::filesystem::path& folder)
{
    std::string name;
    for (char c : std::filesystem::absolute(folder).lexically_normal().filename().string()) {
        if (name.size() == 32)
            break;
        const unsigned char u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 0x80)
            name += static_cast<char>(std::toupper(u));
        else if (c == '_' || c == '-' || c == ' ' || c == '.')
            name += '_';
    }
    return name.find_first_not_of('_') == std::string::npos ? "DVD_VIDEO" : name;
}

AuthoringOutcome RunDvdauthor(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                              const std::vector<AuthoredTitle>& titles, const ChildContext& context)
{
    AuthoringOutcome outcome;
    const std::filesystem::path control = folder / "dvdauthor.xml";
    const std::filesystem::path log = folder / "dvdauthor.log";
    RemoveQuietly(log);
    // dvdauthor runs in the folder and reads names relative to it: XML turns
    // a line break or a tab of an attribute into a space, and holds no other
    // control character at all, while a folder's name may hold any of them.
    if (!WriteFileAtomically(control, DvdauthorXml(dvdFolder.filename(), titles), outcome.problem))
        return outcome;
    // Without menus dvdauthor takes the menus' video format from the environment.
    ChildOptions options;
    options.context = context;
    options.context.environment =
        WithVariable(context.environment, "VIDEO_FORMAT", planning::kDiscStandard.dvdauthorEnvFormat);
    options.logPath = log.string();
    options.timeoutSeconds = kAuthoringTimeout;
    options.workingDirectory = folder.string();
    const ChildOutcome run = RunChild({"dvdauthor", "-x", control.filename().string()}, options);
    if (!run.Succeeded()) {
        outcome.problem = ChildFailure("dvdauthor", run, log, folder);
        return outcome;
    }
    if (const std::optional<std::string> text = ReadSmallRegularFile(log, 64 * 1024 * 1024)) {
        std::string unexplained;
        int count = 0;
        std::size_t start = 0;
        while (start < text->size()) {
            const std::size_t end = std::min(text->find('\n', start), text->size());
            const std::string line = text->substr(start, end - start);
            start = end + 1;
            if (line.rfind("WARN:", 0) != 0)
                continue;
            ++outcome.warnings;
            if (ExplainedWarning(line))
                continue;
            if (++count == 1)
                unexplained = OneLine(line.substr(0, 300));
        }
        if (text->find("ERR:") != std::string::npos) {
            outcome.problem = ChildFailure("dvdauthor", run, log, folder);
            return outcome;
        }
        if (count > 0) {
            outcome.problem = "dvdauthor gave " + std::to_string(count) + " warning(s), which mean a damaged title: " +
                              unexplained + " (its log: " + log.string() + ")";
            return outcome;
        }
    }
    outcome.ok = true;
    return outcome;
}

std::optional<std::string> RunGenisoimage(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                                          const std::filesystem::path& image, const ChildContext& context)
{
    const std::filesystem::path log = folder / "genisoimage.log";
    RemoveQuietly(log);
    ChildOptions options;
    options.logPath = log.string();
    options.timeoutSeconds = kAuthoringTimeout;
    options.context = context;
    const ChildOutcome run = RunChild({"genisoimage", "-quiet", "-dvd-video", "-V", VolumeName(folder), "-o",
                                       image.string(), dvdFolder.string()},
                                      options);
    if (run.Succeeded())
        return std::nullopt;
    return ChildFailure("genisoimage", run, log, folder);
}

} // namespace zorbex::authoring
