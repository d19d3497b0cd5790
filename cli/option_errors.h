#pragma once

#include <filesystem>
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

// Whether the first field that does not convert is the minutes or seconds.
bool RunningTimeDoesNotConvert(const FieldTexts& texts, bool withMaxBitRate = true);

// The error of a running time read from `file` that does not convert: the
// message names the file and the time it gave, not --time, which the user
// did not give.
std::string FileRunningTimeProblem(const FieldTexts& texts, const std::string& boxText,
                                   const std::filesystem::path& file);

// WithOptionNamed for an estimate whose running time was read from `file`.
std::string WithOptionOrFileNamed(const FieldTexts& texts, const std::string& boxText,
                                  const std::filesystem::path& file, bool withMaxBitRate = true);

// A message with every field text that it may quote whole cut short.
std::string WithFieldTextsShortened(std::string message, const FieldTexts& texts);

} // namespace zorbex::cli
