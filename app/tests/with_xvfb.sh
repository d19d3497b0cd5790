#!/usr/bin/env bash
# Runs a command on a virtual X display of its own, started here and stopped
# afterwards, optionally with the openbox window manager on it:
#   with_xvfb.sh [--window-manager] -- COMMAND [ARGS...]
# The command's exit status is this script's.
set -euo pipefail

window_manager=false
while (($#)); do
    case $1 in
        --window-manager) window_manager=true; shift ;;
        --) shift; break ;;
        *) break ;;
    esac
done
if (($# == 0)); then
    echo "usage: $0 [--window-manager] -- COMMAND [ARGS...]" >&2
    exit 2
fi

work=$(mktemp -d)
xvfb_pid=
wm_pid=

stop_process() {
    local pid=$1
    [[ -n $pid ]] || return 0
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

stop_all() {
    stop_process "$wm_pid"
    stop_process "$xvfb_pid"
    rm -rf "$work"
}
trap stop_all EXIT

# Polls a command every 50 ms for up to $1 seconds.
poll() {
    local seconds=$1; shift
    local tries=$((seconds * 20))
    until "$@"; do
        ((tries-- > 0)) || return 1
        sleep 0.05
    done
}

# Xvfb picks a free display itself and writes its number, with a newline,
# to the given descriptor once it accepts clients.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset \
    3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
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

if $window_manager; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    # openbox announces itself early and lists clients (an empty list at
    # first) only once it has taken over the screen and manages windows.
    wm_ready() { xprop -root _NET_CLIENT_LIST 2>/dev/null | grep -q 'window id'; }
    if ! poll 10 wm_ready; then
        echo "openbox did not start:" >&2
        cat "$work/openbox.log" >&2
        exit 1
    fi
fi

status=0
"$@" || status=$?
exit "$status"
