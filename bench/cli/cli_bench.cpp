/*
 * Google Benchmark timings for the command-line batch path and the bit-rate fit search. Request
 * lines are generated from a seeded generator. They are fed whole through RunBatch into a stream
 * that discards its output, read one at a time by ReadBatchLine, or read by a nlohmann SAX handler
 * that fills the same WindowInputs for comparison. The fit benchmarks turn WindowInputs made by
 * Title into OpenBitRateTitle lists and time FindHighestFittingBitRate against a fixed limit.
 */
#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/batch_line.h"
#include "cli/display_names.h"
#include "planning/selection_names.h"
#include "cli/batch_runner.h"
#include "planning/fit_search.h"
#include "planning/title.h"

namespace {

using namespace zorbex;
using namespace zorbex::cli;

// Varied requests, so no branch or cache sees the same line twice in a row.
std::string RequestLines(int count)
{
    // A fixed seed gives every run and every benchmark the same lines.
    std::mt19937 random(7);
    const char* modes[] = {"CQ", "CBR"};
    const char* rates[] = {"29.97", "23.976"};
    const char* sizes[] = {"352x240", "352x480", "720x480"};
    const char* audios[] = {"128", "192", "224", "384"};
    std::string lines;
    for (int i = 0; i < count; ++i) {
        // Each field is drawn on its own: E1 1–9999, E4 1–999, E5 0–59, E6 0–19, E9 80–120, and
        // ComB1 one of four audio rates. All values are JSON strings except padding, which is a
        // bool.
        lines += R"({"E1":")" + std::to_string(1 + random() % 9999) + R"(","ComB1":")" + audios[random() % 4] +
                 R"(","E4":")" + std::to_string(1 + random() % 999) + R"(","E5":")" + std::to_string(random() % 60) +
                 R"(","E6":")" + std::to_string(random() % 20) + R"(","E9":")" + std::to_string(80 + random() % 41) +
                 R"(","mode":")" + modes[random() % 2] + R"(","frameRate":")" + rates[random() % 2] +
                 R"(","frameSize":")" + sizes[random() % 3] + R"(","padding":)" + (random() % 2 ? "true" : "false") +
                 "}\n";
    }
    return lines;
}

// Swallows the answers but still sees every flush, as a pipe would.
class DiscardingBuffer : public std::streambuf {
protected:
    // No put area is set, so every write reaches xsputn or overflow; returning the count and the
    // character itself reports success, so the stream never enters a fail state.
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int overflow(int c) override { return c; }
    // Returning 0 lets each flush succeed.
    int sync() override { return 0; }
};

void BM_BatchLines(benchmark::State& state)
{
    const int lineCount = 10000;
    // Built once outside the timed loop, so only RunBatch is measured.
    const std::string input = RequestLines(lineCount);
    DiscardingBuffer discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        // A new stream each iteration so every pass starts at the first line.
        std::istringstream in(input);
        benchmark::DoNotOptimize(RunBatch(in, out));
    }
    // Reports lines per second rather than batches.
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_BatchLines)->Unit(benchmark::kMillisecond);

// The requests one string each, without their line ends.
std::vector<std::string> RequestLineList(int count)
{
    std::vector<std::string> lines;
    // getline drops the newline, so each entry is exactly one JSON object.
    std::istringstream in(RequestLines(count));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Reading the JSON alone, the part of a line that is not the estimate.
void BM_ReadBatchLine(benchmark::State& state)
{
    const std::vector<std::string> lines = RequestLineList(1000);
    WindowInputs inputs;
    // Cycles through the 1000 lines, overwriting the same WindowInputs each time.
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadBatchLine(lines[i], inputs));
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadBatchLine);

// The same reading through nlohmann-json's SAX interface, filling the same
// window state, to weigh it against the hand-written reader (the reader that
// --jsonl keeps is the faster one).
class BatchSax : public nlohmann::json_sax<nlohmann::json> {
public:
    explicit BatchSax(WindowInputs& inputs) : inputs_(inputs) {}
    // Returning false from any handler stops sax_parse, which then returns false; null, numbers,
    // arrays and binary values are all refused this way.
    bool null() override { return Unexpected(); }
    bool boolean(bool value) override
    {
        // A bool is accepted only under the padding key.
        if (key_ != "padding")
            return Unexpected();
        inputs_.selections.padding = value;
        return true;
    }
    bool number_integer(number_integer_t) override { return Unexpected(); }
    bool number_unsigned(number_unsigned_t) override { return Unexpected(); }
    bool number_float(number_float_t, const string_t&) override { return Unexpected(); }
    bool string(string_t& value) override
    {
        // Control-name keys are checked first and stored as text. mode, frameRate and frameSize
        // must name a known value, and any other string key is ignored.
        for (std::size_t i = 0; i < kControlNames.size(); ++i)
            if (key_ == kControlNames[i]) {
                TextOf(inputs_.texts, kInputControls[i]) = value;
                return true;
            }
        if (key_ == "mode")
            return Set(ModeFromName(value), inputs_.selections.mode);
        if (key_ == "frameRate")
            return Set(FrameRateFromName(value), inputs_.selections.frameRate);
        if (key_ == "frameSize")
            return Set(FrameSizeFromName(value), inputs_.selections.frameSize);
        return true;
    }
    bool binary(binary_t&) override { return Unexpected(); }
    // Only the outermost object is allowed; a nested object makes the handler refuse.
    bool start_object(std::size_t) override { return ++depth_ == 1 || Unexpected(); }
    bool key(string_t& value) override
    {
        key_ = value;
        return true;
    }
    bool end_object() override
    {
        --depth_;
        return true;
    }
    bool start_array(std::size_t) override { return Unexpected(); }
    bool end_array() override { return Unexpected(); }
    // Malformed JSON also stops the parse with false.
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override { return false; }

private:
    template <class Value>
    bool Set(std::optional<Value> value, Value& slot)
    {
        // An unknown name leaves the slot unchanged and rejects the line.
        if (!value)
            return Unexpected();
        slot = *value;
        return true;
    }
    bool Unexpected() { return false; }

