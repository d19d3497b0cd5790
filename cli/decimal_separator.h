#pragma once

#include <string>

namespace zorbex::cli {

// The decimal separator of the user's numeric locale as the C library finds
// it (LC_ALL, else LC_NUMERIC, else LANG), read afresh at every call; "." when
// that locale cannot be loaded. The command writes sizes with it, as the
// window writes them with its own locale's.
std::string UserDecimalSeparator();

} // namespace zorbex::cli
