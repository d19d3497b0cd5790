#!/usr/bin/env bash
# End-to-end cases of the hand-over in a headless Wayland session (see
# with_compositor.sh), with the program on one of Qt's two plugins there:
#   compositor_hand_over_e2e.sh CASE PLUGIN ZORBEX TITLED_WINDOW LAUNCH_ANNOUNCER TOKEN_WINDOW
# PLUGIN xcb: the program's own choice, an X11 window on Xwayland, looked at
# with xdotool and xprop. wayland: QT_QPA_PLATFORM=wayland; each copy runs
# with WAYLAND_DEBUG=client, and its log shows the toplevel it made and how
# the compositor configured it (a state in the last configure: activated).
# wayland-without-xwayland: no DISPLAY and no choice, as in a session without
# Xwayland. xcb-without-wayland-plugin: QT_QPA_PLATFORM=wayland where Qt has
# no Wayland plugin (the program beside a qt.conf whose plugin folder holds
# only the xcb platform plugin), as without the package qt6-wayland.
# weston headless has no seat, so no window is ever active there: its own
# scene graph (weston-debug, weston started with --debug) shows instead which
# windows it shows and which is on top.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

case_name=$1
plugin=$2
zorbex=$3
titled_window=$4
launch_announcer=$5
token_window=$6

readonly main_caption=' Quillmark  Ver 1.4a'
readonly compositor=${ZORBEX_TEST_COMPOSITOR:?run under with_compositor.sh}
readonly hand_over_limit=20
readonly settle=15

work=$(mktemp -d)
trap cleanup EXIT

fail() {
    echo "FAIL ($compositor, $plugin, $case_name): $*" >&2
    echo "--- program output:" >&2
    grep -vh '^\[' "$work"/copy-*.log >&2 2>/dev/null || true
    exit 1
}
# A case that no compositor of this kind lets a test drive is said so, and
# skipped; the build registers only the others as tests.
not_driven() {
    echo "NOT DRIVEN ($compositor, $plugin, $case_name): $*"
    exit 77
}

case $plugin in
    xcb) unset QT_QPA_PLATFORM; window_kind=x11 ;;
    wayland) export QT_QPA_PLATFORM=wayland; window_kind=wayland ;;
    wayland-without-xwayland) unset QT_QPA_PLATFORM DISPLAY; window_kind=wayland ;;
    xcb-without-wayland-plugin)
        export QT_QPA_PLATFORM=wayland
        window_kind=x11
        xcb_plugin=$(find /usr/lib -path '*/qt6/plugins/platforms/libqxcb.so' -print -quit)
        [[ -n $xcb_plugin ]] || fail "Qt's xcb platform plugin is not installed"
        mkdir -p "$work/bin" "$work/plugins/platforms"
        ln -s "$xcb_plugin" "$work/plugins/platforms/"
        cp "$zorbex" "$work/bin/zorbex"
        printf '[Paths]\nPlugins=%s\n' "$work/plugins" >"$work/bin/qt.conf"
        zorbex=$work/bin/zorbex
        ;;
    *) fail "unknown plugin" ;;
esac
# A start from a terminal has no token; a case that has one says so.
unset XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
is_running() { kill -0 "$1" 2>/dev/null; }

# X11 side (xdotool matches names as extended regular expressions).
exact_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[]\\.*^$()+?{}|[]/\\&/g')"; }
x11_windows_shown() { xdotool search --onlyvisible --name "$(exact_name "$main_caption")" 2>/dev/null || true; }
active_x11_window() { xdotool getactivewindow 2>/dev/null || echo none; }
is_minimised() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Iconic'; }
is_normal() { xprop -id "$1" WM_STATE 2>/dev/null | grep -q 'window state: Normal'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
desktop_count() { xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p'; }

# Wayland side: the toplevel with the caption in a copy's protocol log.
toplevel_of() {
    sed -n "s/.*-> xdg_toplevel@\([0-9]*\)\.set_title(\"$main_caption\").*/\1/p" "$1" | tail -n 1
}
# Live copies that made a toplevel with the caption.
wayland_windows_shown() {
    local log pid
    for log in "$work"/copy-*.log; do
        [[ -e $log ]] || continue
        pid=$(<"${log%.log}.pid")
        is_running "$pid" && [[ -n $(toplevel_of "$log") ]] && echo "$pid"
    done
    return 0
}
# The compositor's last configure of the copy's toplevel carries a state.
wayland_is_active() {
    local log=$1 id
    id=$(toplevel_of "$log")
    [[ -n $id ]] || return 1
    grep "xdg_toplevel@$id\.configure(" "$log" | tail -n 1 | grep -qv 'array\[0\]'
}

# Titles of weston's top-level windows, topmost first.
weston_windows() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        sed -n -e "s/.*top-level window '\(.*\)' of [^,']*, 0x[0-9a-f]*):$/\1/p;t" \
            -e "s/.*top-level window '\(.*\)', 0x[0-9a-f]*):$/\1/p"
}
weston_top_is_first() { [[ $(weston_windows | head -n 1) == "$main_caption" ]]; }

windows_shown() {
    if [[ $compositor == weston ]]; then
        weston_windows | { grep -Fx -- "$main_caption" || true; } | sed 's/ /_/g'
        return 0
    fi
    case $window_kind in
        x11) x11_windows_shown ;;
        wayland) wayland_windows_shown ;;
    esac
}
window_count() { windows_shown | wc -w; }
first_is_active() {
    [[ $compositor != weston ]] || { weston_top_is_first; return; }
    case $window_kind in
        x11) [[ $(active_x11_window) == "$main_window" ]] ;;
        wayland) wayland_is_active "$first_log" ;;
    esac
}

