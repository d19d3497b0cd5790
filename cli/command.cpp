/*
 * Runs the whole command: it parses the command line, then, if an input file was named, probes it
 * to fill the running time and, unless given on the command line, the frame size and audio tracks.
 * It then hands over to exactly one mode, checked in the order batch, plan, fit, estimate.
 * RunCommandOnStandardStreams joins the process's descriptors to buffered streams, giving the
 * input buffer the output buffer. After the command it flushes and turns a write failure, or
 * failing that a read failure, into kExitEstimateError.
 */
#include "cli/command.h"

#include "planning/source_frame_size.h"

#include <unistd.h>

#include <cstring>

#include "cli/batch_runner.h"
#include "cli/commands.h"
#include "cli/fd_streams.h"
#include "planning/audio_tracks.h"
#include "planning/plan_titles.h"
#include "text/visible_text.h"
#include "media/media_module.h"

namespace zorbex::cli {
using namespace zorbex::text;

// With JSON the message goes to `out` as the answer; otherwise it goes to `err`, with its
// invisible characters shown.
int ReportFailure(bool json, std::string_view message, std::ostream& out, std::ostream& err)
{
    if (json)
        out << FailureJson(message);
    else
        err << "zorbex-estimate: " << VisibleText(message) << "\n";
    return kExitEstimateError;
}

int RunCommand(int argc, const char* const* argv, std::istream& in, std::ostream& out, std::ostream& err,
               const PlanAuthor* author)
{
    const CommandLineParse parse = ParseCommandLine(argc, argv, out, err);
    if (!parse.commandLine)
        return parse.exitStatus;
    // A copy, so that what the probe finds can be written into it.
    CommandLine commandLine = *parse.commandLine;
    if (commandLine.inputPath) {
        try {
            commandLine.input = media::ProbeMediaThroughModule(*commandLine.inputPath);
        } catch (const media::MediaError& error) {
            // A probe failure is reported like an estimate failure, in the form --json asks for.
            return ReportFailure(commandLine.json, error.what(), out, err);
        }
        const RunningTimeFields time = RunningTimeFieldsOf(*commandLine.input);
        commandLine.inputs.texts.minutes = time.minutes;
        commandLine.inputs.texts.seconds = time.seconds;
        commandLine.inputs.runningTimeMeasured = true;
        // A size given on the command line wins over the one found in the file.
        if (!commandLine.sizeGiven) {
            commandLine.inputs.selections.frameSize = planning::FrameSizeForSource(*commandLine.input);
            commandLine.frameSizeNote =
                planning::SourceFrameSizeNote(*commandLine.input, commandLine.inputs.selections.frameSize);
        }
        // Without --audio, the file's tracks are counted as they are encoded.
        if (!commandLine.audioGiven)
            if (const auto tracks = planning::SourceAudioTracks(commandLine.input->audio)) {
                commandLine.inputs.texts.audioBitRate = tracks->fieldText;
                commandLine.audioRates = tracks->rates;
            }
    }
    // The batch mode reads all its inputs from its own lines; nothing probed above is passed to
    // it.
    if (commandLine.jsonl)
        return RunBatch(in, out);
    if (!commandLine.planPaths.empty())
        return RunPlan(commandLine, in, out, err, author);
    if (commandLine.fit)
        return RunFit(commandLine, out, err);
    return RunEstimate(commandLine, out, err);
}

int RunCommandOnStandardStreams(int argc, const char* const* argv, const PlanAuthor* author)
{
    FdOutputBuffer outBuffer(STDOUT_FILENO);
    // With unitbuf set below, each write to `err` is flushed at once.
    FdOutputBuffer errBuffer(STDERR_FILENO, 4096);
    // Gets the output buffer so that pending answers can be flushed before the input waits for
    // more.
    FdInputBuffer inBuffer(STDIN_FILENO, &outBuffer);
    std::istream in(&inBuffer);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    err.setf(std::ios::unitbuf);

    int status = RunCommand(argc, argv, in, out, err, author);
    // Flushes first, so that a failure in the last buffered write shows in Error() below.
    out.flush();
    // A write failure is reported in place of a read failure, and either one replaces the
    // command's own status.
    if (outBuffer.Error() != 0) {
        err << "zorbex-estimate: cannot write the answer to standard output: " << std::strerror(outBuffer.Error())
            << "\n";
        status = kExitEstimateError;
    } else if (inBuffer.Error() != 0) {
        err << "zorbex-estimate: cannot read standard input: " << std::strerror(inBuffer.Error()) << "\n";
        status = kExitEstimateError;
    }
    return status;
}

} // namespace zorbex::cli
