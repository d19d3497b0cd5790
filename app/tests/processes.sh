# Shell helpers shared by the end-to-end scripts, sourced, not run:
#   source processes.sh
# Every process a script starts goes into `started` and is stopped by its id
# on exit; `work` is the script's scratch folder, removed on exit.

started=()

# The last started first: a window manager before its display.
cleanup() {
    local i
    for ((i = ${#started[@]} - 1; i >= 0; --i)); do
        kill "${started[i]}" 2>/dev/null || true
        wait "${started[i]}" 2>/dev/null || true
    done
    [[ -z ${work-} ]] || rm -rf "$work"
}

# Polls a command every 50 ms for up to $1 seconds.
poll() {
    local seconds=$1; shift
    local tries=$((seconds * 20))
    until "$@"; do
        ((tries-- > 0)) || return 1
        sleep 0.05
    done
}
