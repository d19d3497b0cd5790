#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole
# suite in an optimised build where every warning is an error, then again
# under AddressSanitizer (leak detection on) and UBSan, then each fuzz target
# for 20 seconds.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset ci
cmake --build --preset ci
ctest --preset ci

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize

bash scripts/fuzz.sh 20

# The Debian packages, from a release build with Debian's hardening flags:
# their contents, dependencies and lintian.
bash packaging/check-packages.sh
