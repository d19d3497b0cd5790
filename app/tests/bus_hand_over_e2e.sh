#!/usr/bin/env bash
# End-to-end cases of the hand-over on the session bus, with no display:
#   dbus-run-session -- bus_hand_over_e2e.sh CASE ZORBEX BUS_INSTANCE
# ZORBEX is the program; BUS_INSTANCE (zorbex_test_bus_instance) stands in
# for a running copy and prints the token each activation is made with.
# The bus is looked at with dbus-send and dbus-monitor, not with the program.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

case_name=$1
zorbex=$2
bus_instance=$3

readonly application_id=io.github.zorbex.Zorbex
# How long a start that hands over may take before it counts as hanging.
readonly hand_over_limit=20
# How long to wait for a change; every wait ends as soon as it is seen.
readonly settle=15

work=$(mktemp -d)
trap cleanup EXIT

fail() {
    echo "FAIL ($case_name): $*" >&2
    echo "--- program output:" >&2
    cat "$work"/*.log >&2 2>/dev/null || true
    exit 1
}


export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY XDG_ACTIVATION_TOKEN DESKTOP_STARTUP_ID
export XDG_RUNTIME_DIR=$work/runtime
mkdir -m 700 "$XDG_RUNTIME_DIR"

now_ms() { echo $(( $(date +%s%N) / 1000000 )); }
is_running() { kill -0 "$1" 2>/dev/null; }

# The pid of the process that owns the application id, or nothing.
owner_pid() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$application_id" 2>/dev/null |
        awk '{ print $2 }'
}
is_owned_by() { [[ $(owner_pid) == "$1" ]]; }

# Starts a program in the background, its output in $work/NAME.log; the pid is in $last_pid.
start_in_background() {
    local name=$1; shift
    "$@" >"$work/$name.log" 2>&1 &
    last_pid=$!
    started+=("$last_pid")
}

start_first_copy() {
    start_in_background first "$@"
    first_pid=$last_pid
    poll "$settle" is_owned_by "$first_pid" || fail "the first copy does not own $application_id"
}

# Records the calls of org.freedesktop.Application on the bus.
watch_activations() {
    start_in_background monitor dbus-monitor --session "interface='org.freedesktop.Application'"
    # dbus-monitor prints the NameAcquired signal of its own connection once it listens.
    poll "$settle" grep -q NameLost "$work/monitor.log" || fail "dbus-monitor did not start"
}

# A start that must hand over: it ends by itself with status 0. Prints its time.
expect_hand_over() {
    local status=0 started_at
    started_at=$(now_ms)
    timeout "$hand_over_limit" "$@" >>"$work/second.log" 2>&1 || status=$?
    ((status == 0)) || fail "a start that should hand over ended with status $status (124: still running)"
    echo "second start exit time ($case_name): $(( $(now_ms) - started_at )) ms"
}

# A later start with the token its launcher gave it in $1=$2 brings the
# first copy forward with the token $3.
hand_over_carries_the_token() {
    local variable=$1 value=$2 expected=$3
    start_first_copy "$bus_instance"
    poll "$settle" grep -qx running "$work/first.log" || fail "the stand-in did not come up"
    watch_activations
    if [[ -n $variable ]]; then
        expect_hand_over env "$variable=$value" "$zorbex"
    else
        expect_hand_over "$zorbex"
    fi
    poll "$settle" grep -q '^activated' "$work/first.log" || fail "the first copy was not activated"
    grep -qx "activated, XDG_ACTIVATION_TOKEN=$expected" "$work/first.log" ||
        fail "the first copy was activated with '$(grep '^activated' "$work/first.log")', expected '$expected'"
    # The call as the bus carried it: Activate, once, to the application id.
    poll "$settle" grep -q 'member=Activate$' "$work/monitor.log" || fail "dbus-monitor saw no Activate"
    (( $(grep -c 'member=Activate$' "$work/monitor.log") == 1 )) || fail "more than one Activate call"
    grep 'member=Activate$' "$work/monitor.log" | grep -Eq "destination=$application_id serial=[0-9]+ path=/io/github/zorbex/Zorbex;" ||
        fail "Activate was not called on $application_id at /io/github/zorbex/Zorbex"
    if [[ $expected != '(unset)' ]]; then
        grep -A3 'string "activation-token"' "$work/monitor.log" | grep -q "variant *string \"$expected\"" ||
            fail "the call carried no activation-token '$expected'"
    fi
    is_owned_by "$first_pid" || fail "the first copy lost $application_id"
}

second_start_of_the_program_exits_and_leaves_the_first() {
    start_first_copy "$zorbex"
    expect_hand_over env XDG_ACTIVATION_TOKEN=tok-1 "$zorbex"
    sleep 0.5
    is_running "$first_pid" || fail "the first copy ended"
    is_owned_by "$first_pid" || fail "the first copy lost $application_id"
}

simultaneous_starts_leave_one_copy() {
    local pids=() pid
    for copy in 1 2 3 4; do
        start_in_background "copy$copy" "$zorbex"
        pids+=("$last_pid")
    done
    running_count() { local n=0; for pid in "${pids[@]}"; do is_running "$pid" && n=$((n + 1)); done; echo "$n"; }
    one_left() { (( $(running_count) == 1 )); }
    poll "$settle" one_left || fail "$(running_count) copies still run, expected one"
    local survivor
    for pid in "${pids[@]}"; do
        if is_running "$pid"; then
            survivor=$pid
        else
            local status=0
            wait "$pid" || status=$?
            ((status == 0)) || fail "a start that handed over ended with status $status"
        fi
    done
    poll "$settle" is_owned_by "$survivor" || fail "the remaining copy does not own $application_id"
    sleep 1
    (( $(running_count) == 1 )) || fail "a copy came back"
}

new_start_after_the_first_ended_runs() {
    start_first_copy "$zorbex"
    kill "$first_pid"
    wait "$first_pid" 2>/dev/null || true
    start_first_copy "$zorbex"
}

no_bus_and_no_display_opens_its_own_window() {
    export DBUS_SESSION_BUS_ADDRESS=unix:path=$work/no-bus
    start_in_background first "$zorbex"
    local first=$last_pid
    start_in_background second "$zorbex"
    local second=$last_pid
    poll "$settle" grep -q 'no session bus and no X11 display' "$work/second.log" ||
        fail "the second start did not say that it cannot find a running copy"
    sleep 1
    is_running "$first" || fail "the first copy ended"
    is_running "$second" || fail "the second start ended instead of opening its own window"
}

case $case_name in
    token_from_xdg_activation_token) hand_over_carries_the_token XDG_ACTIVATION_TOKEN tok-wayland-7 tok-wayland-7 ;;
    token_from_desktop_startup_id)
        hand_over_carries_the_token DESKTOP_STARTUP_ID 'gnome-shell/ZORBEX/4051-1-host_TIME812' \
            'gnome-shell/ZORBEX/4051-1-host_TIME812' ;;
    no_token_from_a_terminal) hand_over_carries_the_token '' '' '(unset)' ;;
    second_start_of_the_program_exits_and_leaves_the_first | simultaneous_starts_leave_one_copy | \
    new_start_after_the_first_ended_runs | no_bus_and_no_display_opens_its_own_window)
        "$case_name" ;;
    *) fail "unknown case" ;;
esac
echo "PASS ($case_name)"