    WindowInputs& inputs_;
    std::string key_;
    int depth_ = 0;
};

void BM_ReadBatchLineWithNlohmannSax(benchmark::State& state)
{
    const std::vector<std::string> lines = RequestLineList(1000);
    WindowInputs inputs;
    std::size_t i = 0;
    for (auto _ : state) {
        // A fresh handler per line resets key_ and depth_, while the same WindowInputs carries
        // over.
        BatchSax sax(inputs);
        benchmark::DoNotOptimize(nlohmann::json::sax_parse(lines[i], &sax));
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadBatchLineWithNlohmannSax);

WindowInputs Title(EncodingMode mode, FrameSize size, bool padding, const char* minutes, const char* clip = "0")
{
    WindowInputs inputs;
    inputs.texts.minutes = minutes;
    inputs.texts.clipLines = clip;
    // The frame rate is fixed at 29.97; only mode, size, padding, minutes and clip vary.
    inputs.selections = {mode, FrameRate::Fps29_97, size, padding};
    return inputs;
}

void RunFit(benchmark::State& state, const std::vector<WindowInputs>& inputs, std::int64_t limitHundredths)
{
    std::vector<OpenBitRateTitle> titles;
    // The titles are built once before the loop, so the timing covers only the fit search.
    for (const WindowInputs& title : inputs)
        titles.emplace_back(title);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindHighestFittingBitRate(titles, FitLimit{limitHundredths}));
}

void BM_FitRisingCq(benchmark::State& state)
{
    RunFit(state, {Title(EncodingMode::ModeCQ, FrameSize::Size352x480, false, "180")}, 430000);
}
BENCHMARK(BM_FitRisingCq)->Unit(benchmark::kMicrosecond);

void BM_FitRisingCbr(benchmark::State& state)
{
    RunFit(state, {Title(EncodingMode::ModeCBR, FrameSize::Size352x480, false, "180")}, 448200);
}
BENCHMARK(BM_FitRisingCbr)->Unit(benchmark::kMicrosecond);

void BM_FitFallingCq(benchmark::State& state)
{
    // Differs from BM_FitRisingCq in padding, 90 minutes and a clip of 500.
    RunFit(state, {Title(EncodingMode::ModeCQ, FrameSize::Size352x480, true, "90", "500")}, 430000);
}
BENCHMARK(BM_FitFallingCq)->Unit(benchmark::kMicrosecond);

// Overflow at one end of the range: every bit rate is tried.
void BM_FitEveryBitRate(benchmark::State& state)
{
    RunFit(state, {Title(EncodingMode::ModeCQ, FrameSize::Size352x480, false, "35791394", "2000000")}, 430000);
}
BENCHMARK(BM_FitEveryBitRate)->Unit(benchmark::kMillisecond);

void BM_PlanThreeTitles(benchmark::State& state)
{
    // Mixes CQ and CBR titles and both frame sizes in one plan.
    RunFit(state,
           {Title(EncodingMode::ModeCQ, FrameSize::Size352x480, false, "118"),
            Title(EncodingMode::ModeCBR, FrameSize::Size352x480, false, "12"),
            Title(EncodingMode::ModeCQ, FrameSize::Size720x480, true, "4")},
           430000);
}
BENCHMARK(BM_PlanThreeTitles)->Unit(benchmark::kMicrosecond);

// Titles whose sizes move in opposite directions: every bit rate is tried.
void BM_PlanOppositeSlopes(benchmark::State& state)
{
    RunFit(state,
           {Title(EncodingMode::ModeCQ, FrameSize::Size352x480, true, "120", "500"),
            Title(EncodingMode::ModeCBR, FrameSize::Size352x480, false, "14")},
           232500);
}
BENCHMARK(BM_PlanOppositeSlopes)->Unit(benchmark::kMillisecond);

// A full plan of 99 titles, the most a disc holds.
void BM_PlanNinetyNineTitles(benchmark::State& state)
{
    // 99 copies of the same CQ title with a minutes text of "5".
    RunFit(state, std::vector<WindowInputs>(99, Title(EncodingMode::ModeCQ, FrameSize::Size352x480, false, "5")),
           810000);
}
BENCHMARK(BM_PlanNinetyNineTitles)->Unit(benchmark::kMicrosecond);

} // namespace
