#include "cli/batch_line.h"

#include <nlohmann/json.hpp>

#include "cli/selection_names.h"

namespace zorbex::cli {

namespace {

using Json = nlohmann::json;

std::string Key(const char* name) { return std::string("\"") + name + "\""; }

// The member `name` if it is a string; else the problem.
std::optional<std::string> ReadString(const Json& object, const char* name, const std::string*& value)
{
    const auto it = object.find(name);
    if (it == object.end())
        return "missing key " + Key(name);
    value = it->get_ptr<const std::string*>();
    if (value == nullptr)
        return Key(name) + " must be a string";
    return std::nullopt;
}

template <class T, class FromName>
std::optional<std::string> ReadChoice(const Json& object, const char* name, FromName fromName, const char* choices,
                                      T& value)
{
    const std::string* text = nullptr;
    if (auto problem = ReadString(object, name, text))
        return problem;
    const auto choice = fromName(*text);
    if (!choice)
        return Key(name) + " must be " + choices;
    value = *choice;
    return std::nullopt;
}

// nlohmann's messages start with "[json.exception.parse_error.101] ".
std::string WithoutExceptionTag(const char* what)
{
    std::string_view text(what);
    if (!text.empty() && text.front() == '[') {
        const std::size_t close = text.find("] ");
        if (close != std::string_view::npos)
            text.remove_prefix(close + 2);
    }
    return std::string(text);
}

} // namespace

std::optional<std::string> ReadBatchLine(std::string_view line, WindowInputs& inputs)
{
    Json object;
    try {
        object = Json::parse(line);
    } catch (const Json::exception& error) {
        return "not valid JSON: " + WithoutExceptionTag(error.what());
    }
    if (!object.is_object())
        return std::string("not a JSON object");

    struct Field {
        const char* name;
        std::string* text;
    };
    const Field fields[] = {
        {"E1", &inputs.texts.maxBitRate}, {"ComB1", &inputs.texts.audioBitRate},
        {"E4", &inputs.texts.minutes},    {"E5", &inputs.texts.seconds},
        {"E6", &inputs.texts.clipLines},  {"E9", &inputs.texts.errorPercent},
    };
    for (const Field& field : fields) {
        const std::string* value = nullptr;
        if (auto problem = ReadString(object, field.name, value))
            return problem;
        *field.text = *value;
    }

    Selections& selections = inputs.selections;
    if (auto problem = ReadChoice(object, "mode", ModeFromName, "\"CQ\" or \"CBR\"", selections.mode))
        return problem;
    if (auto problem =
            ReadChoice(object, "frameRate", FrameRateFromName, "\"29.97\" or \"23.976\"", selections.frameRate))
        return problem;
    if (auto problem = ReadChoice(object, "frameSize", FrameSizeFromName,
                                  "\"352x240\", \"352x480\" or \"720x480\"", selections.frameSize))
        return problem;

    const auto padding = object.find("padding");
    if (padding == object.end())
        return "missing key " + Key("padding");
    if (!padding->is_boolean())
        return Key("padding") + " must be true or false";
    selections.padding = padding->get<bool>();
    return std::nullopt;
}

} // namespace zorbex::cli
