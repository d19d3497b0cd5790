/*
 * Keeps a fixed registry, holding only the ffmpeg encoder, that is searched by case-insensitive
 * name, listed in registry order, and used as the default.
 */
#include "encoding/encoders.h"

#include <array>

#include "encoding/ffmpeg_encoder.h"
#include "text/ascii_case.h"

namespace zorbex::encoding {

namespace {

const FfmpegEncoder kFfmpeg;
const std::array<const Encoder*, 1> kEncoders = {&kFfmpeg};

} // namespace

const Encoder* EncoderNamed(std::string_view name)
{
    // The first encoder whose name matches wins; nullptr when none does.
    for (const Encoder* encoder : kEncoders)
        if (text::EqualIgnoringAsciiCase(name, encoder->Name()))
            return encoder;
    return nullptr;
}

std::vector<std::string> EncoderNames()
{
    std::vector<std::string> names;
    for (const Encoder* encoder : kEncoders)
        names.emplace_back(encoder->Name());
    return names;
}

const Encoder& DefaultEncoder() { return kFfmpeg; }

} // namespace zorbex::encoding
