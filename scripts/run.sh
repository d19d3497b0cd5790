#!/usr/bin/env bash
# Installs what is missing, builds the window program and starts it.
# With no display (a server, CI) it starts the window on a virtual display
# instead, saves a screenshot to build/zorbex-screenshot.png, says so and
# closes it again.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake --preset dev
cmake --build --preset dev --target zorbex zorbex-estimate

program=build/dev/app/zorbex
if [[ -n ${DISPLAY-} || -n ${WAYLAND_DISPLAY-} ]]; then
    exec "$program"
fi

# No display: photograph the window on a virtual display of its own instead.
screenshot=$PWD/build/zorbex-screenshot.png
ZORBEX_BUILD_DIR=build/dev bash scripts/screenshot.sh "$screenshot" >/dev/null
echo "No display: started zorbex on a virtual display and saved a screenshot to $screenshot"
