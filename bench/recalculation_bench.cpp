// One full recalculation from the six field texts to the texts and colours
// the window shows, with each arithmetic back-end, and the same formula in
// plain doubles as the floor of what the exact arithmetic costs.

#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <string>

#include "estimator/conversions.h"
#include "estimator/on_backend.h"

namespace {

using namespace zorbex;

const FieldTexts kTexts{"3400", "224", "180", "00", "0", "100"};

template <class B>
void BM_RecalculateCq(benchmark::State& state)
{
    const Selections selections{};
    for (auto _ : state) {
        Recalculation r = Recalculate<B>(kTexts, selections, ".");
        benchmark::DoNotOptimize(r);
    }
}

template <class B>
void BM_RecalculateCbr(benchmark::State& state)
{
    Selections selections{};
    selections.mode = EncodingMode::ModeCBR;
    for (auto _ : state) {
        Recalculation r = Recalculate<B>(kTexts, selections, ".");
        benchmark::DoNotOptimize(r);
    }
}

int ParsePlain(const std::string& text)
{
    int value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string FormatPlain(double value)
{
    char buffer[32];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
    return std::string(buffer, end);
}

// The CQ model of the initial profile in plain doubles: same parse, same
// steps, same texts, none of the exact roundings.
void BM_PlainDoubleCq(benchmark::State& state)
{
    for (auto _ : state) {
        const int maxRate = ParsePlain(kTexts.maxBitRate), audio = ParsePlain(kTexts.audioBitRate);
        const int minutes = ParsePlain(kTexts.minutes), seconds = ParsePlain(kTexts.seconds);
        int clip = ParsePlain(kTexts.clipLines);
        const int error = ParsePlain(kTexts.errorPercent);
        if (clip == 0)
            clip = 1;
        const double total = minutes * 60.0 + seconds;
        const double slope = 74.021 - clip * 0.0315;
        const double rate =
            (438245.12 - 1000 * 0.0879 * clip + 1000 * (maxRate - 2500) * slope / 500) / 1500 * error / 100;
        const double mpg = std::round((rate * total + audio / 8.0 * total) / 1024 * 100) / 100;
        const double vob = std::round(mpg * 1.03 * 100) / 100;
        std::string texts[3] = {std::to_string(maxRate - 500), FormatPlain(mpg), FormatPlain(vob)};
        benchmark::DoNotOptimize(texts);
    }
}

} // namespace

#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
BENCHMARK(BM_RecalculateCq<zorbex::NativeExtended>);
BENCHMARK(BM_RecalculateCbr<zorbex::NativeExtended>);
#endif
BENCHMARK(BM_RecalculateCq<zorbex::SoftExtended>);
BENCHMARK(BM_RecalculateCbr<zorbex::SoftExtended>);
BENCHMARK(BM_PlainDoubleCq);
