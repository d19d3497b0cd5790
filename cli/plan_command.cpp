#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <iterator>

#include "cli/batch_output.h"
#include "cli/commands.h"
#include "cli/exit_status.h"
#include "cli/fit_search.h"
#include "cli/json_text.h"
#include "cli/option_errors.h"
#include "cli/plan_file.h"
#include "cli/plan_report.h"
#include "cli/readable_report.h"
#include "estimator/conversions.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

// The whole file, or the reason it cannot be read. Plain POSIX calls, so that
// a directory or a failing read is reported as such instead of as an empty plan.
std::optional<std::string> ReadWholeFile(const std::string& path, std::string& problem)
{
    auto fail = [&](int error) {
        problem = "cannot read plan file " + path + ": " + std::strerror(error);
        return std::nullopt;
    };
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return fail(errno);
    std::string content;
    char buffer[65536];
    while (true) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            close(fd);
            return fail(error);
        }
        if (n == 0)
            break;
        content.append(buffer, static_cast<std::size_t>(n));
    }
    close(fd);
    return content;
}

void WritePlanJson(std::optional<std::int32_t> bitRate, const std::vector<PlanTitle>& titles,
                   const std::vector<Recalculation>& recalculations, std::int64_t totalMpg, std::int64_t totalVob,
                   std::ostream& out)
{
    std::string line = "{\"fit\":";
    line += bitRate ? std::to_string(*bitRate) : std::string("null");
    line += ",\"titles\":[";
    for (std::size_t i = 0; i < titles.size(); ++i) {
        if (i > 0)
            line += ',';
        line += "{\"line\":" + std::to_string(titles[i].line) + ",";
        // With no fit, as with --fit, only the adjustments of the other fields,
        // which hold whatever the bit rate.
        if (bitRate)
            AppendRecalculationMembers(line, recalculations[i]);
        else
            AppendWriteBacksMember(line, recalculations[i].writeBacks);
        line += '}';
    }
    if (!bitRate) {
        line += "]}\n";
        out << line;
        return;
    }
    line += "],\"totalMPG\":";
    AppendJsonString(line, WithFullStop(HundredthsText(totalMpg)));
    line += ",\"totalVOB\":";
    AppendJsonString(line, WithFullStop(HundredthsText(totalVob)));
    line += "}\n";
    out << line;
}

} // namespace

int RunPlan(const CommandLine& commandLine, std::istream& in, std::ostream& out, std::ostream& err)
{
    const bool json = commandLine.json;
    const bool fromInput = *commandLine.planPath == kPlanFromStandardInput;
    // Messages name the plan by its path, or as standard input.
    const std::string path = fromInput ? std::string("standard input") : *commandLine.planPath;
    // --clip and --error hold for every title: a value of theirs that does not
    // convert is the command line's, not a title's, and comes first.
    for (InputControl control : {InputControl::E6, InputControl::E9}) {
        const std::string& text =
            control == InputControl::E6 ? commandLine.inputs.texts.clipLines : commandLine.inputs.texts.errorPercent;
        try {
            ParseFieldInteger(text);
        } catch (const ConversionError& error) {
            const std::string boxText = ErrorBoxText(error.Message());
            return ReportFailure(json, json ? boxText : OptionExpectation(control) + ": " + boxText, out, err);
        }
    }

    std::string problem;
    const std::optional<std::string> content =
        fromInput ? std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())
                  : ReadWholeFile(path, problem);
    if (!content)
        return ReportFailure(json, problem, out, err);
    PlanParse plan = ParsePlan(*content);
    if (plan.problem)
        return ReportFailure(json, path + ": " + *plan.problem, out, err);

    // titles[i] is the window state of plan.titles[i].
    std::vector<OpenBitRateTitle> titles;
    for (const PlanTitle& title : plan.titles) {
        try {
            titles.emplace_back(TitleInputs(title, commandLine.inputs));
        } catch (const EstimatorError& error) {
            return ReportFailure(json, path + ": " + PlanPlace(title) + ": " + ErrorBoxText(error.Message()), out, err);
        }
    }

    std::optional<std::int32_t> bitRate;
    try {
        bitRate = FindHighestFittingBitRate(titles, *commandLine.fit);
    } catch (const EstimatorError& error) {
        // No bit rate computes, so the lowest does not either: the first title
        // that fails there is the one to mend.
        for (std::size_t i = 0; i < titles.size(); ++i) {
            try {
                titles[i].VobHundredths(kLowestBitRate);
            } catch (const EstimatorError& titleError) {
                return ReportFailure(json, path + ": " + PlanPlace(plan.titles[i]) + ": " +
                                               ErrorBoxText(titleError.Message()),
                                     out, err);
            }
        }
        return ReportFailure(json, path + ": " + ErrorBoxText(error.Message()), out, err);
    }

    if (!bitRate) {
        std::optional<std::int64_t> totalAtLowest;
        try {
            std::int64_t total = 0;
            for (const OpenBitRateTitle& title : titles)
                total += title.VobHundredths(kLowestBitRate);
            totalAtLowest = total;
        } catch (const EstimatorError&) {
            // Some title fails at 1 kbit/s; the report then gives no total.
        }
        if (json) {
            std::vector<Recalculation> atLowest;
            for (const OpenBitRateTitle& title : titles)
                atLowest.push_back(title.RecalculateAt(kLowestBitRate));
            WritePlanJson(std::nullopt, plan.titles, atLowest, 0, 0, out);
        }
        else
            out << NoPlanFitReport(*commandLine.fit, totalAtLowest);
        return kExitSuccess;
    }

    std::vector<Recalculation> recalculations;
    std::int64_t totalMpg = 0;
    std::int64_t totalVob = 0;
    for (const OpenBitRateTitle& title : titles) {
        recalculations.push_back(title.RecalculateAt(*bitRate));
        const OpenBitRateTitle::Sizes sizes = title.SizesAt(*bitRate);
        totalMpg += sizes.mpgHundredths;
        totalVob += sizes.vobHundredths;
    }
    if (json) {
        WritePlanJson(bitRate, plan.titles, recalculations, totalMpg, totalVob, out);
        return kExitSuccess;
    }
    std::vector<PlanRow> rows;
    for (std::size_t i = 0; i < titles.size(); ++i)
        rows.push_back({plan.titles[i].line, &titles[i].ClampedRequest(), &recalculations[i]});
    out << PlanReport(*commandLine.fit, *bitRate, rows, totalMpg, totalVob);
    return kExitSuccess;
}

} // namespace zorbex::cli
