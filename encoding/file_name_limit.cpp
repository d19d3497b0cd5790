#include "encoding/file_name_limit.h"

#include <cstdint>
#include <cstdio>

#include "text/utf8.h"

namespace zorbex::encoding {
using namespace zorbex::text;

namespace {

// FNV-1a: a few lines, and stable from build to build and machine to machine,
// so a rerun names the same file.
std::uint32_t NameHash(std::string_view text)
{
    std::uint64_t hash = 14695981039346656037ULL;
    for (char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 1099511628211ULL;
    }
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

// The longest start of `text` within `bytes` that ends between characters; a
// byte that is no UTF-8 counts as a character of its own.
std::string_view CutAtCharacter(std::string_view text, std::size_t bytes)
{
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t length = 1;
        if (static_cast<unsigned char>(text[end]) >= 0x80) {
            length = Utf8CharLength(text, end);
            if (length == 0)
                length = 1;
        }
        if (end + length > bytes)
            break;
        end += length;
    }
    return text.substr(0, end);
}

} // namespace

std::string FileNameWithin(std::string_view stem, std::string_view ending, std::size_t maxBytes)
{
    if (stem.size() + ending.size() <= maxBytes)
        return std::string(stem) + std::string(ending);
    char mark[16];
    std::snprintf(mark, sizeof mark, "~%08x", static_cast<unsigned>(NameHash(stem)));
    const std::size_t room = maxBytes > ending.size() + 9 ? maxBytes - ending.size() - 9 : 0;
    return std::string(CutAtCharacter(stem, room)) + mark + std::string(ending);
}

} // namespace zorbex::encoding
