# Sourced by dev.sh and tests/reliability/demo_memcheck.sh: an X display for
# the demo and the real-GL tests.
#
#   vantrix_ensure_display FIRST LAST
#       Keeps $DISPLAY when it answers; otherwise starts Xvfb on the first free
#       display number from FIRST to LAST, exports DISPLAY and sets
#       VANTRIX_XVFB_PID. Returns 1 (after a message) when no Xvfb would start.
#   vantrix_stop_xvfb
#       Stops the Xvfb started above, if any. Callers put it in their EXIT trap.
#
# -noreset: without it Xvfb resets when its last client disconnects, and a
# program connecting at that moment finds no display.

VANTRIX_XVFB_PID=""

vantrix_display_answers() { [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; }

vantrix_stop_xvfb() {
    if [ -n "$VANTRIX_XVFB_PID" ]; then
        kill "$VANTRIX_XVFB_PID" 2>/dev/null || true
        wait "$VANTRIX_XVFB_PID" 2>/dev/null || true
    fi
    VANTRIX_XVFB_PID=""
}

vantrix_ensure_display() {
    local first=$1 last=$2 n
    vantrix_display_answers && return 0
    for n in $(seq "$first" "$last"); do
        [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        VANTRIX_XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 1 100); do
            vantrix_display_answers && return 0
            kill -0 "$VANTRIX_XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        vantrix_stop_xvfb  # lost a race for this number, or too slow: try the next
    done
    echo "could not start Xvfb on any display from :$first to :$last" >&2
    return 1
}
