#include "cli/decimal_separator.h"

#include <langinfo.h>
#include <locale.h>

namespace zorbex::cli {

std::string UserDecimalSeparator()
{
    // The empty name asks for the locale the environment names; the process's
    // own locale, which a library may have set, plays no part.
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(nullptr));
    if (locale == static_cast<locale_t>(nullptr))
        return ".";
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    std::string separator = (radix != nullptr && *radix != '\0') ? radix : ".";
    freelocale(locale);
    return separator;
}

} // namespace zorbex::cli
