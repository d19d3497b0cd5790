#include "estimator/errors.h"

namespace zorbex {

ConversionError::ConversionError(const std::string& fieldText)
    : EstimatorError("'" + fieldText + "' は整数ではありません")
{
}

InvalidFloatOperation::InvalidFloatOperation() : EstimatorError(kInvalidFloatOperationMessage) {}
FloatOverflow::FloatOverflow() : EstimatorError(kFloatOverflowMessage) {}
FloatDivideByZero::FloatDivideByZero() : EstimatorError(kFloatDivideByZeroMessage) {}
VariantConversionFailed::VariantConversionFailed() : EstimatorError(kVariantConversionMessage) {}

std::string ErrorBoxText(const std::string& message)
{
    if (message.empty())
        return message;
    // A trailing byte >= 0x80 belongs to a multi-byte UTF-8 character, which
    // counts as greater than the full stop whatever its code.
    const auto last = static_cast<unsigned char>(message.back());
    if (last > '.')
        return message + ".";
    return message;
}

} // namespace zorbex
