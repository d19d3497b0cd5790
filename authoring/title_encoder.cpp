/*
 * Runs one title's encode with the default encoder's progress options added. Each progress line's
 * output time becomes a share of `durationMicroseconds`, capped at 1, and each tick reports that
 * share. A successful run reports 1 at its end.
 */
#include "authoring/title_encoder.h"

#include <algorithm>

#include "authoring/output_files.h"
#include "encoding/encoders.h"

namespace zorbex::authoring {

ChildOutcome RunEncode(const std::vector<std::string>& command, std::int64_t durationMicroseconds,
                       const std::filesystem::path& log, const std::function<void(double)>& onFraction,
                       const ChildContext& context)
{
    RemoveQuietly(log);
    const encoding::Encoder& encoder = encoding::DefaultEncoder();
    double done = 0;
    ChildOptions options;
    options.logPath = log.string();
    options.context = context;
    options.onLine = [&](std::string_view line) {
        const encoding::EncodeProgress parsed = encoder.ParseProgress(line);
        // A duration of zero or less leaves the share unchanged, which avoids dividing by it. An
        // end line sets the share to 1.
        if (parsed.outTimeMicroseconds && durationMicroseconds > 0)
            done = std::min(1.0, static_cast<double>(*parsed.outTimeMicroseconds) / static_cast<double>(durationMicroseconds));
        if (parsed.end)
            done = 1.0;
    };
    options.onTick = [&] { onFraction(done); };
    const ChildOutcome outcome = RunChild(encoder.WithProgress(command), options);
    if (outcome.Succeeded())
        onFraction(1.0);
    return outcome;
}

} // namespace zorbex::authoring
