// The cost of the manifest's hashes against the encode they guard: for each
// file given, the seconds of the whole-file hash that a title and its source
// are recorded and reused with (the first reading, from the disk when the
// file is not in the page cache, and a second one from the cache), and of the
// source identity read before and after each encode.
//   zorbex_bench_hash_cost FILE...
#include <chrono>
#include <cstdio>

#include "authoring/content_hash.h"

int main(int argc, char** argv)
{
    using Clock = std::chrono::steady_clock;
    std::printf("%-40s %12s %10s %10s %12s\n", "file", "bytes", "hash_s", "identity_s", "first_hash_s");
    for (int i = 1; i < argc; ++i) {
        // The second reading of each: the file in the page cache, as it is
        // right after its encode wrote it.
        double hashSeconds = 0;
        double identitySeconds = 0;
        double firstHashSeconds = 0;
        for (int pass = 0; pass < 2; ++pass) {
            const auto start = Clock::now();
            const auto hash = zorbex::authoring::FileContentHash(argv[i]);
            const auto middle = Clock::now();
            const auto identity = zorbex::authoring::IdentityOf(argv[i]);
            const auto end = Clock::now();
            if (!hash || !identity) {
                std::fprintf(stderr, "cannot read %s\n", argv[i]);
                return 1;
            }
            hashSeconds = std::chrono::duration<double>(middle - start).count();
            if (pass == 0)
                firstHashSeconds = hashSeconds;
            identitySeconds = std::chrono::duration<double>(end - middle).count();
        }
        const auto identity = zorbex::authoring::IdentityOf(argv[i]);
        std::printf("%-40s %12lld %10.4f %10.4f %12.4f\n", argv[i], static_cast<long long>(identity->size), hashSeconds,
                    identitySeconds, firstHashSeconds);
    }
    return 0;
}
