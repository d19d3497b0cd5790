#include "authoring/title_rates.h"

#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "authoring/output_files.h"
#include "encoding/size_analysis.h"

namespace zorbex::authoring {
using namespace zorbex::planning;

CommonRates::CommonRates(std::vector<OpenBitRateTitle> titles, std::int64_t budgetBytes)
    : titles_(titles)
    , keeper_(std::move(titles), budgetBytes)
{
}

std::int64_t CommonRates::PlannedBytes(std::size_t index, std::int32_t rate) const
{
    return authoring::PlannedBytes(titles_[index], rate);
}

std::optional<std::vector<std::int32_t>> CommonRates::PlannedRates() const
{
    const std::optional<std::int32_t> rate = keeper_.RateFor(0);
    if (!rate)
        return std::nullopt;
    return std::vector<std::int32_t>(titles_.size(), *rate);
}

AllocatedRates::AllocatedRates(std::vector<AllocationTitle> titles, std::int64_t budgetBytes)
    : titles_(std::move(titles))
    , budget_(budgetBytes)
{
}

std::optional<Allocation> AllocatedRates::AllocationFrom(std::size_t index, std::int64_t space) const
{
    if (index >= titles_.size())
        return std::nullopt;
    return AllocateRates({titles_.begin() + static_cast<std::ptrdiff_t>(index), titles_.end()}, space);
}

std::optional<std::int32_t> AllocatedRates::RateFor(std::size_t index) const
{
    // The last title is planned a percent inside the space left: one pass of
    // rate control lands within a few percent of its average, and what the
    // last title oversteps costs a whole encode more. A title before it is
    // planned at its whole share: what it oversteps or leaves, the titles
    // after it take (a 100-minute feature planned a percent inside came out
    // 1.8 % under that, and the disc 97.8 % full).
    const std::int64_t space = SpaceLeft();
    const std::int64_t margin = index + 1 == titles_.size() ? space / 100 : 0;
    const std::optional<Allocation> allocation = AllocationFrom(index, space - margin);
    if (!allocation)
        return std::nullopt;
    return allocation->titles.front().averageKbits;
}

std::optional<std::vector<std::int32_t>> AllocatedRates::PlannedRates() const
{
    const std::optional<Allocation> allocation = AllocationFrom(0, SpaceLeft());
    if (!allocation)
        return std::nullopt;
    std::vector<std::int32_t> rates;
    for (const AllocatedTitle& title : allocation->titles)
        rates.push_back(title.averageKbits);
    return rates;
}

std::int64_t AllocatedRates::PlannedBytes(std::size_t index, std::int32_t rate) const
{
    const AllocationTitle& title = titles_[index];
    return StreamBytes(rate, title.audioKbits, title.seconds);
}

std::optional<FitKeeper::Correction> AllocatedRates::Judge(std::size_t index, std::int32_t rate,
                                                           std::int64_t realBytes) const
{
    const std::int64_t space = SpaceLeft();
    const bool last = index + 1 == titles_.size();
    if (last) {
        if (realBytes <= space)
            return std::nullopt;
    } else if (const std::optional<Allocation> rest = AllocationFrom(index + 1, space - realBytes);
               rest && rest->quantiser <= kCoarsestQuantiser) {
        // The rest still fit at a quantiser the encoder can reach: they take
        // this title's overshoot between them, every one a little coarser.
        return std::nullopt;
    }
    // The title's space is what the allocation of the space left meant for
    // it; its new average is the one whose size, grown by the overshoot just
    // measured, lands half a percent inside that share.
    std::int64_t share = space;
    if (const std::optional<Allocation> now = AllocationFrom(index, space); now && !last)
        share = now->titles.front().bytes;
    const AllocationTitle& title = titles_[index];
    const double overshoot =
        static_cast<double>(realBytes) / static_cast<double>(std::max<std::int64_t>(1, PlannedBytes(index, rate)));
    const double aim = static_cast<double>(share - share / 200) / overshoot;
    const double perKbit = static_cast<double>(StreamBytes(1000, 0, title.seconds) - StreamBytes(0, 0, title.seconds)) / 1000.0;
    const double fixed = static_cast<double>(StreamBytes(0, title.audioKbits, title.seconds));
    std::int32_t corrected = static_cast<std::int32_t>(std::floor((aim - fixed) / perKbit));
    if (corrected >= rate)
        corrected = rate - std::max(1, rate / 100); // never the same encode again
    return FitKeeper::Correction{corrected >= 1 ? corrected : 0, share};
}

TitleAnalysis AnalyseTitle(const encoding::EncodeSettings& settings, double titleSeconds,
                           const std::filesystem::path& scratch, const ChildContext& context)
{
    TitleAnalysis analysis;
    std::string pattern = (scratch / "zorbex-analysis-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        analysis.problem = "no folder for the analysis in " + scratch.string();
        return analysis;
    }
    const std::filesystem::path folder = pattern;
    const std::vector<encoding::SampleSegment> segments = encoding::SampleSegments(titleSeconds);
    std::vector<std::string> outputs;
    for (int quantiser : encoding::kAnalysisQuantisers)
        outputs.push_back((folder / ("q" + std::to_string(quantiser) + ".m2v")).string());
    ChildOptions options;
    options.logPath = (folder / "ffmpeg.log").string();
    options.context = context;
    const ChildOutcome outcome = RunChild(encoding::AnalysisCommand(settings, segments, outputs), options);
    std::vector<std::int64_t> bytes;
    for (const std::string& output : outputs)
        bytes.push_back(RegularFileSize(output).value_or(0));
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    analysis.stopped = outcome.stopped;
    if (!outcome.Succeeded()) {
        analysis.problem = "ffmpeg " + outcome.Describe();
        return analysis;
    }
    analysis.curve = encoding::CurveOfSamples(encoding::SampledSeconds(segments), bytes);
    if (!analysis.curve)
        analysis.problem = "its pieces gave no sizes to measure";
    return analysis;
}

} // namespace zorbex::authoring
