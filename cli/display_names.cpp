/*
 * Maps input controls and display colours to the names that the command's answers use; a control
 * indexes kControlNames by its enum value.
 */
#include "cli/display_names.h"

namespace zorbex::cli {

std::string_view ControlName(InputControl control) { return kControlNames[static_cast<std::size_t>(control)]; }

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
