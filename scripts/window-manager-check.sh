#!/usr/bin/env bash
# Shows the window under each installed X11 window manager and reports what
# its frame offers: the actions the manager allows (_NET_WM_ALLOWED_ACTIONS),
# whether a request to maximise or to fill the screen changes the size, and a
# picture of the screen in OUTPUT_DIR (default build/window-managers):
#   scripts/window-manager-check.sh [OUTPUT_DIR]
# ZORBEX_BUILD_DIR chooses the build folder (default build/dev). Managers
# that are not installed are skipped; none of them is needed by the tests.
set -euo pipefail
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-build/window-managers}")
program=$(realpath "${ZORBEX_BUILD_DIR:-build/dev}/app/zorbex")
mkdir -p "$out"

check() {
    local wm=$1 caption
    caption=$(bash scripts/window_caption.sh --pattern)
    "$wm" >/dev/null 2>&1 &
    local wm_pid=$! window= tries=100
    sleep 1.5
    QT_FONT_DPI=96 "$program" &
    local pid=$!
    until window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1) &&
        [[ -n $window ]]; do
        ((tries-- > 0)) || { echo "$wm: the window did not appear"; kill "$pid" "$wm_pid"; return 0; }
        sleep 0.05
    done
    sleep 1
    local before after full actions
    before=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    actions=$(xprop -id "$window" _NET_WM_ALLOWED_ACTIONS | sed 's/.*= //; s/_NET_WM_ACTION_//g')
    wmctrl -i -r "$window" -b add,maximized_vert,maximized_horz 2>/dev/null || true
    sleep 0.5
    after=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    wmctrl -i -r "$window" -b add,fullscreen 2>/dev/null || true
    sleep 0.5
    full=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: //p')
    import -window root "$out/$wm.png"
    echo "$wm: client ${before}; after a maximise request ${after}; after a full-screen request ${full}"
    echo "$wm: allowed actions: ${actions:-none listed}"
    kill "$pid"; wait "$pid" 2>/dev/null || true
    kill "$wm_pid"; wait "$wm_pid" 2>/dev/null || true
}

for wm in openbox xfwm4 metacity mutter icewm fluxbox; do
    command -v "$wm" >/dev/null || { echo "$wm: not installed, skipped"; continue; }
    export program out
    bash app/tests/with_xvfb.sh -- bash -c "$(declare -f check); check $wm"
done
echo "Pictures of the screens in $out"
