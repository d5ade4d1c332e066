# What the measurement scripts share; sourced, not run. Gives `work`, a private folder removed at
# exit; `pids`, the processes to end at exit (each script adds what it starts); and `wait_for`.

work="$(mktemp -d)"
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

# wait_for COMMAND...: runs COMMAND every 0.1 s until it succeeds; after `wait_tries` tries
# (default 300: 30 s) the script gives up.
wait_for() {
    for _ in $(seq "${wait_tries:-300}"); do
        if "$@" >/dev/null 2>&1; then return 0; fi
        sleep 0.1
    done
    echo "${0##*/}: gave up waiting for: $*" >&2
    exit 1
}
