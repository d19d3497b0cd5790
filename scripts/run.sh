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

screenshot=$PWD/build/zorbex-screenshot.png
shoot() {
    local caption=' Quillmark  Ver 1.4a'
    "$program" &
    local pid=$!
    local tries=200 window=
    until window=$(xdotool search --onlyvisible --name "^${caption//./\\.}\$" 2>/dev/null); do
        if ((tries-- == 0)) || ! kill -0 "$pid" 2>/dev/null; then
            echo "the window did not appear" >&2
            kill "$pid" 2>/dev/null || true
            return 1
        fi
        sleep 0.05
    done
    sleep 0.5 # let the first paint finish
    import -window "$window" "$screenshot"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
export program screenshot
bash app/tests/with_xvfb.sh -- bash -c "$(declare -f shoot); shoot"
echo "No display: started zorbex on a virtual display and saved a screenshot to $screenshot"
