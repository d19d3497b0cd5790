#include "authoring/title_encoder.h"

#include <algorithm>

#include "authoring/output_files.h"
#include "encoding/encoder.h"

namespace zorbex::authoring {

CommandLines WithProgress(const CommandLines& commands)
{
    CommandLines result;
    for (const auto& words : commands)
        result.push_back(encoding::DefaultEncoder().WithProgress(words));
    return result;
}

ChildOutcome RunEncode(const CommandLines& commands, std::int64_t durationMicroseconds,
                       const std::filesystem::path& log, const std::function<void(double)>& onFraction)
{
    RemoveQuietly(log);
    ChildOutcome outcome;
    const CommandLines runs = WithProgress(commands);
    const double passes = static_cast<double>(runs.size());
    for (std::size_t pass = 0; pass < runs.size(); ++pass) {
        double done = 0;
        ChildOptions options;
        options.logPath = log.string();
        options.onLine = [&](std::string_view line) {
            const encoding::EncodeProgress parsed = encoding::DefaultEncoder().ParseProgress(line);
            if (parsed.outTimeMicroseconds && durationMicroseconds > 0)
                done = std::min(1.0, static_cast<double>(*parsed.outTimeMicroseconds) /
                                         static_cast<double>(durationMicroseconds));
            if (parsed.end)
                done = 1.0;
        };
        options.onTick = [&] { onFraction((static_cast<double>(pass) + done) / passes); };
        outcome = RunChild(runs[pass], options);
        if (!outcome.Succeeded())
            return outcome;
        onFraction((static_cast<double>(pass) + 1) / passes);
    }
    return outcome;
}

} // namespace zorbex::authoring
