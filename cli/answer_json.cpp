/*
 * Turns the command line's estimate, fit and plan answers into one line of JSON each. Every public
 * answer passes a lambda to ObjectLine, which opens an object on a JsonWriter over a fresh string,
 * lets the lambda add members, closes the object and appends a line end. Shared helpers write a
 * recalculation, a file's readout, the disc and reserve, the video ceiling and a title's encoder
 * commands and layout. Members come out in the order the Write calls run, so moving a call
 * reorders the output. The two Append functions write into the caller's string instead.
 */
#include "cli/answer_json.h"

#include "cli/display_names.h"
#include "cli/json_writer.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

// Writes the write-backs as {"control","text"} objects in the order the recalculation made them.
// An empty vector still gives "writeBacks":[], so callers decide whether the key appears at all.
void WriteWriteBacks(JsonWriter& json, const std::vector<WriteBack>& writeBacks)
{
    json.Key("writeBacks").BeginArray();
    for (const WriteBack& writeBack : writeBacks)
        json.BeginObject().Key("control").String(ControlName(writeBack.control)).Key("text").String(writeBack.text).EndObject();
    json.EndArray();
}

void WriteRecalculation(JsonWriter& json, const Recalculation& recalculation)
{
    // The failure branch covers a missing result as well as an error. With no error text,
    // ErrorBoxText is given an empty string. Write-backs follow the error only when there are any,
    // the order the batch format states.
    if (recalculation.error || !recalculation.result) {
        json.Key("error").String(ErrorBoxText(recalculation.error.value_or(std::string())));
        if (!recalculation.writeBacks.empty())
            WriteWriteBacks(json, recalculation.writeBacks);
        return;
    }
    const EstimateResult& result = *recalculation.result;
    // On success the write-backs always come first, even as an empty array, and come before the
    // colours and sizes.
    WriteWriteBacks(json, recalculation.writeBacks);
    // E1Color and E2 appear only when the result carries them, so their keys are absent rather
    // than null.
    if (result.maxBitRateColor)
        json.Key("E1Color").String(ColorName(*result.maxBitRateColor));
    if (result.minBitRateText)
        json.Key("E2").String(*result.minBitRateText);
    json.Key("E8Color").String(ColorName(result.vobColor));
    json.Key("E7").String(result.mpgText);
    json.Key("E8").String(result.vobText);
}

void WriteTracks(JsonWriter& json, const std::vector<media::TrackInfo>& tracks)
{
    json.BeginArray();
    for (const media::TrackInfo& track : tracks) {
        json.BeginObject().Key("codec").String(track.codec);
        // Optional is handed a lambda that writes the value when one is present, so the string and
        // number cases share one call.
        json.Key("language").Optional(track.language, [](JsonWriter& j, const std::string& l) { j.String(l); });
        json.Key("bitRate").Optional(track.bitRate, [](JsonWriter& j, std::int64_t rate) { j.Number(rate); });
        json.Key("channels");
        // A channel count of zero or less is written as null, not as the number.
        if (track.channels > 0)
            json.Number(track.channels);
        else
            json.Null();
        json.Key("default").Bool(track.isDefault);
        json.EndObject();
    }
    json.EndArray();
}

// "key":{"file":...,"durationMicroseconds":...,...}: what was read from a
// file; nothing when no file was read.
// Where a title's chapters start and came from: "source" is marks, every,
// by hand or off.
void WriteChapters(JsonWriter& json, const ChapterPlan& plan)
{
    json.Key("chapters").BeginObject();
    json.Key("source").String(ChapterSourceName(plan.source));
    json.Key("note").String(plan.Note());
    // The merge count is widened to std::int64_t for Number.
    json.Key("merged").Number(static_cast<std::int64_t>(plan.merged));
    json.Key("list").BeginArray();
    for (const media::Chapter& chapter : plan.chapters) {
        json.BeginObject();
        // Each start is given twice: as ChapterTimeText's text for people and as raw microseconds
        // for programs.
        json.Key("start").String(ChapterTimeText(chapter.startMicroseconds));
        json.Key("microseconds").Number(chapter.startMicroseconds);
        json.Key("name").String(chapter.name);
        json.EndObject();
    }
    json.EndArray().EndObject();
}

