#!/usr/bin/env bash
# Set-up, build and run for Vantrix on Debian 12.
#   ./dev.sh demo        install what the demo needs, build the library and the
#                        demo only, run it (with no display: under Xvfb for a
#                        few seconds, saving a screenshot)
#   ./dev.sh screenshot  the same under a private Xvfb always, saving the
#                        screenshot to docs/demo.png (the README's picture);
#                        with --effect effects/NAME.json to docs/effect-NAME.png
#   ./dev.sh forces      the same once per key of the demo's forces, colliders,
#                        kill zone and fireworks, saving docs/forces/*.png
#   ./dev.sh test        install what is missing, build everything, run every
#                        test (plain build, then AddressSanitizer+UBSan, then
#                        ThreadSanitizer) and check the library-only install
#   ./dev.sh bench       install what is missing, build optimised, run the benchmarks
#   ./dev.sh format      check that the project's C++ files are as clang-format
#                        (.clang-format) writes them; part of ./dev.sh test
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
cd "$ROOT"

# Debian packages, by what needs them (the README lists the same).
LIBRARY_PACKAGES=(cmake ninja-build g++ pkg-config libgl-dev nlohmann-json3-dev)
DEMO_PACKAGES=(libglu1-mesa-dev libgl1-mesa-dri libsdl1.2-dev
               xvfb xauth xdotool x11-apps x11-utils imagemagick)
TEST_PACKAGES=(clang clang-format libclang-rt-14-dev libgtest-dev libgmock-dev libx11-dev libglfw3-dev valgrind python3)
BENCH_PACKAGES=(libbenchmark-dev libx11-dev)
JOBS=${VANTRIX_JOBS:-$(nproc)}

log() { printf '\n== %s\n' "$*"; }

install_missing_packages() {  # install_missing_packages PACKAGE...
    local missing=() pkg
    for pkg in "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed" || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    log "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() {  # configure DIR [cmake args...]
    local dir=$1; shift
    cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
}

build() {  # build DIR [cmake args...]: configure, then build every target
    configure "$@"
    cmake --build "$1" -j "$JOBS"
}

# The display for the demo and the real-GL tests: the current one if it
# answers, else a private Xvfb, stopped at exit.
# shellcheck source=tests/support/x_display.sh
. "$ROOT/tests/support/x_display.sh"
trap vantrix_stop_xvfb EXIT
ensure_display() { vantrix_ensure_display 90 140; }

# Only what the demo needs: the library's objects, the demo's sources and the
# program with its texture and icon; the tests and benchmarks wait for
# ./dev.sh test and ./dev.sh bench.
build_demo() {
    configure build -DVANTRIX_BUILD_DEMO=ON
    cmake --build build -j "$JOBS" --target vantrixdemo
}

run_demo() {
    build_demo
    if vantrix_display_answers; then
        log "Running the demo (Escape quits)"
        cd "$ROOT/build/demo" && exec ./vantrixdemo "$@"
    fi
    ensure_display
    log "No display: running the demo under Xvfb ($DISPLAY) for a few seconds"
    screenshot_demo "$ROOT/build/demo-screenshot.png" "$@"
}

