#include "cli/command.h"

int main(int argc, char** argv)
{
    return zorbex::cli::RunCommandOnStandardStreams(argc, argv);
}
