/*
 * Turns the state of a reading that ran out of its time budget into the end of an error message:
 * how much of the file was read, at what rate, and whether most of the time went on waiting for
 * the disc or on working through bytes that came quickly.
 */
#include "media/time_out_cause.h"

#include <cstdio>

namespace zorbex::media {

namespace {

std::string Decimal(const char* format, double value)
{
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

} // namespace

std::string TimeOutCause(const ReadingSoFar& reading, std::chrono::milliseconds budget, std::string_view doing)
{
    const double elapsed = reading.elapsed.count();
    const std::string read = Decimal("%.0f", static_cast<double>(reading.bytesRead) / 1e6) + " MB of its " +
                             Decimal("%.0f", static_cast<double>(reading.fileSize) / 1e6) + " MB";
    // The rate is 0.0 when no time elapsed, so nothing divides by zero; 30 MB in 10 s gives "3.0
    // MB/s".
    const std::string rate =
        Decimal("%.1f", elapsed > 0 ? static_cast<double>(reading.bytesRead) / 1e6 / elapsed : 0.0) + " MB/s";
    // The budget is in milliseconds, and %g drops trailing zeros, so 10000 ms reads "10 s".
    const std::string start =
        "gave up after " + Decimal("%g", static_cast<double>(budget.count()) / 1000.0) + " s " + std::string(doing);
    // Most of the time spent waiting for the disc: the bytes came slowly.
    if (reading.waitingForBytes.count() >= elapsed / 2)
        return start + ": the disc gave only " + read + " in that time (" + rate +
               "); a slow or failing disc, or a slow network share";
    // Reached when waiting took under half the elapsed time, as 0.4 s of 10 s.
    return start + ": read " + read + " (" + rate +
           ") without getting any further; the file is damaged or padded with data that is no video";
}

} // namespace zorbex::media