# Starts a copy with its protocol log in $work/copy-N.log and its pid in
# $work/copy-N.pid; sets $last_pid and $last_log.
copies=0
start_copy() {
    last_log=$work/copy-$((++copies)).log
    WAYLAND_DEBUG=client "$zorbex" >"$last_log" 2>&1 &
    last_pid=$!
    started+=("$last_pid")
    echo "$last_pid" >"${last_log%.log}.pid"
}

start_first_copy() {
    start_copy
    first_pid=$last_pid
    first_log=$last_log
    one_shown() { (( $(window_count) == 1 )); }
    poll "$settle" one_shown || fail "the first copy showed no window"
    if [[ $window_kind == x11 ]]; then
        main_window=$(x11_windows_shown)
        poll "$settle" is_normal "$main_window" || fail "the window manager did not take the first copy's window"
    fi
    poll "$settle" first_is_active || fail "the first copy's window was not activated when it appeared"
}

# An X11 window of another program over the first copy, which it deactivates.
cover_first_copy() {
    [[ -n ${DISPLAY-} ]] || not_driven "the stand-in window is an X11 window, and this session has no Xwayland"
    "$titled_window" "Another program" >"$work/other.id" 2>>"$work/other.log" &
    started+=("$!")
    poll "$settle" test -s "$work/other.id" || fail "the stand-in window did not start"
    other_window=$(( $(<"$work/other.id") ))
    poll "$settle" is_normal "$other_window" || fail "the window manager did not take the stand-in window"
    xdotool windowactivate "$other_window" 2>/dev/null || true
    poll "$settle" eval '! first_is_active' || fail "the stand-in window did not take the focus from the first copy"
}

# Starts a second copy as from a terminal and prints its exit time in ms.
second_start() {
    local status=0 began
    began=$(now_ms)
    start_copy
    local pid=$last_pid
    local deadline=$(( began + hand_over_limit * 1000 ))
    while is_running "$pid" && (( $(now_ms) < deadline )); do sleep 0.01; done
    exit_ms=$(( $(now_ms) - began ))
    if is_running "$pid"; then
        second_pid=$pid
        return 0
    fi
    wait "$pid" || status=$?
    second_pid=
    ((status == 0)) || fail "the second start ended with status $status"
}

# Whether the first copy comes forward when the second start is made from a
# terminal, without a token, as measured and documented: through Xwayland
# always; on Qt's Wayland plugin the compositors raise a window only for a
# token (mutter, kwin) or have no activation at all (weston 10).
forward_without_token() { [[ $window_kind == x11 ]]; }

# Prints the figures of the second start and checks them; $1 is "forward" when
# the first copy must be brought forward, "behind" when it must stay where it is.
report() {
    local expected=$1 windows active=no
    # weston shows a window that was mapped again for up to a second twice.
    one_window() { (( $(window_count) == 1 )); }
    poll "$settle" one_window || true
    windows=$(window_count)
    if [[ $expected == forward ]]; then
        poll 3 first_is_active && active=yes
    else
        sleep 1
        first_is_active && active=yes
    fi
    local what='first copy active'
    [[ $compositor != weston ]] || what='first copy on top'
    echo "RESULT ($compositor, $plugin, $case_name): second start $( [[ -z $second_pid ]] && echo "exited after $exit_ms ms" || echo "still running after $exit_ms ms"), windows $windows, $what: $active"
    [[ -z $second_pid ]] || fail "the second start did not hand over"
    ((windows == 1)) || fail "$windows windows, expected one"
    is_running "$first_pid" || fail "the first copy ended"
    if [[ $expected == forward ]]; then
        [[ $active == yes ]] || fail "the first copy was not brought forward"
    else
        [[ $active == no ]] || fail "the first copy came forward where the documentation says it stays behind"
    fi
}

