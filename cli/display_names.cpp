#include "cli/display_names.h"

namespace zorbex::cli {

std::string_view ControlName(InputControl control)
{
    switch (control) {
    case InputControl::E1: return "E1";
    case InputControl::ComB1: return "ComB1";
    case InputControl::E4: return "E4";
    case InputControl::E5: return "E5";
    case InputControl::E6: return "E6";
    case InputControl::E9: return "E9";
    }
    return "?";
}

std::string_view ColorName(DisplayColor color)
{
    switch (color) {
    case DisplayColor::WindowText: return "windowText";
    case DisplayColor::Green: return "green";
    case DisplayColor::Red: return "red";
    }
    return "windowText";
}

} // namespace zorbex::cli