void WriteMedia(JsonWriter& json, std::string_view key, const std::optional<media::MediaInfo>& file)
{
    // With no file the key is left out entirely; nothing is written, not even null.
    if (!file)
        return;
    const media::MediaInfo& info = *file;
    json.Key(key);
    // "minutes" and "seconds" are the whole running time from RoundUpToWholeSeconds, next to the
    // exact microseconds.
    const media::WholeRunningTime time = media::RoundUpToWholeSeconds(info.durationMicroseconds);
    json.BeginObject().Key("file").Bytes(info.path.string());
    json.Key("durationMicroseconds").Number(info.durationMicroseconds);
    json.Key("minutes").Number(time.minutes).Key("seconds").Number(time.seconds);
    json.Key("container").String(info.container).Key("videoCodec").String(info.videoCodec);
    json.Key("width").Number(info.width).Key("height").Number(info.height);
    // The frame rate is kept as a fraction string, for example "30000/1001", rather than a rounded
    // decimal.
    json.Key("frameRate").String(std::to_string(info.frameRate.numerator) + "/" +
                                 std::to_string(info.frameRate.denominator));
    // How the picture is shown: its pixels' shape (null when not stated),
    // the display matrix's clockwise turn, its fields (null when not stated).
    json.Key("sampleAspect");
    // Both parts must be positive, so an unstated 0:1 or 1:0 becomes null; 16:15 is written
    // "16:15".
    if (info.sampleAspect.numerator > 0 && info.sampleAspect.denominator > 0)
        json.String(std::to_string(info.sampleAspect.numerator) + ":" + std::to_string(info.sampleAspect.denominator));
    else
        json.Null();
    json.Key("rotation").Number(info.rotation);
    json.Key("fieldOrder");
    // Each FieldOrder value writes exactly one value after the key; Unknown writes null.
    switch (info.fieldOrder) {
    case media::FieldOrder::Progressive: json.String("progressive"); break;
    case media::FieldOrder::TopFirst: json.String("top first"); break;
    case media::FieldOrder::BottomFirst: json.String("bottom first"); break;
    case media::FieldOrder::Unknown: json.Null(); break;
    }
    json.Key("fieldOrderMeasured").Bool(info.fieldOrderMeasured);
    json.Key("audio");
    WriteTracks(json, info.audio);
    json.Key("subtitles");
    WriteTracks(json, info.subtitles);
    json.EndObject();
}

// The title's commands as an array of word arrays: the output folder's mkdir,
// then ffmpeg.
void WriteEncode(JsonWriter& json, const TitleEncode& encode)
{
    json.Key("encoderArgs").BeginArray();
    // Two commands in a fixed order, each written as an array of words: the folder's creation,
    // then the encoder's command for the title's output path.
    for (const auto& command : {MakeOutputFolderCommand(encode.settings.outputFolder),
                                encode.encoder->Command(encode.settings, EncodeOutputPath(encode.settings))}) {
        json.BeginArray();
        for (const std::string& word : command)
            json.Bytes(word);
        json.EndArray();
    }
    json.EndArray();
    // The same decisions as the readable answer's notes, and what the title
    // set of the disc must state for the title.
    const PictureHandling picture =
        PictureHandlingOf(encode.settings);
    const TitleLayout layout = TitleLayoutOf(encode.settings);
    json.Key("aspect").String(layout.aspect);
    json.Key("frames").String(picture.frameRateNote).Key("picture").String(picture.pictureNote);
    json.Key("audio").Bytes(AudioNote(encode.settings));
    json.Key("leftOut").BeginArray();
    for (const std::string& note : LeftOutNotes(encode.settings))
        json.String(note);
    json.EndArray();
    json.Key("audioStreams").BeginArray();
    for (const AudioStreamLayout& stream : layout.audio) {
        json.BeginObject().Key("channels").Number(stream.channels);
        json.Key("language").Optional(stream.language, [](JsonWriter& j, const std::string& l) { j.String(l); });
        json.Key("default").Bool(stream.isDefault).EndObject();
    }
    json.EndArray();
}

void WriteDisc(JsonWriter& json, const std::optional<DiscAnswer>& answer, FitLimit limit)
{
    if (!answer)
        return;
    // The disc object appears only when the answer names a disc; reserve and limit are written
    // whenever there is a disc answer.
    if (const auto& disc = answer->disc) {
        json.Key("disc").BeginObject().Key("name").String(disc->name).Key("bytes").Number(disc->Bytes());
        json.Key("megabytes").String(disc->MegabytesText()).EndObject();
    }
    json.Key("reserve").String(FitLimitText(answer->reserve)).Key("limit").String(FitLimitText(limit));
}

void WriteCeiling(JsonWriter& json, std::optional<std::int32_t> bitRate, bool ceilingHeld)
{
    // The ceiling appears only when it held and a bit rate was found.
    if (ceilingHeld && bitRate)
        json.Key("videoCeiling").Number(*bitRate);
}

// One answer: an object whose members `write` adds, and a line end.
template <class Write>
std::string ObjectLine(Write write)
{
    // The writer appends into out, which starts empty, so the returned line holds just this
    // object.
    std::string out;
    JsonWriter json(out);
    json.BeginObject();
    write(json);
    json.EndObject();
    return out + "\n";
}

} // namespace

