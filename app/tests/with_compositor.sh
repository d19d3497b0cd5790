#!/usr/bin/env bash
# Runs a command in a headless Wayland session of its own, with Xwayland:
#   dbus-run-session -- with_compositor.sh --compositor=mutter|kwin|weston -- COMMAND [ARGS...]
# The compositor gets a fresh XDG_RUNTIME_DIR; the command gets WAYLAND_DISPLAY,
# DISPLAY (its Xwayland) and ZORBEX_TEST_COMPOSITOR. Exits 77 (skipped) only
# when the compositor is not installed or cannot start here; otherwise the
# command's exit status is this script's.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

compositor=
while (($#)); do
    case $1 in
        --compositor=*) compositor=${1#*=}; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if [[ -z $compositor ]] || (($# == 0)); then
    echo "usage: $0 --compositor=mutter|kwin|weston -- COMMAND [ARGS...]" >&2
    exit 2
fi
skip() { echo "SKIPPED: $*" >&2; exit 77; }

work=$(mktemp -d)
trap cleanup EXIT
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
readonly socket=wayland-zorbex-test
log=$work/compositor.log

case $compositor in
    mutter)
        command -v mutter >/dev/null || skip "mutter is not installed"
        mutter --headless --wayland --virtual-monitor 1024x768 --wayland-display="$socket" >"$log" 2>&1 &
        ;;
    kwin)
        binary=$(command -v kwin_wayland) || skip "kwin_wayland is not installed"
        # Debian gives kwin_wayland a file capability (CAP_SYS_RESOURCE); where
        # the process may not gain it (a container), exec fails. A copy has none.
        if ! "$binary" --version >/dev/null 2>&1; then
            cp "$binary" "$work/kwin_wayland"
            binary=$work/kwin_wayland
        fi
        # Two virtual desktops, as a desktop session usually has.
        export XDG_CONFIG_HOME=$work/config
        mkdir -p "$XDG_CONFIG_HOME"
        printf '[Desktops]\nNumber=2\nRows=1\n' >"$XDG_CONFIG_HOME/kwinrc"
        "$binary" --virtual --xwayland --socket "$socket" --width 1024 --height 768 >"$log" 2>&1 &
        ;;
    weston)
        command -v weston >/dev/null || skip "weston is not installed"
        weston --backend=headless-backend.so --use-pixman --xwayland --socket="$socket" \
            --width=1024 --height=768 --idle-time=0 --debug >"$log" 2>&1 &
        ;;
    *) echo "unknown compositor: $compositor" >&2; exit 2 ;;
esac
compositor_pid=$!
started+=("$compositor_pid")

wayland_ready() { [[ -S $XDG_RUNTIME_DIR/$socket ]]; }
if ! poll 30 wayland_ready; then
    echo "--- $compositor's output:" >&2; cat "$log" >&2
    skip "$compositor did not start here"
fi
export WAYLAND_DISPLAY=$socket

# The X display of its Xwayland: weston says it in its log; mutter and kwin
# start Xwayland as their child with the display as its first argument.
x_display() {
    case $compositor in
        weston) sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1 ;;
        *) pgrep -P "$compositor_pid" -a Xwayland | awk '{ print $3 }' | grep '^:' | head -n 1 ;;
    esac
}
display_ready() {
    DISPLAY=$(x_display)
    # mutter's Xwayland admits only the clients holding its cookie.
    if [[ $compositor == mutter ]]; then
        XAUTHORITY=$(find "$XDG_RUNTIME_DIR" -maxdepth 1 -name '.mutter-Xwaylandauth.*' | head -n 1)
        export XAUTHORITY
    fi
    [[ -n $DISPLAY ]] && xprop -display "$DISPLAY" -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'
}
if ! poll 30 display_ready; then
    echo "--- $compositor's output:" >&2; cat "$log" >&2
    skip "$compositor started no Xwayland with a window manager here"
fi
export DISPLAY ZORBEX_TEST_COMPOSITOR=$compositor ZORBEX_TEST_COMPOSITOR_LOG=$log

status=0
"$@" || status=$?
kill -0 "$compositor_pid" 2>/dev/null || { echo "--- $compositor ended during the test:" >&2; cat "$log" >&2; }
exit "$status"
