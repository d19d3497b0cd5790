/*
 * Program entry: runs the command on the standard streams, with RunAuthor as the plan author.
 */
#include "cli/author/author_run.h"
#include "cli/command.h"

int main(int argc, char** argv)
{
    const zorbex::cli::PlanAuthor author = zorbex::cli::author::RunAuthor;
    return zorbex::cli::RunCommandOnStandardStreams(argc, argv, &author);
}