std::string AnswerJson(const EstimateAnswer& answer)
{
    return ObjectLine([&](JsonWriter& json) {
        WriteMedia(json, "input", answer.input);
        if (answer.frameSizeNote)
            json.Key("frameSizeChosen").Bytes(*answer.frameSizeNote);
        WriteRecalculation(json, answer.recalculation);
    });
}

std::string AnswerJson(const FitAnswer& answer)
{
    return ObjectLine([&](JsonWriter& json) {
        WriteDisc(json, answer.disc, answer.limit);
        WriteCeiling(json, answer.bitRate, answer.ceilingHeld);
        WriteMedia(json, "input", answer.input);
        if (answer.frameSizeNote)
            json.Key("frameSizeChosen").Bytes(*answer.frameSizeNote);
        // "fit" holds the bit rate or null, and the members after it differ by which.
        json.Key("fit");
        if (answer.bitRate) {
            json.Number(*answer.bitRate);
            if (answer.encode)
                WriteEncode(json, *answer.encode);
            // The encode's commands come before the recalculation, so "encoderArgs" precedes
            // "writeBacks" and the sizes.
            WriteRecalculation(json, answer.recalculation);
        } else {
            // The adjustments of the other fields hold whatever the bit rate.
            json.Null();
            WriteWriteBacks(json, answer.recalculation.writeBacks);
        }
    });
}

std::string AnswerJson(const PlanAnswer& answer)
{
    return ObjectLine([&](JsonWriter& json) {
        WriteDisc(json, answer.disc, answer.limit);
        // Hidden files and --author outputs share one "skipped" array, hidden files first; the key
        // is left out when both lists are empty.
        if (!answer.skipped.empty() || !answer.authorOutputs.empty()) {
            json.Key("skipped").BeginArray();
            for (const auto& path : answer.skipped)
                json.Bytes(path.string());
            for (const auto& path : answer.authorOutputs)
                json.Bytes(path.string());
            json.EndArray();
        }
        WriteCeiling(json, answer.bitRate, answer.ceilingHeld);
        json.Key("fit").Optional(answer.bitRate, [](JsonWriter& j, std::int32_t rate) { j.Number(rate); });
        json.Key("titles").BeginArray();
        for (std::size_t i = 0; i < answer.titles.size(); ++i) {
            const PlanTitleAnswer& title = answer.titles[i];
            json.BeginObject().Key("line");
            if (title.line > 0)
                json.Number(title.line);
            else
                json.Null();
            WriteMedia(json, "file", title.media);
            if (title.frameSizeNote)
                json.Key("frameSizeChosen").Bytes(*title.frameSizeNote);
            // Only a file is encoded, and a title with chapters is one.
            if (title.media)
                WriteChapters(json, title.chapters);
            // Encodes pair with titles by position; a title beyond the end of encodes gets no
            // commands.
            if (i < answer.encodes.size())
                WriteEncode(json, answer.encodes[i]);
            // With no fit, as with --fit, only the adjustments of the other
            // fields, which hold whatever the bit rate.
            if (answer.bitRate)
                WriteRecalculation(json, title.recalculation);
            else
                WriteWriteBacks(json, title.recalculation.writeBacks);
            json.EndObject();
        }
        json.EndArray();
        // Totals are kept as integer hundredths and formatted with a full stop: 437512 becomes
        // 4375.12 MB.
        if (answer.bitRate) {
            json.Key("totalMPG").String(FormatResultNumber(static_cast<double>(answer.totalMpgHundredths) / 100.0,
                                                           kJsonDecimalSeparator));
            json.Key("totalVOB").String(FormatResultNumber(static_cast<double>(answer.totalVobHundredths) / 100.0,
                                                           kJsonDecimalSeparator));
        }
    });
}

std::string FailureJson(std::string_view message)
{
    // The message goes through String as a single member, with no other members.
    return ObjectLine([&](JsonWriter& json) { json.Key("error").String(message); });
}

void AppendRecalculationLine(std::string& out, const Recalculation& recalculation)
{
    // Appends to out without clearing it, so a batch builds one line per request in a single
    // string.
    JsonWriter json(out);
    json.BeginObject();
    WriteRecalculation(json, recalculation);
    json.EndObject();
    out += '\n';
}

void AppendInvalidLine(std::string& out, std::string_view problem)
{
    // A temporary writer is enough: it only appends to out, and the line end is added after it.
    JsonWriter(out).BeginObject().Key("invalid").String(problem).EndObject();
    out += '\n';
}

} // namespace zorbex::cli
