/*
 * Maps a container's language tag to its two-letter code: the tag is cut to its first word,
 * lowercased, and checked against a fixed table in which each language lists its two-letter code
 * and both three-letter forms. Any of the three forms matches, so "fre", "fra" and "fr" all yield
 * "fr". A tag that matches no row yields nothing.
 */
#include <algorithm>
#include <cctype>

#include "encoding/encoder_args.h"

namespace zorbex::encoding {

namespace {

// ISO 639-1 codes with their ISO 639-2 bibliographic and terminology codes
// (the same where there is one), as container tags give them.
struct LanguageCodes {
    // The code handed back; no other value ever leaves TwoLetterLanguage.
    const char* two;
    const char* bibliographic;
    // Where a language has a single three-letter code, this repeats the bibliographic one, so the
    // match test needs no special case.
    const char* terminology;
};

// Searched front to back with no lookup structure, so row order matters only if a code appears in
// two rows, where the earlier row would win; rows are kept in two-letter order.
constexpr LanguageCodes kLanguages[] = {
    {"af", "afr", "afr"}, {"am", "amh", "amh"}, {"ar", "ara", "ara"}, {"as", "asm", "asm"}, {"az", "aze", "aze"},
    {"be", "bel", "bel"}, {"bg", "bul", "bul"}, {"bn", "ben", "ben"}, {"bo", "tib", "bod"}, {"br", "bre", "bre"},
    {"bs", "bos", "bos"}, {"ca", "cat", "cat"}, {"cs", "cze", "ces"}, {"cy", "wel", "cym"}, {"da", "dan", "dan"},
    {"de", "ger", "deu"}, {"el", "gre", "ell"}, {"en", "eng", "eng"}, {"eo", "epo", "epo"}, {"es", "spa", "spa"},
    {"et", "est", "est"}, {"eu", "baq", "eus"}, {"fa", "per", "fas"}, {"fi", "fin", "fin"}, {"fo", "fao", "fao"},
    {"fr", "fre", "fra"}, {"fy", "fry", "fry"}, {"ga", "gle", "gle"}, {"gd", "gla", "gla"}, {"gl", "glg", "glg"},
    {"gu", "guj", "guj"}, {"ha", "hau", "hau"}, {"he", "heb", "heb"}, {"hi", "hin", "hin"}, {"hr", "hrv", "hrv"},
    {"hu", "hun", "hun"}, {"hy", "arm", "hye"}, {"id", "ind", "ind"}, {"ig", "ibo", "ibo"}, {"is", "ice", "isl"},
    {"it", "ita", "ita"}, {"ja", "jpn", "jpn"}, {"jv", "jav", "jav"}, {"ka", "geo", "kat"}, {"kk", "kaz", "kaz"},
    {"km", "khm", "khm"}, {"kn", "kan", "kan"}, {"ko", "kor", "kor"}, {"ku", "kur", "kur"}, {"ky", "kir", "kir"},
    {"la", "lat", "lat"}, {"lb", "ltz", "ltz"}, {"lo", "lao", "lao"}, {"lt", "lit", "lit"}, {"lv", "lav", "lav"},
    {"mg", "mlg", "mlg"}, {"mi", "mao", "mri"}, {"mk", "mac", "mkd"}, {"ml", "mal", "mal"}, {"mn", "mon", "mon"},
    {"mr", "mar", "mar"}, {"ms", "may", "msa"}, {"mt", "mlt", "mlt"}, {"my", "bur", "mya"}, {"nb", "nob", "nob"},
    {"ne", "nep", "nep"}, {"nl", "dut", "nld"}, {"nn", "nno", "nno"}, {"no", "nor", "nor"}, {"oc", "oci", "oci"},
    {"pa", "pan", "pan"}, {"pl", "pol", "pol"}, {"ps", "pus", "pus"}, {"pt", "por", "por"}, {"qu", "que", "que"},
    {"rm", "roh", "roh"}, {"ro", "rum", "ron"}, {"ru", "rus", "rus"}, {"rw", "kin", "kin"}, {"sa", "san", "san"},
    {"sd", "snd", "snd"}, {"si", "sin", "sin"}, {"sk", "slo", "slk"}, {"sl", "slv", "slv"}, {"so", "som", "som"},
    {"sq", "alb", "sqi"}, {"sr", "srp", "srp"}, {"sv", "swe", "swe"}, {"sw", "swa", "swa"}, {"ta", "tam", "tam"},
    {"te", "tel", "tel"}, {"tg", "tgk", "tgk"}, {"th", "tha", "tha"}, {"tk", "tuk", "tuk"}, {"tl", "tgl", "tgl"},
    {"tr", "tur", "tur"}, {"tt", "tat", "tat"}, {"ug", "uig", "uig"}, {"uk", "ukr", "ukr"}, {"ur", "urd", "urd"},
    {"uz", "uzb", "uzb"}, {"vi", "vie", "vie"}, {"wo", "wol", "wol"}, {"xh", "xho", "xho"}, {"yi", "yid", "yid"},
    {"yo", "yor", "yor"}, {"zh", "chi", "zho"}, {"zu", "zul", "zul"},
};

} // namespace

std::optional<std::string> TwoLetterLanguage(const std::string& tag)
{
    // "fre", "FRA", "fr-CA": the language is the first word, in any case.
    std::string code = tag.substr(0, tag.find_first_of("-_"));
    // Lowercased after the cut, byte by byte through unsigned char so that tolower gets a valid
    // value for any byte: "FRA-ca" becomes "fra".
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // An empty tag, or one beginning with '-' or '_', leaves an empty code that no row holds, so
    // it falls through to nothing.
    for (const LanguageCodes& language : kLanguages)
        if (code == language.two || code == language.bibliographic || code == language.terminology)
            return std::string(language.two);
    return std::nullopt;
}

} // namespace zorbex::encoding
