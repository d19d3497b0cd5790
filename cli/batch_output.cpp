#include "cli/batch_output.h"

#include "cli/display_names.h"
#include "cli/json_text.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

void AppendMember(std::string& out, std::string_view key, std::string_view text)
{
    out += ',';
    AppendJsonString(out, key);
    out += ':';
    AppendJsonString(out, text);
}

} // namespace

std::string WithFullStop(std::string_view sizeText)
{
    std::string text;
    text.reserve(sizeText.size());
    bool inSeparator = false;
    for (char c : sizeText) {
        const bool numeric = (c >= '0' && c <= '9') || c == '-';
        if (numeric)
            text += c;
        else if (!inSeparator)
            text += '.';
        inSeparator = !numeric;
    }
    return text;
}

void AppendWriteBacksMember(std::string& out, const std::vector<WriteBack>& writeBacks)
{
    out += "\"writeBacks\":[";
    bool first = true;
    for (const WriteBack& writeBack : writeBacks) {
        if (!first)
            out += ',';
        first = false;
        out += "{\"control\":";
        AppendJsonString(out, ControlName(writeBack.control));
        out += ",\"text\":";
        AppendJsonString(out, writeBack.text);
        out += '}';
    }
    out += ']';
}

void AppendRecalculationMembers(std::string& out, const Recalculation& recalculation)
{
    if (recalculation.error || !recalculation.result) {
        out += "\"error\":";
        AppendJsonString(out, ErrorBoxText(recalculation.error.value_or(std::string())));
        if (!recalculation.writeBacks.empty()) {
            out += ',';
            AppendWriteBacksMember(out, recalculation.writeBacks);
        }
        return;
    }
    const EstimateResult& result = *recalculation.result;
    AppendWriteBacksMember(out, recalculation.writeBacks);
    if (result.maxBitRateColor)
        AppendMember(out, "E1Color", ColorName(*result.maxBitRateColor));
    if (result.minBitRateText)
        AppendMember(out, "E2", *result.minBitRateText);
    AppendMember(out, "E8Color", ColorName(result.vobColor));
    AppendMember(out, "E7", WithFullStop(result.mpgText));
    AppendMember(out, "E8", WithFullStop(result.vobText));
}

void AppendRecalculationLine(std::string& out, const Recalculation& recalculation)
{
    out += '{';
    AppendRecalculationMembers(out, recalculation);
    out += "}\n";
}

void AppendInvalidLine(std::string& out, std::string_view problem)
{
    out += "{\"invalid\":";
    AppendJsonString(out, problem);
    out += "}\n";
}

} // namespace zorbex::cli
