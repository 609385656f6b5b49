#!/usr/bin/env bash
# Set-up, build and run for Vantrix on Debian 12.
#   ./dev.sh demo    install what is missing, build, run the demo
#                    (with no display: under Xvfb, saving a screenshot)
#   ./dev.sh test    install what is missing, build, run every test
#                    (plain build, then AddressSanitizer+UBSan, then ThreadSanitizer)
#   ./dev.sh bench   install what is missing, build optimised, run the benchmarks
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ROOT"

PACKAGES=(cmake ninja-build g++ clang pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          libgl-dev libglu1-mesa-dev libgl1-mesa-dri libsdl1.2-dev libx11-dev
          xvfb xauth xdotool x11-apps x11-utils imagemagick valgrind libclang-rt-14-dev python3)
JOBS=${VANTRIX_JOBS:-$(nproc)}

log() { printf '\n== %s\n' "$*"; }

install_missing_packages() {
    local missing=()
    for pkg in "${PACKAGES[@]}"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

build() {  # build DIR [cmake args...]
    local dir=$1; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    cmake --build "$dir" -j "$JOBS"
}

# Runs "$@" with an X display: the current one if it answers, else a private Xvfb.
XVFB_PID=""
stop_xvfb() { [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null; XVFB_PID=""; }
ensure_display() {
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then return 0; fi
    local n
    for n in $(seq 90 140); do
        [ -e "/tmp/.X${n}-lock" ] || [ -e "/tmp/.X11-unix/X${n}" ] && continue
        Xvfb ":$n" -screen 0 1024x768x24 -noreset -nolisten tcp >/dev/null 2>&1 &
        XVFB_PID=$!
        export DISPLAY=":$n"
        for _ in $(seq 1 100); do
            xdpyinfo >/dev/null 2>&1 && { trap stop_xvfb EXIT; return 0; }
            kill -0 "$XVFB_PID" 2>/dev/null || break
            sleep 0.1
        done
        stop_xvfb
    done
    echo "could not start Xvfb" >&2
    return 1
}

run_demo() {
    build build
    local demo_dir="$ROOT/build/demo"
    if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
        log "Running the demo (Escape quits)"
        cd "$demo_dir" && exec ./vantrixdemo "$@"
    fi
    ensure_display
    log "No display: running the demo under Xvfb ($DISPLAY) for a few seconds"
    (cd "$demo_dir" && exec ./vantrixdemo "$@") &
    local pid=$! wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --name "Vantrix Demo" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    sleep 4
    local shot="$ROOT/build/demo-screenshot.png"
    xwd -root -silent | convert xwd:- -crop 800x600+0+0 +repage "$shot"
    [ -n "$wid" ] && xdotool key --window "$wid" Escape 2>/dev/null || true
    local rc=0
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; rc=1; }
    wait "$pid" || rc=$?
    echo "Screenshot saved to $shot (demo exit code $rc)"
    return "$rc"
}

run_tests() {
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    ensure_display
    log "Build and test"
    build build
    (cd build && ctest --output-on-failure -LE soak -j "$JOBS")

    log "Soak: the demo's scene for 20,000 frames"
    (cd build && ctest --output-on-failure -L soak)

    log "Demo under valgrind memcheck"
    tests/reliability/demo_memcheck.sh "$ROOT/build/demo/vantrixdemo"

    log "Fuzzing the TGA loader for ${VANTRIX_FUZZ_SECONDS:-60} s"
    tests/fuzz/run_fuzz.sh "$ROOT/build-fuzz"

    log "Install into a temporary prefix and build the example client against it"
    run_install_check

    log "AddressSanitizer + UndefinedBehaviorSanitizer"
    build build-asan -DVANTRIX_SANITIZE=address,undefined,float-cast-overflow -DVANTRIX_BUILD_BENCH=OFF -DVANTRIX_BUILD_DEMO=OFF
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -L unit -j "$JOBS")

    log "ThreadSanitizer"
    build build-tsan -DVANTRIX_SANITIZE=thread -DVANTRIX_BUILD_BENCH=OFF -DVANTRIX_BUILD_DEMO=OFF
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --output-on-failure -L unit -j "$JOBS")
}

# Installs the library into a temporary prefix and builds the example client
# against it, once through find_package and once through pkg-config.
run_install_check() {
    local prefix="$ROOT/build/install-check/prefix" work="$ROOT/build/install-check"
    rm -rf "$work"
    cmake --install build --prefix "$prefix" >/dev/null
    cmake -S examples/charge2d -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$work/cmake"
    PKG_CONFIG_PATH="$prefix/lib/pkgconfig" examples/charge2d/build-with-pkg-config.sh "$work/pkg-config-example"
    "$work/cmake/vantrix_charge2d" 60
    "$work/pkg-config-example" 60
    echo "install check: both example builds ran 60 frames"
}

run_bench() {
    build build-release -DCMAKE_BUILD_TYPE=Release -DVANTRIX_BUILD_TESTS=OFF -DVANTRIX_BUILD_DEMO=OFF
    ensure_display
    for b in build-release/bench/*; do
        [ -x "$b" ] && [ -f "$b" ] && "$b" "$@"
    done
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    demo)  install_missing_packages; run_demo "$@" ;;
    test)  install_missing_packages; run_tests ;;
    bench) install_missing_packages; run_bench "$@" ;;
    *) echo "usage: $0 demo [particle-count] | test | bench" >&2; exit 2 ;;
esac
