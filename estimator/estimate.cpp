#include "estimator/estimate.h"

#include "estimator/on_backend.h"
#include "estimator/variant.h"

namespace zorbex {

namespace {

constexpr Variant Int(std::int32_t v) { return Variant::FromInteger(v); }
constexpr Variant Fix(Fixed4 v) { return Variant::FromFixed4(v); }

// 1.03: the VOB is 3 % larger than the MPG; 1.024: bytes per kilobyte / 1000.
constexpr Fixed4 kVobFactor = Fixed4::Parse("1.03");
constexpr Fixed4 kKiloFactor = Fixed4::Parse("1.024");

std::int32_t TotalSeconds(const EstimateRequest& r)
{
    return CheckedInt32(std::int64_t{CheckedInt32(std::int64_t{r.minutes} * 60)} + r.seconds);
}

// The VOB size of an MPG size: 3 % more, rounded to hundredths.
template <class B>
double VobMegabytes(double mpgMegabytes)
{
    using M = VariantMath<B>;
    const Variant product = M::Mul(Variant::FromDouble(mpgMegabytes), Fix(kVobFactor));
    return M::RoundToHundredths(M::AsDouble(product));
}

} // namespace

template <class B>
CqEstimate EstimateCq(const EstimateRequest& request)
{
    using M = VariantMath<B>;
    B::Prepare();

    const CqProfile& profile = SelectCqProfile(request.frameRate, request.frameSize, request.padding);
    const Variant totalSeconds = Int(TotalSeconds(request));
    const Variant baseTerm = M::Sub(Fix(profile.frameSizeBase), Fix(profile.baseDeduction));
    std::int32_t excess = CheckedInt32(std::int64_t{request.maxBitRate} - profile.referenceMaxBitRate);
    const std::int32_t minimum = MinimumBitRate(profile, request.maxBitRate);

    // Clip 0 is estimated as 1 line; the field keeps its 0.
    const std::int32_t clip = request.clipLines == 0 ? 1 : request.clipLines;
    // At the reference bit rate exactly, the model uses an excess of 1.
    if (CompareVariants(Int(excess), Int(0)) == Order::Equal)
        excess = 1;
    const Variant excessBitRate = Int(excess);

    const Variant slope = M::Sub(Fix(profile.slopeBase), M::Mul(Int(clip), Fix(profile.clipSlopeFactor)));
    // Rounded to ten-thousandths: this rounding is part of the model.
    const Variant slopePer500 = M::Div(slope, Int(500));
    const Variant bitRateTerm = M::Mul(M::Mul(excessBitRate, slopePer500), Int(1000));
    const Variant clipTerm = M::Mul(M::Mul(Fix(profile.clipBaseFactor), Int(clip)), Int(1000));
    const Variant adjustedBase = M::Sub(baseTerm, clipTerm);
    const Variant audioKilobytes =
        M::Mul(Variant::FromDouble(M::QuotientAsDouble(request.audioBitRate, 8)), totalSeconds);
    const Variant errorFactor = Variant::FromDouble(M::QuotientAsDouble(request.errorPercent, 100));
    const Variant videoRate = M::Mul(M::Div(M::Add(adjustedBase, bitRateTerm), Int(1500)), errorFactor);
    const Variant totalKilobytes = M::Add(M::Mul(videoRate, totalSeconds), audioKilobytes);
    const double mpg = M::RoundToHundredths(M::AsDouble(M::Div(totalKilobytes, Int(1024))));

    CqEstimate result;
    result.mpgMegabytes = mpg;
    result.vobMegabytes = VobMegabytes<B>(mpg);
    result.minimumBitRate = minimum;
    result.normalFromText = profile.normalFromText;
    result.redBelowText = profile.redBelowText;
    return result;
}

template <class B>
SizeEstimate EstimateCbr(const EstimateRequest& request)
{
    using M = VariantMath<B>;
    B::Prepare();

    const Variant totalSeconds = Int(TotalSeconds(request));
    const std::int32_t bitRateSum = CheckedInt32(std::int64_t{request.maxBitRate} + request.audioBitRate);
    // 2048/2018 with 64 significant bits: the stream's pack overhead.
    const auto overhead = B::Div(B::FromInt(2048), B::FromInt(2018));
    const Variant streamRate = Variant::FromDouble(M::ProductAsDouble(bitRateSum, overhead));
    const Variant kilobits = M::Mul(streamRate, totalSeconds);
    const Variant kilobytes = M::Div(kilobits, Int(8));
    const Variant kibibytes = M::Div(kilobytes, Fix(kKiloFactor));
    const double mpg = M::RoundToHundredths(M::Div(kibibytes, Int(1024)).Double());

    SizeEstimate result;
    result.mpgMegabytes = mpg;
    result.vobMegabytes = VobMegabytes<B>(mpg);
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
