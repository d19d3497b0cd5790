#include <iostream>

#include "cli/command.h"

int main(int argc, char** argv)
{
    // The streams are used alone, never mixed with C stdio, so they need not
    // be kept in step with it; this makes the batch mode several times faster.
    std::ios::sync_with_stdio(false);
    return zorbex::cli::RunCommand(argc, argv, std::cin, std::cout, std::cerr);
}
