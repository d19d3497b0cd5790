#!/usr/bin/env bash
# A start by the session bus, as a desktop makes it from a D-Bus activatable
# desktop entry: a launcher calls Activate on the application id, the bus
# starts the program by its service file, and a later call reaches the
# running copy. Run on a display with a window manager (with_xvfb.sh):
#   bus_activation_e2e.sh SERVICE_TEMPLATE ZORBEX
# SERVICE_TEMPLATE is the service file as installed, with @ZORBEX_PROGRAM@
# where the installed program's path goes. The windows are counted with
# xdotool, the name's owner asked of the bus.
set -euo pipefail
source "$(dirname "$0")/processes.sh"

template=$1
zorbex=$2

readonly application_id=io.github.zorbex.Zorbex
readonly object_path=/io/github/zorbex/Zorbex
readonly main_caption=' Quillmark  Ver 1.4a'
readonly settle=15

work=$(mktemp -d)
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    cat "$work/bus.log" >&2 2>/dev/null || true
    exit 1
}

# A session bus of its own that knows the service file, as a desktop's bus
# knows those in /usr/share/dbus-1/services.
mkdir "$work/services"
sed "s|@ZORBEX_PROGRAM@|$zorbex|" "$template" >"$work/services/$application_id.service"
cat >"$work/bus.conf" <<CONFIG
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$work</listen>
  <servicedir>$work/services</servicedir>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONFIG
dbus-daemon --config-file="$work/bus.conf" --nofork --print-address=3 3>"$work/address" 2>"$work/bus.log" &
started+=("$!")
bus_ready() { read -r DBUS_SESSION_BUS_ADDRESS 2>/dev/null <"$work/address"; }
poll "$settle" bus_ready || fail "the session bus did not start"
export DBUS_SESSION_BUS_ADDRESS

exact_name() { printf '^%s$' "$(printf '%s' "$1" | sed 's/[]\\.*^$()+?{}|[]/\\&/g')"; }
window_count() { { xdotool search --onlyvisible --name "$(exact_name "$main_caption")" 2>/dev/null || true; } | wc -w; }
owner_pid() {
    dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID "string:$application_id" 2>/dev/null |
        awk '{ print $2 }'
}
# What a desktop sends when the user starts the entry, with its launch's id.
activate() {
    timeout 30 gdbus call --session --dest "$application_id" --object-path "$object_path" \
        --method org.freedesktop.Application.Activate "{'desktop-startup-id': <'$1'>}" >/dev/null
}

[[ -z $(owner_pid) ]] || fail "$application_id is owned before any start"
activate 'launcher/zorbex-1_TIME0' || fail "the first Activate failed"
owner=$(owner_pid)
[[ -n $owner ]] || fail "no copy owns $application_id after the first Activate"
started+=("$owner")
[[ $(readlink "/proc/$owner/exe") == "$(readlink -f "$zorbex")" ]] ||
    fail "$application_id is owned by $(readlink "/proc/$owner/exe"), not the program"
one_window() { (( $(window_count) == 1 )); }
poll "$settle" one_window || fail "$(window_count) windows after the bus started the program, expected one"

activate 'launcher/zorbex-2_TIME0' || fail "the second Activate failed"
sleep 1
(( $(window_count) == 1 )) || fail "$(window_count) windows after a second Activate, expected one"
[[ $(owner_pid) == "$owner" ]] || fail "the second Activate changed the owner to $(owner_pid)"
kill -0 "$owner" || fail "the running copy ended"
echo "PASS: the bus started one copy (pid $owner), and a second Activate left one window"
