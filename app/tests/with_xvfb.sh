#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, started here and stopped
# afterwards, optionally with a window manager on it (openbox unless named;
# xfwm4 is the other one the tests use):
#   with_xvfb.sh [--window-manager[=openbox|xfwm4]] -- COMMAND [ARGS...]
# The command's exit status is this script's.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

window_manager=
while (($#)); do
    case $1 in
        --window-manager) window_manager=openbox; shift ;;
        --window-manager=*) window_manager=${1#*=}; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if (($# == 0)); then
    echo "usage: $0 [--window-manager[=openbox|xfwm4]] -- COMMAND [ARGS...]" >&2
    exit 2
fi

work=$(mktemp -d)
trap cleanup EXIT


# Xvfb picks a free display itself and writes its number, with a newline,
# to the given descriptor once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
started+=("$!")
display_ready() { read -r display_number 2>/dev/null <"$work/display"; }
if ! poll 10 display_ready; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi
export DISPLAY=":$display_number"
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
# A runtime folder of this display's own, as a desktop session would have.
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"

if [[ -n $window_manager ]]; then
    case $window_manager in
        openbox) openbox --sm-disable >"$work/wm.log" 2>&1 & ;;
        xfwm4)
            # xfwm4 reads its settings from xfconfd, reached over a session bus.
            dbus-daemon --session --nofork --print-address=4 4>"$work/bus" 2>"$work/bus.log" &
            started+=("$!")
            bus_ready() { read -r DBUS_SESSION_BUS_ADDRESS 2>/dev/null <"$work/bus"; }
            poll 10 bus_ready || { echo "no session bus:" >&2; cat "$work/bus.log" >&2; exit 1; }
            # Nor the accessibility bus that its toolkit would start on it.
            export DBUS_SESSION_BUS_ADDRESS NO_AT_BRIDGE=1
            # No compositor: Xvfb has no GL, and the tests look at plain windows.
            xfwm4 --compositor=off --sm-client-disable >"$work/wm.log" 2>&1 &
            ;;
        *) echo "unknown window manager: $window_manager" >&2; exit 2 ;;
    esac
    started+=("$!")
    # openbox announces itself early and lists clients (an empty list at
    # first) only once it has taken over the screen and manages windows;
    # xfwm4 announces itself once it manages them, and lists no empty list.
    wm_ready() {
        case $window_manager in
            openbox) xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id' ;;
            *) xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ;;
        esac
    }
    if ! poll 10 wm_ready; then
        echo "$window_manager did not start:" >&2
        cat "$work/wm.log" >&2
        exit 1
    fi
    export ZORBEX_TEST_WINDOW_MANAGER=$window_manager
fi

status=0
"$@" || status=$?
exit "$status"
