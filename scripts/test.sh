#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: the whole
# suite in an optimised build, then the estimator and command tests under
# AddressSanitizer and UBSan.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

cmake --preset dev
cmake --build --preset dev
ctest --preset dev

cmake --preset sanitize
cmake --build --preset sanitize
ctest --preset sanitize
