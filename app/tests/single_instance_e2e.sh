#!/usr/bin/env bash
# End-to-end cases of the single-instance start-up, run on an X display with
# a window manager (see with_xvfb.sh):
#   single_instance_e2e.sh CASE ZORBEX TITLED_WINDOW [STARTUP_MESSAGES]
# ZORBEX is the program; TITLED_WINDOW stands in for another program's window;
# STARTUP_MESSAGES (zorbex_test_startup_messages) listens as a launcher does.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

case_name=$1
zorbex=$2
titled_window=$3
startup_messages=${4-}

readonly application_title='ZORBEX Ver1.4a'
readonly main_caption=' Quillmark  Ver 1.4a'
# How long a start that hands over may take before it counts as hanging.
readonly hand_over_limit=20
# How long to wait for the window manager or the program to show a change;
# generous for a loaded machine, as every wait ends as soon as it is seen.
readonly settle=15

work=$(mktemp -d)

# How the copies find each other: "title", the X11 title search, for which
# the program is given no session bus, where it would look first; or "bus",
# the session bus of the test (dbus-run-session, or the one with_xvfb.sh
# starts for xfwm4), where the copies claim the title as well, so that a
# start without the bus finds them. The window manager keeps its bus either way.
readonly hand_over=${ZORBEX_TEST_HAND_OVER:-title}
readonly application_id=io.github.zorbex.Zorbex
if [[ $hand_over == title ]]; then
    export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"
fi

trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    exit 1
}


# Asks the window manager to minimise a window, again each second: a request
# sent while a slow start (a sanitizer build) is still being managed is lost.
minimise() {
    local round
    for ((round = 0; round < settle; ++round)); do
        xdotool windowminimize "$1"
        poll 1 is_minimised "$1" && return 0
    done
    return 1
}

# xdotool matches names as extended regular expressions.
exact_name() {
    printf '^%s$' "$(printf '%s' "$1" | sed 's/[]\\.*^$()+?{}|[]/\\&/g')"
}

# Windows (decimal ids) whose title is exactly $1, mapped or not.
windows_titled() { xdotool search --name "$(exact_name "$1")" 2>/dev/null || true; }
visible_windows_titled() { xdotool search --onlyvisible --name "$(exact_name "$1")" 2>/dev/null || true; }
count_of() { "$@" | wc -w; }

active_window() { xdotool getactivewindow 2>/dev/null || echo none; }
is_active() { [[ $(active_window) == "$1" ]]; }
is_topmost() {
    local stacking
    stacking=$(xprop -root _NET_CLIENT_LIST_STACKING | sed 's/.*# //; s/.*, //')
    (( stacking == $1 ))
}
is_minimised() { xprop -id "$1" WM_STATE | grep -q 'window state: Iconic'; }
is_normal() { xprop -id "$1" WM_STATE | grep -q 'window state: Normal'; }
is_running() { kill -0 "$1" 2>/dev/null; }
is_viewable() { xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }
current_desktop() { xprop -root _NET_CURRENT_DESKTOP | sed -n 's/.* = //p'; }
desktop_of() { xprop -id "$1" _NET_WM_DESKTOP | sed -n 's/.* = //p'; }
is_current_desktop() { [[ $(current_desktop) == "$1" ]]; }
now_ms() { echo $(( $(date +%s%N) / 1000000 )); }

# What the next start is run by: nothing, or `env -u DBUS_SESSION_BUS_ADDRESS`
# for a start as sudo, ssh -X or some launchers make it, without the bus.
launch=()
without_bus() {
    launch=(env -u DBUS_SESSION_BUS_ADDRESS)
    "$@"
    launch=()
}

# Starts the program in the background; its pid is in $last_pid.
start_program() {
    "${launch[@]}" "$zorbex" "$@" >>"$work/program.log" 2>&1 &
    last_pid=$!
    started+=("$last_pid")
}

