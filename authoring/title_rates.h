#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "authoring/child_process.h"
#include "authoring/fit_keeper.h"
#include "encoding/encoder_args.h"
#include "planning/bit_allocation.h"

namespace zorbex::authoring {

// The rate each title of a plan is encoded at, planned before the first
// encode and planned again for the titles still to come after each one from
// the space really left. CBR shares one rate (CommonRates); CQ shares the
// bytes by what each title needs (AllocatedRates).
class TitleRates {
public:
    virtual ~TitleRates() = default;
    // The rate for title `index`, the titles before it measured.
    virtual std::optional<std::int32_t> RateFor(std::size_t index) const = 0;
    // What title `index` is planned to take at `rate`, in bytes.
    virtual std::int64_t PlannedBytes(std::size_t index, std::int32_t rate) const = 0;
    // Empty when title `index` at `realBytes` leaves the rest enough room,
    // else the rate to encode it again at (0: none is low enough).
    virtual std::optional<FitKeeper::Correction> Judge(std::size_t index, std::int32_t rate,
                                                       std::int64_t realBytes) const = 0;
    virtual void Accept(std::size_t index, std::int64_t realBytes) = 0;
    // Title `index`, accepted at `realBytes`, is to be encoded again: its
    // bytes no longer count.
    virtual void Reopen(std::size_t index, std::int64_t realBytes) = 0;
    // The titles may take `bytes` less than planned: the authoring added more.
    virtual void Shrink(std::int64_t bytes) = 0;
    virtual std::int64_t SpaceLeft() const = 0;
    // Each title's rate as planned before the first encode; empty when the
    // titles cannot fit.
    virtual std::optional<std::vector<std::int32_t>> PlannedRates() const = 0;
    // The rate is the video's average, its peaks up to the ceiling.
    virtual bool Allocated() const = 0;
};

// One rate common to the titles: the estimate's fit, kept by FitKeeper.
class CommonRates final : public TitleRates {
public:
    CommonRates(std::vector<OpenBitRateTitle> titles, std::int64_t budgetBytes);
    std::optional<std::int32_t> RateFor(std::size_t index) const override { return keeper_.RateFor(index); }
    std::int64_t PlannedBytes(std::size_t index, std::int32_t rate) const override;
    std::optional<FitKeeper::Correction> Judge(std::size_t index, std::int32_t rate, std::int64_t realBytes) const override
    {
        return keeper_.Judge(index, rate, realBytes);
    }
    void Accept(std::size_t index, std::int64_t realBytes) override { keeper_.Accept(index, realBytes); }
    void Reopen(std::size_t index, std::int64_t realBytes) override { keeper_.Reopen(index, realBytes); }
    void Shrink(std::int64_t bytes) override { keeper_.Shrink(bytes); }
    std::int64_t SpaceLeft() const override { return keeper_.SpaceLeft(); }
    std::optional<std::vector<std::int32_t>> PlannedRates() const override;
    bool Allocated() const override { return false; }

private:
    std::vector<OpenBitRateTitle> titles_;
    FitKeeper keeper_;
};

// Each title's average from its measured curve (planning::AllocateRates):
// after each title the titles still to come are allocated again within the
// space really left. A title is encoded again only when what it leaves would
// need the rest coarser than the encoder's coarsest quantiser: below that
// they would not shrink to fit.
class AllocatedRates final : public TitleRates {
public:
    AllocatedRates(std::vector<planning::AllocationTitle> titles, std::int64_t budgetBytes);
    std::optional<std::int32_t> RateFor(std::size_t index) const override;
    std::int64_t PlannedBytes(std::size_t index, std::int32_t rate) const override;
    std::optional<FitKeeper::Correction> Judge(std::size_t index, std::int32_t rate, std::int64_t realBytes) const override;
    void Accept(std::size_t, std::int64_t realBytes) override { used_ += realBytes; }
    void Reopen(std::size_t, std::int64_t realBytes) override { used_ -= realBytes; }
    void Shrink(std::int64_t bytes) override { budget_ -= bytes; }
    std::int64_t SpaceLeft() const override { return budget_ - used_; }
    std::optional<std::vector<std::int32_t>> PlannedRates() const override;
    bool Allocated() const override { return true; }

    // The allocation of titles `index` on within the space left.
    std::optional<planning::Allocation> AllocationFrom(std::size_t index, std::int64_t space) const;

private:
    std::vector<planning::AllocationTitle> titles_;
    std::int64_t budget_ = 0;
    std::int64_t used_ = 0;
};

// The analysis of one title: its pieces encoded at fixed quantisers in a
// folder of their own under `scratch`, removed afterwards, and the curve
// through their sizes; `problem` says why there is none.
struct TitleAnalysis {
    std::optional<planning::RateCurve> curve;
    std::string problem;
    bool stopped = false;
};
TitleAnalysis AnalyseTitle(const encoding::EncodeSettings& settings, double titleSeconds,
                           const std::filesystem::path& scratch, const ChildContext& context);

} // namespace zorbex::authoring
