#pragma once

#include <stdexcept>
#include <string>

namespace zorbex {

// Every failure of a recalculation is raised as one of these. The message is
// the exact text that the error box shows (before its full-stop rule), in UTF-8.
class EstimatorError : public std::runtime_error {
public:
    explicit EstimatorError(const std::string& message) : std::runtime_error(message), message_(message) {}

    // The whole message; unlike what(), it keeps a NUL byte that a field text may hold.
    const std::string& Message() const { return message_; }

private:
    std::string message_;
};

// A field text that is not a whole number.
class ConversionError : public EstimatorError {
public:
    explicit ConversionError(const std::string& fieldText);
};

// A Fixed4 count, a 32-bit integer step or a rounding to an integer that
// leaves its range.
class InvalidFloatOperation : public EstimatorError {
public:
    InvalidFloatOperation();
};

// A double result beyond the double range, or a 32-bit integer step of the
// estimate (such as minutes x 60) that overflows.
class FloatOverflow : public EstimatorError {
public:
    FloatOverflow();
};

class FloatDivideByZero : public EstimatorError {
public:
    FloatDivideByZero();
};

// The number-to-text conversion of a size failed.
class VariantConversionFailed : public EstimatorError {
public:
    VariantConversionFailed();
};

inline constexpr const char* kInvalidFloatOperationMessage = "不正な浮動小数点数演算命令";
inline constexpr const char* kFloatOverflowMessage = "浮動小数点数のオーバーフロー";
inline constexpr const char* kFloatDivideByZeroMessage = "0 による浮動小数点数除算";
inline constexpr const char* kVariantConversionMessage = "バリアントの型変換が正しくありません";

// The text of an error box: the message, with a full stop appended when its
// last character sorts above "." (every non-ASCII character does).
std::string ErrorBoxText(const std::string& message);

} // namespace zorbex
