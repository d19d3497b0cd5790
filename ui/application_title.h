#pragma once

namespace zorbex {

// The application's title: the caption of the error box and the name by which
// a second start finds the running copy. The window's own caption differs.
inline constexpr char kApplicationTitle[] = "ZORBEX Ver1.4a";

} // namespace zorbex