second_start_leaves_one_window() {
    start_first_copy
    second_start
    report forward
}

second_start_from_a_terminal_with_the_first_covered() {
    start_first_copy
    cover_first_copy
    # A user starts the program a moment after the other window took the
    # focus: mutter on X11 refuses an activation whose time is not later than
    # that focus change, which a start right after it met once on a bare
    # machine ("the first copy was not brought forward").
    sleep 0.5
    second_start
    if forward_without_token; then report forward; else report behind; fi
}

# A launcher hands the start a token. Through Xwayland, and for mutter, the
# launcher announces the start by X11 startup notification (as GLib's launcher
# does on Debian 12) and passes its id as DESKTOP_STARTUP_ID, which mutter also
# takes as an activation token. kwin takes only tokens it made for its focused
# Wayland window: there a Wayland window asks for one, covering the program,
# and passes it as XDG_ACTIVATION_TOKEN. weston 10 has no activation for
# Wayland windows.
second_start_with_a_launch_token_raises_the_covered_first() {
    if [[ $window_kind == wayland && $compositor == weston ]]; then
        not_driven "weston 10 offers no activation (xdg_activation_v1) to Wayland windows"
    fi
    start_first_copy
    if [[ $window_kind == wayland && $compositor == kwin ]]; then
        "$token_window" >"$work/token" 2>>"$work/other.log" &
        started+=("$!")
        poll "$settle" test -s "$work/token" || fail "the Wayland window got no token: $(cat "$work/other.log")"
        poll "$settle" eval '! first_is_active' || fail "the Wayland window did not take the focus from the first copy"
        XDG_ACTIVATION_TOKEN=$(<"$work/token") second_start
        report forward
        return
    fi
    cover_first_copy
    # A user launches a moment after the other window took the focus: mutter
    # refuses a launch whose time is not later than that focus change.
    sleep 0.5
    local token
    token=$("$launch_announcer") || fail "the launch could not be announced"
    DESKTOP_STARTUP_ID=$token second_start
    report forward
}

second_start_restores_the_minimised_first() {
    [[ $window_kind == x11 ]] || not_driven "no protocol lets another client minimise a Wayland window"
    [[ $compositor != weston ]] || not_driven "weston's X window manager does not minimise (WM_CHANGE_STATE)"
    start_first_copy
    xdotool windowminimize "$main_window"
    poll "$settle" is_minimised "$main_window" || fail "the window manager did not minimise the window"
    second_start
    poll "$settle" is_normal "$main_window" || { report forward; fail "the first copy was not restored"; }
    report forward
}

second_start_brings_the_first_from_another_desktop() {
    [[ $window_kind == x11 ]] || not_driven "a Wayland window's desktop cannot be read from outside the compositor"
    [[ $compositor != weston ]] || not_driven "weston has no virtual desktops"
    start_first_copy
    local count
    count=$(desktop_count)
    [[ -n $count ]] && ((count >= 2)) || fail "the window manager offers no second desktop"
    local home elsewhere
    home=$(current_desktop)
    elsewhere=$(( home == 0 ? 1 : 0 ))
    wmctrl -s "$elsewhere"
    poll "$settle" eval '[[ $(current_desktop) == '"$elsewhere"' ]]' || fail "the window manager did not switch desktops"
    poll "$settle" eval '! first_is_active' || fail "the first copy stayed active on the other desktop"
    second_start
    report forward
    [[ $(current_desktop) == "$elsewhere" ]] || fail "the user was taken to desktop $(current_desktop)"
    [[ $(xprop -id "$main_window" _NET_WM_DESKTOP | sed -n 's/.* = //p') == "$elsewhere" ]] ||
        fail "the first copy is not on the desktop in view"
}

case $case_name in
    second_start_leaves_one_window | second_start_from_a_terminal_with_the_first_covered | \
    second_start_with_a_launch_token_raises_the_covered_first | second_start_restores_the_minimised_first | \
    second_start_brings_the_first_from_another_desktop)
        "$case_name" ;;
    *) fail "unknown case" ;;
esac
echo "PASS ($compositor, $plugin, $case_name)"
