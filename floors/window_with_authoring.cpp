// The window's library and the disc domain link into one program: the window
// can plan, encode and author without the command line. Prints a name that
// the window's library gives and the tools the authoring library finds
// missing on an empty PATH.
#include <cstdio>

#include "authoring/required_tools.h"
#include "ui/focus_order.h"

int main()
{
    std::printf("%s\n", zorbex::PlaceName(zorbex::Place::At(0)).c_str());
    std::printf("%s\n", zorbex::authoring::MissingToolsMessage("").value_or("none missing").c_str());
    return 0;
}
