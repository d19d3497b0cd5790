#include "estimator/estimate.h"

#include "estimator/arithmetic.h"
#include "estimator/extended.h"

namespace zorbex {

namespace {

// 1.024: bytes per kilobyte / 1000.
constexpr Fixed4 kKiloFactor = Fixed4::Parse("1.024");

std::int32_t TotalSeconds(const EstimateRequest& r)
{
    return CheckedInt32(std::int64_t{CheckedInt32(std::int64_t{r.minutes} * 60)} + r.seconds);
}

// The VOB size of an MPG size: 3 % more, rounded to hundredths.
template <class B>
Real<B> VobMegabytes(Real<B> mpgMegabytes)
{
    return RoundToHundredths(AsDouble(mpgMegabytes * Fixed<B>(kVobFactor)));
}

} // namespace

// Each line is a step of the model; the kinds of its operands decide the
// kind and rounding of its result (estimator/arithmetic.h).
template <class B>
CqEstimate EstimateCq(const EstimateRequest& request)
{
    using F = Fixed<B>;
    using R = Real<B>;
    B::Prepare();

    const CqProfile& profile = SelectCqProfile(request.frameRate, request.frameSize, request.padding);
    const std::int32_t totalSeconds = TotalSeconds(request);
    const F baseTerm = F(profile.frameSizeBase) - F(profile.baseDeduction);
    std::int32_t excessBitRate = CheckedInt32(std::int64_t{request.maxBitRate} - profile.referenceMaxBitRate);
    const std::int32_t minimum = MinimumBitRate(profile, request.maxBitRate);

    // Clip 0 is estimated as 1 line; the field keeps its 0.
    const std::int32_t clip = request.clipLines == 0 ? 1 : request.clipLines;
    // At the reference bit rate exactly, the model uses an excess of 1.
    if (excessBitRate == 0)
        excessBitRate = 1;

    const F slope = F(profile.slopeBase) - clip * F(profile.clipSlopeFactor);
    // Rounded to ten-thousandths: this rounding is part of the model.
    const F slopePer500 = slope / 500;
    const F bitRateTerm = excessBitRate * slopePer500 * 1000;
    const F clipTerm = F(profile.clipBaseFactor) * clip * 1000;
    const F adjustedBase = baseTerm - clipTerm;
    const R audioKilobytes = R::Quotient(request.audioBitRate, 8) * totalSeconds;
    const R errorFactor = R::Quotient(request.errorPercent, 100);
    const F videoRate = (adjustedBase + bitRateTerm) / 1500 * errorFactor;
    const F totalKilobytes = videoRate * totalSeconds + audioKilobytes;
    const R mpg = RoundToHundredths(AsDouble(totalKilobytes / 1024));

    CqEstimate result;
    result.mpgMegabytes = mpg.Value();
    result.vobMegabytes = VobMegabytes(mpg).Value();
    result.minimumBitRate = minimum;
    result.normalFromText = profile.normalFromText;
    result.redBelowText = profile.redBelowText;
    return result;
}

template <class B>
SizeEstimate EstimateCbr(const EstimateRequest& request)
{
    using R = Real<B>;
    B::Prepare();

    const std::int32_t totalSeconds = TotalSeconds(request);
    const std::int32_t bitRateSum = CheckedInt32(std::int64_t{request.maxBitRate} + request.audioBitRate);
    // 2048/2018 with 64 significant bits: the stream's pack overhead.
    const R streamRate = R::Product(bitRateSum, B::Div(B::FromInt(2048), B::FromInt(2018)));
    const R kibibytes = streamRate * totalSeconds / 8 / Fixed<B>(kKiloFactor);
    const R mpg = RoundToHundredths(kibibytes / 1024);

    SizeEstimate result;
    result.mpgMegabytes = mpg.Value();
    result.vobMegabytes = VobMegabytes(mpg).Value();
    return result;
}

template CqEstimate EstimateCq<SoftExtended>(const EstimateRequest&);
template SizeEstimate EstimateCbr<SoftExtended>(const EstimateRequest&);
#ifdef ZORBEX_HAVE_NATIVE_EXTENDED
template CqEstimate EstimateCq<NativeExtended>(const EstimateRequest&);
template SizeEstimate EstimateCbr<NativeExtended>(const EstimateRequest&);
#endif

CqEstimate EstimateCq(const EstimateRequest& request) { return EstimateCq<DefaultExtended>(request); }
SizeEstimate EstimateCbr(const EstimateRequest& request) { return EstimateCbr<DefaultExtended>(request); }

} // namespace zorbex
