#include "estimator/extended_native.h"

#ifdef ZORBEX_HAVE_NATIVE_EXTENDED

#include <cfenv>

namespace zorbex {

void EnsureNativeExtendedMode()
{
    // x87 control word: bits 8-9 precision control (11 = 64-bit significand),
    // bits 10-11 rounding control (00 = to nearest, ties to even).
    unsigned short controlWord = 0;
    __asm__ volatile("fnstcw %0" : "=m"(controlWord));
    const unsigned short wanted = static_cast<unsigned short>((controlWord & ~0x0F00u) | 0x0300u);
    if (wanted != controlWord)
        __asm__ volatile("fldcw %0" : : "m"(wanted));
    if (std::fegetround() != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
}

} // namespace zorbex

#endif
