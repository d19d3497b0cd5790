#include "authoring/disc_builder.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "authoring/child_log.h"
#include "authoring/child_process.h"
#include "authoring/output_files.h"
#include "planning/chapter_plan.h"
#include "planning/video_standard.h"

namespace zorbex::authoring {

namespace {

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

std::string ChapterList(const std::vector<std::int64_t>& starts)
{
    std::string list = "0";
    for (std::int64_t at : starts)
        if (at > 0)
            list += "," + planning::ChapterTimeText(at);
    return list;
}

std::string DvdauthorXml(const std::filesystem::path& destination, const std::vector<AuthoredTitle>& titles)
{
    std::vector<encoding::TitleLayout> layouts;
    for (const AuthoredTitle& title : titles)
        layouts.push_back(title.layout);
    const std::vector<std::vector<std::size_t>> sets = encoding::TitleSetsFor(layouts);
    // Each title's set, its number in the set, and its number on the disc,
    // which dvdauthor gives set after set.
    std::vector<std::size_t> setOf(titles.size()), inSet(titles.size()), onDisc(titles.size());
    std::size_t number = 0;
    for (std::size_t s = 0; s < sets.size(); ++s)
        for (std::size_t k = 0; k < sets[s].size(); ++k) {
            setOf[sets[s][k]] = s;
            inSet[sets[s][k]] = k + 1;
            onDisc[sets[s][k]] = ++number;
        }

    // The titles that the one before plays into from another set, in the
    // plan's order: the VMGM's menu 1 starts the disc, and menu k + 1 jumps
    // to the k-th of them. A menu each keeps each menu's commands to one:
    // dvdauthor takes at most 128 in a PGC, and a disc has up to 99 titles.
    std::vector<std::size_t> entered;
    std::vector<std::size_t> menuOf(titles.size(), 0);
    for (std::size_t i = 1; i < titles.size(); ++i)
        if (setOf[i] != setOf[i - 1]) {
            entered.push_back(onDisc[i]);
            menuOf[i] = entered.size() + 1;
        }
    std::string xml = "<dvdauthor dest=\"" + XmlText(destination.string()) + "\">\n";
    if (entered.empty())
        xml += " <vmgm />\n";
    else {
        // Menu 1 is also what the menu button calls (dvdauthor makes the
        // first menu the title menu): it starts the disc again.
        xml += " <vmgm>\n  <fpc>jump title 1;</fpc>\n  <menus>\n   <pgc>\n    <pre>jump title 1;</pre>\n   </pgc>\n";
        for (std::size_t title : entered)
            xml += "   <pgc>\n    <pre>jump title " + std::to_string(title) + ";</pre>\n   </pgc>\n";
        xml += "  </menus>\n </vmgm>\n";
    }
    const std::string format(planning::kDiscStandard.dvdauthorXmlFormat);
    for (const std::vector<std::size_t>& set : sets) {
        const encoding::TitleLayout& layout = titles[set.front()].layout;
        xml += " <titleset>\n  <titles>\n   <video format=\"" + format + "\" aspect=\"" + XmlText(layout.aspect) + "\"" +
               (layout.aspect == "16:9" ? " widescreen=\"nopanscan\"" : "") + " />\n";
        std::optional<std::size_t> chosen;
        for (std::size_t a = 0; a < layout.audio.size(); ++a) {
            const encoding::AudioStreamLayout& audio = layout.audio[a];
            xml += "   <audio format=\"ac3\" channels=\"" + std::to_string(audio.channels) + "\"";
            if (audio.language)
                xml += " lang=\"" + XmlText(*audio.language) + "\"";
            xml += " />\n";
            if (audio.isDefault && !chosen)
                chosen = a;
        }
        for (std::size_t i : set) {
            xml += "   <pgc>\n";
            // A player starts a title on its first audio stream.
            if (chosen && *chosen > 0)
                xml += "    <pre>audio = " + std::to_string(*chosen) + ";</pre>\n";
            xml += "    <vob file=\"" + XmlText(titles[i].stream.string()) + "\" chapters=\"" +
                   ChapterList(titles[i].chapters) + "\" />\n    <post>";
            if (i + 1 == titles.size())
                xml += "exit;";
            else if (setOf[i + 1] == setOf[i])
                xml += "jump title " + std::to_string(inSet[i + 1]) + ";";
            else
                xml += "call vmgm menu " + std::to_string(menuOf[i + 1]) + ";";
            xml += "</post>\n   </pgc>\n";
        }
        xml += "  </titles>\n </titleset>\n";
    }
    return xml + "</dvdauthor>\n";
}

namespace {

// The base letters of U+00C0 to U+017F; "_" for the two signs among them.
constexpr const char* kLatinBase[] = {
    // U+00C0: À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "_", "O", "U", "U", "U", "U", "Y", "TH", "SS",
    // U+00E0: the small letters of the above, ÷ and ÿ
    "A", "A", "A", "A", "A", "A", "AE", "C", "E", "E", "E", "E", "I", "I", "I", "I",
    "D", "N", "O", "O", "O", "O", "O", "_", "O", "U", "U", "U", "U", "Y", "TH", "Y",
    // U+0100: Latin Extended-A, capital and small in turn
    "A", "A", "A", "A", "A", "A", "C", "C", "C", "C", "C", "C", "C", "C", "D", "D",
    "D", "D", "E", "E", "E", "E", "E", "E", "E", "E", "E", "E", "G", "G", "G", "G",
    "G", "G", "G", "G", "H", "H", "H", "H", "I", "I", "I", "I", "I", "I", "I", "I",
    "I", "I", "IJ", "IJ", "J", "J", "K", "K", "K", "L", "L", "L", "L", "L", "L", "L",
    "L", "L", "L", "N", "N", "N", "N", "N", "N", "N", "N", "N", "O", "O", "O", "O",
    "O", "O", "OE", "OE", "R", "R", "R", "R", "R", "R", "S", "S", "S", "S", "S", "S",
    "S", "S", "T", "T", "T", "T", "T", "T", "U", "U", "U", "U", "U", "U", "U", "U",
    "U", "U", "U", "U", "W", "W", "Y", "Y", "Y", "Z", "Z", "Z", "Z", "Z", "Z", "S",
};
static_assert(std::size(kLatinBase) == 0x180 - 0xC0);

// The next character of `text` at `at`, moving past it; a byte that starts
// no well-formed UTF-8 character is taken alone, as U+FFFD.
char32_t NextCharacter(const std::string& text, std::size_t& at)
{
    const unsigned char lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80)
        return lead;
    const int more = lead >= 0xF0 && lead < 0xF5 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 && lead < 0xE0 ? 1 : -1;
    if (more < 0 || at + static_cast<std::size_t>(more) > text.size())
        return 0xFFFD;
    char32_t c = lead & (0x3F >> more);
    for (int i = 0; i < more; ++i) {
        const unsigned char next = static_cast<unsigned char>(text[at + static_cast<std::size_t>(i)]);
        if ((next & 0xC0) != 0x80)
            return 0xFFFD;
        c = c << 6 | (next & 0x3F);
    }
    at += static_cast<std::size_t>(more);
    return c;
}

constexpr std::size_t kVolumeLetters = 32;

} // namespace

std::string VolumeLetters(const std::string& utf8)
{
    std::string name;
    auto add = [&](const std::string& letters) {
        for (char c : letters)
            if (c != '_' || (!name.empty() && name.back() != '_'))
                name += c;
    };
    for (std::size_t at = 0; at < utf8.size() && name.size() <= kVolumeLetters;) {
        const char32_t c = NextCharacter(utf8, at);
        if (c < 0x80 && std::isalnum(static_cast<int>(c)))
            add(std::string(1, static_cast<char>(std::toupper(static_cast<int>(c)))));
        else if (c >= 0xC0 && c < 0x180)
            add(kLatinBase[c - 0xC0]);
        else if (c >= 0x300 && c < 0x370)
            continue; // a combining accent: its letter came before it
        else
            add("_");
    }
    if (name.size() > kVolumeLetters)
        name.resize(kVolumeLetters);
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

std::string VolumeName(const std::filesystem::path& folder, const std::filesystem::path& firstSource)
{
    // "disc/" and "." name the folder too.
    std::filesystem::path whole = std::filesystem::absolute(folder).lexically_normal();
    if (whole.filename().empty())
        whole = whole.parent_path();
    const std::string fromFolder = VolumeLetters(whole.filename().string());
    static const std::string kWorkFolders[] = {"OUT", "OUTPUT", "DISC", "DVD", "TMP", "TEMP", "BUILD"};
    if (!fromFolder.empty() && std::find(std::begin(kWorkFolders), std::end(kWorkFolders), fromFolder) == std::end(kWorkFolders))
        return fromFolder;
    const std::string fromTitle = VolumeLetters(firstSource.stem().string());
    return fromTitle.empty() ? "DVD_VIDEO" : fromTitle;
}

AuthoringOutcome RunDvdauthor(const std::filesystem::path& folder, const std::filesystem::path& dvdFolder,
                              const std::vector<AuthoredTitle>& titles, const std::filesystem::path& logFolder,
                              const ChildContext& context)
{
    AuthoringOutcome outcome;
    const std::filesystem::path control = folder / "dvdauthor.xml";
    const std::filesystem::path written = folder / "dvdauthor.log";
    const std::filesystem::path log = logFolder / "dvdauthor.log";
    RemoveQuietly(written);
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
    options.logPath = written.string();
    options.timeoutSeconds = kAuthoringTimeout;
    options.workingDirectory = folder.string();
    const ChildOutcome run = RunChild({"dvdauthor", "-x", control.filename().string()}, options);
    // A rename replaces whatever has the log's name, and writes through nothing.
    rename(written.c_str(), log.c_str());
    if (!run.Succeeded()) {
        outcome.problem = ChildFailure("dvdauthor", run, log, logFolder);
        return outcome;
    }
    if (const std::optional<std::string> text = ReadSmallRegularFile(log, 64 * 1024 * 1024)) {
        std::string unexplained;
        int count = 0;
        std::size_t start = 0;
        // dvdauthor says "STAT: Processing NAME..." before it reads each stream.
        std::optional<std::string> reading;
        constexpr std::string_view kProcessing = "STAT: Processing ";
        while (start < text->size()) {
            const std::size_t end = std::min(text->find('\n', start), text->size());
            const std::string line = text->substr(start, end - start);
            start = end + 1;
            if (line.starts_with(kProcessing) && line.ends_with("...")) {
                reading = line.substr(kProcessing.size(), line.size() - kProcessing.size() - 3);
                continue;
            }
            if (line.rfind("WARN:", 0) != 0)
                continue;
            ++outcome.warnings;
            if (ExplainedWarning(line))
                continue;
            if (++count == 1) {
                unexplained = OneLine(line.substr(0, 300));
                outcome.damagedStream = reading;
            }
        }
        if (text->find("ERR:") != std::string::npos) {
            outcome.problem = ChildFailure("dvdauthor", run, log, logFolder);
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
                                          const std::filesystem::path& image, const std::string& volume,
                                          const std::filesystem::path& logFolder, const ChildContext& context)
{
    const std::filesystem::path written = folder / "genisoimage.log";
    const std::filesystem::path log = logFolder / "genisoimage.log";
    RemoveQuietly(written);
    ChildOptions options;
    options.logPath = written.string();
    options.timeoutSeconds = kAuthoringTimeout;
    options.context = context;
    const ChildOutcome run = RunChild({"genisoimage", "-quiet", "-dvd-video", "-V", volume, "-o",
                                       image.string(), dvdFolder.string()},
                                      options);
    rename(written.c_str(), log.c_str());
    if (run.Succeeded())
        return std::nullopt;
    return ChildFailure("genisoimage", run, log, logFolder);
}

} // namespace zorbex::authoring