# The pid of the process that owns the application id on the bus, or nothing.
bus_owner() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$application_id" 2>/dev/null |
        awk '{ print $2 }'
}

# Whether the first copy was started with the bus, and so owns the application id.
first_on_bus=no

# The running copy can be found by a later start: on the bus once it owns the
# application id, else once it has claimed the title. (A copy on the bus
# claims the title too; expect_single_copy counts that window.)
has_claimed() {
    case $first_on_bus in
        yes) [[ -n $(bus_owner) ]] ;;
        no) (( $(count_of windows_titled "$application_title") >= 1 )) ;;
    esac
}

copy_is_up() {
    (( $(count_of visible_windows_titled "$main_caption") >= 1 )) && has_claimed
}

# Starts a first copy, waits for its window and sets $first_pid and $main_window.
start_first_copy() {
    first_on_bus=no
    if [[ $hand_over == bus && ${#launch[@]} == 0 ]]; then first_on_bus=yes; fi
    start_program "$@"
    first_pid=$last_pid
    poll "$settle" copy_is_up || fail "the first copy showed no window"
    main_window=$(visible_windows_titled "$main_caption")
    poll "$settle" is_normal "$main_window" || fail "the window manager did not take the first copy's window"
}

# Shows a window of another program and sets $other_window (decimal id).
show_other_window() {
    "$titled_window" "$1" >"$work/other.id" 2>>"$work/program.log" &
    started+=("$!")
    poll "$settle" test -s "$work/other.id" || fail "the stand-in window did not start"
    other_window=$(( $(<"$work/other.id") ))
    poll "$settle" is_normal "$other_window" || fail "the window manager did not take the stand-in window"
    # Activated as a task bar does it, so that it covers the program's window.
    xdotool windowactivate "$other_window"
    poll "$settle" is_active "$other_window" || fail "the stand-in window did not become active"
}

# A start that must hand over: it ends by itself with status 0.
expect_hand_over() {
    local status=0
    timeout "$hand_over_limit" "${launch[@]}" "$zorbex" "$@" >>"$work/program.log" 2>&1 || status=$?
    ((status == 0)) || fail "a start that should hand over ended with status $status (124: still running)"
}

# Closes the window as its close box does and expects status 0 from $1.
close_and_expect_success() {
    local pid=$1 window=$2 status=0
    wmctrl -i -c "$(printf '0x%x' "$window")"
    poll "$settle" eval '! is_running '"$pid" || fail "the program did not end after its window was closed"
    wait "$pid" || status=$?
    ((status == 0)) || fail "the program ended with status $status after its window was closed"
}

expect_single_copy() {
    local mains titles
    mains=$(count_of windows_titled "$main_caption")
    titles=$(count_of windows_titled "$application_title")
    ((mains == 1)) || fail "$mains windows captioned '$main_caption', expected one"
    is_running "$first_pid" || fail "the first copy ended"
    # Only a copy started with the bus holds the application id; a start that
    # handed over through the title gave it up when it ended.
    if [[ $hand_over == bus ]]; then
        local owner=
        [[ $first_on_bus == no ]] || owner=$first_pid
        [[ $(bus_owner) == "$owner" ]] || fail "$application_id is owned by '$(bus_owner)', not by '$owner'"
    fi
    ((titles == 1)) || fail "$titles windows titled '$application_title', expected one"
    # The title's window is never seen: unmapped, so no window manager lists it.
    local title_window
    title_window=$(windows_titled "$application_title")
    xwininfo -id "$title_window" | grep -q 'Map State: IsUnMapped' || fail "the title's window is mapped"
    is_running "$first_pid" || fail "the first copy ended"
}

# Prints how long it took from the second start to the first copy being
# active: the hand-over as the user waits for it.
report_hand_over_time() {
    echo "hand-over time ($case_name, ${ZORBEX_TEST_WINDOW_MANAGER:-no window manager}, $hand_over): $(( $(now_ms) - $1 )) ms"
}

second_start_raises_the_first() {
    start_first_copy
    show_other_window "Another program"
    local started_at
    started_at=$(now_ms)
    expect_hand_over
    poll "$settle" is_active "$main_window" || fail "the first copy was not activated (active: $(active_window))"
    report_hand_over_time "$started_at"
    is_topmost "$main_window" || fail "the first copy is not on top"
    expect_single_copy
}

second_start_restores_the_minimised_first() {
    start_first_copy
    minimise "$main_window" || fail "the window manager did not minimise the window"
    local started_at
    started_at=$(now_ms)
    expect_hand_over
    poll "$settle" is_normal "$main_window" || fail "the first copy was not restored"
    poll "$settle" is_active "$main_window" || fail "the restored copy was not activated (active: $(active_window))"
    report_hand_over_time "$started_at"
    (( $(count_of visible_windows_titled "$main_caption") == 1 )) || fail "the restored window is not visible"
    expect_single_copy
}

# The user has gone to another virtual desktop: the window manager hides the
# first copy's window there, and the second start must bring it to the desktop
# in view, not leave it out of sight or switch the user away. With "minimised",
# the window was also minimised before the user left its desktop.
bring_here_from_another_desktop() {
    start_first_copy
    if [[ ${1-} == minimised ]]; then
        minimise "$main_window" || fail "the window manager did not minimise the window"
    fi
    local desktops
    desktops=$(xprop -root _NET_NUMBER_OF_DESKTOPS | sed -n 's/.* = //p')
    ((desktops >= 2)) || wmctrl -n 2
    local home
    home=$(desktop_of "$main_window")
    local elsewhere=$(( home == 0 ? 1 : 0 ))
    wmctrl -s "$elsewhere"
    poll "$settle" is_current_desktop "$elsewhere" || fail "the window manager did not switch desktops"
    poll "$settle" eval '! is_viewable '"$main_window" || fail "the window stayed in view on the other desktop"
    local started_at
    started_at=$(now_ms)
    expect_hand_over
    poll "$settle" is_active "$main_window" || fail "the first copy was not activated (active: $(active_window))"
    report_hand_over_time "$started_at"
    is_viewable "$main_window" || fail "the first copy is active but not in view"
    is_normal "$main_window" || fail "the first copy is active but not restored"
    is_current_desktop "$elsewhere" || fail "the user was moved to desktop $(current_desktop)"
    [[ $(desktop_of "$main_window") == "$elsewhere" ]] ||
        fail "the first copy is on desktop $(desktop_of "$main_window"), not on the one in view ($elsewhere)"
    expect_single_copy
}

second_start_on_another_desktop_brings_the_first_here() { bring_here_from_another_desktop; }
second_start_on_another_desktop_restores_the_minimised_first_here() { bring_here_from_another_desktop minimised; }

foreign_window_with_the_title_ends_every_start() {
    # Mapped, so that the window manager frames it and lists it as a client.
    show_other_window "$application_title"
    expect_hand_over
    expect_hand_over -some -arguments
    (( $(count_of windows_titled "$main_caption") == 0 )) || fail "a start showed its window"
    (( $(count_of windows_titled "$application_title") == 1 )) || fail "a start claimed the title"
}

window_with_the_main_caption_does_not_count() {
    show_other_window "$main_caption"
    start_program
    local pid=$last_pid
    copy_has_claimed_title() { (( $(count_of windows_titled "$application_title") == 1 )); }
    poll "$settle" copy_has_claimed_title || fail "the program did not start beside a window with its caption"
    two_captions() { (( $(count_of visible_windows_titled "$main_caption") == 2 )); }
    poll "$settle" two_captions || fail "the program's window did not appear"
    is_running "$pid" || fail "the program ended"
    local window
    window=$(visible_windows_titled "$main_caption" | grep -vx "$other_window")
    close_and_expect_success "$pid" "$window"
}

arguments_are_ignored() {
    # Options that the toolkit itself would obey must change nothing either.
    start_first_copy -platform offscreen -display :99 --help file.vob
    show_other_window "Another program"
    expect_hand_over -platform offscreen --version
    poll "$settle" is_active "$main_window" || fail "the first copy was not activated (active: $(active_window))"
    expect_single_copy
    close_and_expect_success "$first_pid" "$main_window"
}

# A launcher that asked for startup notification waits for the start to say
# it is complete; a start that hands over shows no window, so it says so itself.
second_start_completes_its_startup_notification() {
    start_first_copy
    "$startup_messages" >"$work/startup.log" 2>>"$work/program.log" &
    started+=("$!")
    poll "$settle" grep -qx listening "$work/startup.log" || fail "the listener did not start"
    DESKTOP_STARTUP_ID='xfce4-panel/zorbex "1"_TIME4711' expect_hand_over
    poll "$settle" grep -qF 'remove: ID=xfce4-panel/zorbex\ \"1\"_TIME4711' "$work/startup.log" ||
        fail "the launcher was told: $(tail -n +2 "$work/startup.log")"
    (( $(wc -l <"$work/startup.log") == 2 )) || fail "more than one message: $(tail -n +2 "$work/startup.log")"
    # On the bus the id reaches the running copy, whose window names the launch
    # it comes forward for.
    if [[ $hand_over == bus ]]; then
        local named
        named() { xprop -id "$main_window" _NET_STARTUP_ID 2>/dev/null | grep -qxF '_NET_STARTUP_ID(UTF8_STRING) = "xfce4-panel/zorbex \"1\"_TIME4711"'; }
        poll "$settle" named || fail "the window's startup id is: $(xprop -id "$main_window" _NET_STARTUP_ID)"
    fi
    expect_single_copy
}

# Copies started with and without the bus find each other by the title, in
# either order: the second start brings the first forward and ends.
second_start_across_the_bus() {
    local first_launch=$1 second_launch=$2
    $first_launch start_first_copy
    show_other_window "Another program"
    local started_at
    started_at=$(now_ms)
    $second_launch expect_hand_over
    poll "$settle" is_active "$main_window" || fail "the first copy was not activated (active: $(active_window))"
    report_hand_over_time "$started_at"
    is_topmost "$main_window" || fail "the first copy is not on top"
    expect_single_copy
}
start_without_the_bus_raises_the_first_on_the_bus() { second_start_across_the_bus "" without_bus; }
start_on_the_bus_raises_the_first_without_it() { second_start_across_the_bus without_bus ""; }

new_start_after_close_runs_normally() {
    start_first_copy
    close_and_expect_success "$first_pid" "$main_window"
    (( $(count_of windows_titled "$application_title") == 0 )) || fail "the title outlived the program"
    [[ -z $(bus_owner) ]] || fail "$application_id outlived the program"
    start_first_copy
    expect_single_copy
    close_and_expect_success "$first_pid" "$main_window"
}

case $case_name in
    second_start_raises_the_first | second_start_restores_the_minimised_first | \
    second_start_on_another_desktop_brings_the_first_here | \
    second_start_on_another_desktop_restores_the_minimised_first_here | \
    foreign_window_with_the_title_ends_every_start | window_with_the_main_caption_does_not_count | \
    arguments_are_ignored | new_start_after_close_runs_normally | second_start_completes_its_startup_notification)
        "$case_name" ;;
    start_without_the_bus_raises_the_first_on_the_bus | start_on_the_bus_raises_the_first_without_it)
        [[ $hand_over == bus ]] || fail "this case needs a session bus (ZORBEX_TEST_HAND_OVER=bus)"
        "$case_name" ;;
    *) fail "unknown case" ;;
esac
echo "PASS ($case_name)"
