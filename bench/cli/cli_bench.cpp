#include <benchmark/benchmark.h>

#include <random>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "cli/batch_line.h"
#include "cli/batch_runner.h"
#include "cli/fit_search.h"
#include "cli/title.h"

namespace {

using namespace zorbex;
using namespace zorbex::cli;

// Varied requests, so no branch or cache sees the same line twice in a row.
std::string RequestLines(int count)
{
    std::mt19937 random(7);
    const char* modes[] = {"CQ", "CBR"};
    const char* rates[] = {"29.97", "23.976"};
    const char* sizes[] = {"352x240", "352x480", "720x480"};
    const char* audios[] = {"128", "192", "224", "384"};
    std::string lines;
    for (int i = 0; i < count; ++i) {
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
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
    int overflow(int c) override { return c; }
    int sync() override { return 0; }
};

void BM_BatchLines(benchmark::State& state)
{
    const int lineCount = 10000;
    const std::string input = RequestLines(lineCount);
    DiscardingBuffer discard;
    std::ostream out(&discard);
    for (auto _ : state) {
        std::istringstream in(input);
        benchmark::DoNotOptimize(RunBatch(in, out));
    }
    state.SetItemsProcessed(state.iterations() * lineCount);
}
BENCHMARK(BM_BatchLines)->Unit(benchmark::kMillisecond);

// Reading the JSON alone, the part of a line that is not the estimate.
void BM_ReadBatchLine(benchmark::State& state)
{
    const std::string input = RequestLines(1000);
    std::vector<std::string> lines;
    std::istringstream in(input);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    WindowInputs inputs;
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(ReadBatchLine(lines[i], inputs));
        i = (i + 1) % lines.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ReadBatchLine);

WindowInputs Title(EncodingMode mode, FrameSize size, bool padding, const char* minutes, const char* clip = "0")
{
    WindowInputs inputs;
    inputs.texts.minutes = minutes;
    inputs.texts.clipLines = clip;
    inputs.selections = {mode, FrameRate::Fps29_97, size, padding};
    return inputs;
}

void RunFit(benchmark::State& state, const std::vector<WindowInputs>& inputs, std::int64_t limitHundredths)
{
    std::vector<OpenBitRateTitle> titles;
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
    RunFit(state, std::vector<WindowInputs>(99, Title(EncodingMode::ModeCQ, FrameSize::Size352x480, false, "5")),
           810000);
}
BENCHMARK(BM_PlanNinetyNineTitles)->Unit(benchmark::kMicrosecond);

} // namespace