# Runs the built demo on $DISPLAY for a few seconds, saves the window as PNG
# to FILE, and ends the demo with Escape. Fails when the demo does not end
# by itself with code 0.
screenshot_demo() {  # screenshot_demo FILE [demo args...]
    local shot=$1; shift
    (cd "$ROOT/build/demo" && exec ./vantrixdemo "$@") &
    local pid=$! wid=""
    for _ in $(seq 1 100); do
        wid=$(xdotool search --name "Vantrix Demo" 2>/dev/null | head -n 1) && [ -n "$wid" ] && break
        sleep 0.1
    done
    # Keys to press first (xdotool names, space-separated), e.g. the effects' keys.
    local key
    for key in ${VANTRIX_DEMO_KEYS:-}; do
        [ -n "$wid" ] && xdotool key --window "$wid" "$key" 2>/dev/null || true
    done
    sleep 4
    mkdir -p "$(dirname "$shot")"
    # 800x600 at the origin: the demo's window, as Xvfb has no window manager.
    # A 64-colour palette keeps the file small; the particles lose nothing visible.
    xwd -root -silent | convert xwd:- -crop 800x600+0+0 +repage -colors 64 -strip "$shot"
    [ -n "$wid" ] && xdotool key --window "$wid" Escape 2>/dev/null || true
    local rc=0
    for _ in $(seq 1 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
    kill -0 "$pid" 2>/dev/null && { kill "$pid"; rc=1; }
    wait "$pid" || rc=$?
    echo "Screenshot saved to $shot (demo exit code $rc)"
    return "$rc"
}

run_screenshot() {
    build_demo
    unset DISPLAY
    ensure_display
    local shot="$ROOT/docs/demo.png"
    # --effect effects/NAME.json: the picture is docs/effect-NAME.png.
    if [ "${1:-}" = --effect ] && [ -n "${2:-}" ]; then shot="$ROOT/docs/effect-$(basename "$2" .json).png"; fi
    screenshot_demo "$shot" "$@"
}

# One picture per effect key of the demo (floor, wind and drag, vortex,
# turbulence, kill zone, fireworks), for the README, in docs/forces/.
run_effect_pictures() {
    build_demo
    unset DISPLAY
    ensure_display
    local shot
    for shot in floor:f wind:w vortex:x turbulence:t kill-zone:k fireworks:r; do
        VANTRIX_DEMO_KEYS=${shot#*:} screenshot_demo "$ROOT/docs/forces/${shot%%:*}.png" "$@"
    done
}

# The project's own C++ sources (library, demo, tests, benchmarks, examples),
# as git tracks them: build directories are never looked at. Fails, naming
# each line, where clang-format would write a file differently.
check_format() {
    log "Format (clang-format --dry-run -Werror)"
    git ls-files -z -- 'library/*.cpp' 'library/*.h' 'demo/*.cpp' 'demo/*.h' 'tests/*.cpp' 'tests/*.h' \
        'bench/*.cpp' 'bench/*.h' 'examples/*.cpp' 'examples/*.h' | xargs -0 clang-format --dry-run -Werror
}

run_tests() {
    export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
    check_format
    ensure_display
    log "Build and test"
    build build -DVANTRIX_BUILD_TESTS=ON -DVANTRIX_BUILD_DEMO=ON -DVANTRIX_BUILD_BENCH=ON
    (cd build && ctest --output-on-failure -LE soak -j "$JOBS")

    log "Soak: the demo's scene for 20,000 frames"
    (cd build && ctest --output-on-failure -L soak)

    log "Demo under valgrind memcheck"
    tests/reliability/demo_memcheck.sh "$ROOT/build/demo/vantrixdemo"

    log "Fuzzing the TGA loader, the effect reader and the library interface for ${VANTRIX_FUZZ_SECONDS:-60} s each"
    tests/fuzz/run_fuzz.sh "$ROOT/build-fuzz"

    log "Library only, without the test, benchmark and demo packages; install; build the example client"
    run_install_check

    log "AddressSanitizer + UndefinedBehaviorSanitizer"
    build build-asan -DVANTRIX_SANITIZE=address,undefined,float-cast-overflow \
        -DVANTRIX_BUILD_TESTS=ON -DVANTRIX_BUILD_BENCH=OFF -DVANTRIX_BUILD_DEMO=OFF
    (cd build-asan && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
        ctest --output-on-failure -L unit -j "$JOBS")

    log "ThreadSanitizer"
    build build-tsan -DVANTRIX_SANITIZE=thread -DVANTRIX_BUILD_TESTS=ON -DVANTRIX_BUILD_BENCH=OFF -DVANTRIX_BUILD_DEMO=OFF
    (cd build-tsan && TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
        ctest --output-on-failure -L unit -j "$JOBS")
}

# The README's install line on a machine without the test, benchmark and
# demo packages (hidden from CMake here): the configure says what it skips,
# only the library is built, and it installs. The example client is then
# built against the installed package, once through find_package and once
# through pkg-config, and run.
run_install_check() {
    local dir="$ROOT/build-library-only" work="$ROOT/build-library-only/install-check"
    local prefix="$work/prefix" configure_log="$dir/configure.log"
    rm -rf "$dir"
    mkdir -p "$dir"
    cmake -S . -B "$dir" -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON \
        -DCMAKE_DISABLE_FIND_PACKAGE_SDL=ON >"$configure_log"
    grep "Vantrix: skipping the tests" "$configure_log"
    cmake --build "$dir" -j "$JOBS" >/dev/null
    cmake --install "$dir" --prefix "$prefix" >/dev/null
    local built
    built=$(find "$dir" -type f -perm -u+x -name 'test_*' -o -type f -name vantrixdemo -o -type f -name 'vantrix_*bench')
    [ -z "$built" ] || { echo "library-only build built more than the library: $built" >&2; return 1; }
    [ -f "$prefix/include/vantrix/Vantrix.h" ] && ls "$prefix"/lib*/libvantrixlib.so* >/dev/null
    echo "library-only configure, build and install: OK"
    cmake -S examples/charge2d -B "$work/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
    cmake --build "$work/cmake"
    PKG_CONFIG_PATH=$(echo "$prefix"/lib*/pkgconfig) examples/charge2d/build-with-pkg-config.sh "$work/pkg-config-example"
    "$work/cmake/vantrix_charge2d" 60
    "$work/pkg-config-example" 60
    cmake -S examples/replay -B "$work/replay" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null; cmake --build "$work/replay"; "$work/replay/vantrix_replay" 300
    echo "install check: the three example builds ran (charge2d through CMake and through pkg-config, 60 frames each; replay, 300 frames)"
}

run_bench() {
    build build-release -DCMAKE_BUILD_TYPE=Release -DVANTRIX_BUILD_TESTS=OFF -DVANTRIX_BUILD_DEMO=OFF \
        -DVANTRIX_BUILD_BENCH=ON
    ensure_display
    for b in build-release/bench/*; do
        [ -x "$b" ] && [ -f "$b" ] && "$b" "$@"
    done
}

cmd=${1:-}
[ $# -gt 0 ] && shift
case "$cmd" in
    demo)       install_missing_packages "${LIBRARY_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"; run_demo "$@" ;;
    screenshot) install_missing_packages "${LIBRARY_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"; run_screenshot "$@" ;;
    forces)     install_missing_packages "${LIBRARY_PACKAGES[@]}" "${DEMO_PACKAGES[@]}"; run_effect_pictures "$@" ;;
    test)       install_missing_packages "${LIBRARY_PACKAGES[@]}" "${DEMO_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
                    "${BENCH_PACKAGES[@]}"; run_tests ;;
    format)     install_missing_packages clang-format; check_format ;;
    bench)      install_missing_packages "${LIBRARY_PACKAGES[@]}" "${BENCH_PACKAGES[@]}" libgl1-mesa-dri \
                    xvfb xauth x11-utils; run_bench "$@" ;;
    *) echo "usage: $0 demo [particle-count | --effect FILE] | screenshot [particle-count | --effect FILE] | forces [particle-count] | test | bench | format" >&2; exit 2 ;;
esac
