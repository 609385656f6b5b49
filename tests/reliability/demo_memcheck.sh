#!/usr/bin/env bash
# Runs the demo under valgrind's memcheck in a window on Xvfb, presses a few of
# its keys (bursts, the developer visuals, deactivation, random colours) and
# quits with Escape. Fails on any invalid read or write, use of uninitialised
# memory, bad free, or on any leak (definite, indirect or possible) that the
# suppressions in demo_memcheck.supp do not attribute to Mesa, SDL, X11 or the
# C runtime, and when the demo does not exit by itself with code 0.
#
#   tests/reliability/demo_memcheck.sh [DEMO_BINARY]   (default build/demo/vantrixdemo)
#   VANTRIX_MEMCHECK_PARTICLES   particle count given to the demo (default 300)
#   VANTRIX_MEMCHECK_LOG         where to keep valgrind's log (default beside the demo)
# Uses the X display of $DISPLAY when it answers, else starts its own Xvfb.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
DEMO=$(realpath "${1:-$ROOT/build/demo/vantrixdemo}")
DEMO_DIR=$(dirname "$DEMO")
PARTICLES=${VANTRIX_MEMCHECK_PARTICLES:-300}
LOG=${VANTRIX_MEMCHECK_LOG:-$DEMO_DIR/memcheck.log}
SUPPRESSIONS="$ROOT/tests/reliability/demo_memcheck.supp"

fail() { echo "demo_memcheck: FAILED: $*" >&2; exit 1; }
[ -x "$DEMO" ] || fail "no demo binary at $DEMO"
command -v valgrind >/dev/null || fail "valgrind is not installed"
command -v xdotool >/dev/null || fail "xdotool is not installed"

# shellcheck source=../support/x_display.sh
. "$ROOT/tests/support/x_display.sh"
DEMO_PID=""
cleanup() {
    [ -n "$DEMO_PID" ] && kill "$DEMO_PID" 2>/dev/null || true
    vantrix_stop_xvfb
}
trap cleanup EXIT
vantrix_ensure_display 150 199 || fail "could not start Xvfb"

# Software GL on the calling thread only: llvmpipe's own threads would only
# slow valgrind down further. Output stays on the terminal's descriptors
# (SDL_STDIO_REDIRECT=0), and no sound device is opened.
export SDL_AUDIODRIVER=dummy SDL_STDIO_REDIRECT=0 LIBGL_ALWAYS_SOFTWARE=1 LP_NUM_THREADS=0
cd "$DEMO_DIR"
echo "== Running $DEMO $PARTICLES under memcheck on $DISPLAY (log: $LOG)"
valgrind --tool=memcheck --error-exitcode=97 --track-origins=yes --num-callers=40 --keep-debuginfo=yes \
    --leak-check=full --show-leak-kinds=definite,indirect,possible \
    --errors-for-leak-kinds=definite,indirect,possible \
    --suppressions="$SUPPRESSIONS" --gen-suppressions=all \
    --log-file="$LOG" "$DEMO" "$PARTICLES" >"$DEMO_DIR/memcheck-demo-output.txt" 2>&1 &
DEMO_PID=$!

# The waits below end as soon as the demo is there or gone; their limits (ten
# minutes) only stop a run that hangs, whatever load valgrind meets.
window=""
for _ in $(seq 1 2400); do
    window=$(xdotool search --name "Vantrix Demo" 2>/dev/null | head -n 1 || true)
    [ -n "$window" ] && break
    kill -0 "$DEMO_PID" 2>/dev/null || break
    sleep 0.25
done
[ -n "$window" ] || fail "the demo's window did not appear (see $LOG)"

# Let a few frames run between keys; under memcheck a frame takes a while.
press() { xdotool key --window "$window" "$1" 2>/dev/null; sleep "${2:-3}"; }
sleep 5
for key in b v g c u d d m n n m b v g c; do press "$key"; done
press Escape 0

rc=0
for _ in $(seq 1 1200); do
    kill -0 "$DEMO_PID" 2>/dev/null || break
    sleep 0.5
done
if kill -0 "$DEMO_PID" 2>/dev/null; then
    fail "the demo did not exit within ten minutes of Escape"
fi
wait "$DEMO_PID" || rc=$?
DEMO_PID=""

grep -E "ERROR SUMMARY|definitely lost|indirectly lost|possibly lost|suppressed:" "$LOG" || true
[ "$rc" -ne 97 ] || fail "memcheck reported errors or unsuppressed leaks; see $LOG"
[ "$rc" -eq 0 ] || fail "the demo exited with code $rc; see $LOG"
grep -q "ERROR SUMMARY: 0 errors" "$LOG" || fail "no clean error summary in $LOG"
echo "demo_memcheck: no invalid access and no leak of the project's own in $LOG"
