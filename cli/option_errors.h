#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "estimator/recalculation.h"

namespace zorbex::cli {

// The option that gives a field its text, and the form it takes, in English:
// "--time expects MMM:SS, minutes and seconds as whole numbers".
std::string OptionExpectation(InputControl control);

// The first field, in the window's order, whose text does not convert;
// E1 is left out when `withMaxBitRate` is false (a fit sets it itself).
std::optional<InputControl> FirstFieldNotConverting(const FieldTexts& texts, bool withMaxBitRate = true);

// An error box text with the option and the form it expects put before it,
// when a field of the command line does not convert; otherwise unchanged.
std::string WithOptionNamed(const FieldTexts& texts, const std::string& boxText, bool withMaxBitRate = true);

} // namespace zorbex::cli
