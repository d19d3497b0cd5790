/*
 * Writes the JSON text of batch answers by appending to a string the caller owns and reuses.
 * AppendRecalculationLine puts braces and a newline around AppendRecalculationMembers. That
 * function writes either the error form or the result form, and each form uses
 * AppendWriteBacksMember for the array of write-backs. Keys and texts go through AppendJsonString,
 * except size texts, which are appended raw.
 */
#include "cli/batch_output.h"

#include "cli/display_names.h"
#include "cli/json_text.h"
#include "estimator/errors.h"

namespace zorbex::cli {

namespace {

// The leading comma means some member must already have been written.
void AppendMember(std::string& out, std::string_view key, std::string_view text)
{
    out += ',';
    AppendJsonString(out, key);
    out += ':';
    AppendJsonString(out, text);
}

// A size text of a JSON answer is digits, a sign and a full stop: nothing to
// escape.
void AppendSizeMember(std::string& out, std::string_view key, std::string_view sizeText)
{
    out += ",\"";
    out += key;
    out += "\":\"";
    out += sizeText;
    out += '"';
}

} // namespace

void AppendWriteBacksMember(std::string& out, const std::vector<WriteBack>& writeBacks)
{
    out += "\"writeBacks\":[";
    bool first = true;
    for (const WriteBack& writeBack : writeBacks) {
        // Puts a comma before every element except the first, so an empty list gives [].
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
    // A recalculation with no result is written as an error even without an error text;
    // ErrorBoxText then gets an empty string.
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
    // Colors and E2 appear only when the result has them.
    if (result.maxBitRateColor)
        AppendMember(out, "E1Color", ColorName(*result.maxBitRateColor));
    if (result.minBitRateText)
        AppendMember(out, "E2", *result.minBitRateText);
    AppendMember(out, "E8Color", ColorName(result.vobColor));
    AppendSizeMember(out, "E7", result.mpgText);
    AppendSizeMember(out, "E8", result.vobText);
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
