#!/usr/bin/env bash
# Takes the picture of the window in its initial state shown in the README:
# builds the program if needed, starts it on a virtual display of its own with
# a window manager, photographs the screen, crops the picture to the window
# with its frame and saves it as docs/zorbex-window.png (or the path given).
#   scripts/screenshot.sh [OUTPUT.png]
# ZORBEX_BUILD_DIR chooses the build folder (default: the dev preset's).
# ZORBEX_DPI shows the window as on a screen of that density (default 96):
#   ZORBEX_DPI=192 scripts/screenshot.sh docs/zorbex-window-192dpi.png
set -euo pipefail
cd "$(dirname "$0")/.."

output=$(realpath -m "${1:-docs/zorbex-window.png}")
build_dir=${ZORBEX_BUILD_DIR:-build/dev}
if [[ ! -f $build_dir/build.ninja ]]; then
    if [[ $build_dir == build/dev ]]; then
        cmake --preset dev
    else
        cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
    fi
fi
cmake --build "$build_dir" --target zorbex
program=$(realpath "$build_dir/app/zorbex")

shoot() {
    local caption
    caption=$(bash scripts/window_caption.sh --pattern)
    # The pixel sizes of the window are those of a 96 dpi screen; another
    # density scales the window, its controls and its fonts alike.
    QT_FONT_DPI=96 QT_SCALE_FACTOR=$(awk -v d="$dpi" 'BEGIN { print d / 96 }') "$program" &
    local pid=$!
    local tries=200 window=
    until window=$(xdotool search --onlyvisible --name "$caption" 2>/dev/null | head -n 1) &&
        [[ -n $window ]]; do
        if ((tries-- == 0)) || ! kill -0 "$pid" 2>/dev/null; then
            echo "the window did not appear" >&2
            kill "$pid" 2>/dev/null || true
            return 1
        fi
        sleep 0.05
    done
    sleep 1 # the window manager centres and frames it, then the first paint

    # The client area's place on the screen, widened by the frame around it.
    local info x y width height
    info=$(xwininfo -id "$window")
    x=$(sed -n 's/.*Absolute upper-left X: *//p' <<<"$info")
    y=$(sed -n 's/.*Absolute upper-left Y: *//p' <<<"$info")
    width=$(sed -n 's/.*Width: *//p' <<<"$info")
    height=$(sed -n 's/.*Height: *//p' <<<"$info")
    local left=0 right=0 top=0 bottom=0 extents
    extents=$(xprop -id "$window" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.*= *//p' | tr -d ' ')
    if [[ -n $extents ]]; then
        IFS=, read -r left right top bottom <<<"$extents"
    fi
    local shot
    shot=$(mktemp --suffix=.png)
    import -window root "$shot"
    convert "$shot" -crop "$((width + left + right))x$((height + top + bottom))+$((x - left))+$((y - top))" \
        +repage "$output"
    rm -f "$shot"
    kill "$pid"
    wait "$pid" 2>/dev/null || true
}
dpi=${ZORBEX_DPI:-96}
export program output dpi
bash app/tests/with_xvfb.sh --window-manager -- bash -c "$(declare -f shoot); shoot"
echo "Saved the window's picture to $output"
