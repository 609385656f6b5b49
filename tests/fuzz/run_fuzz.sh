#!/usr/bin/env bash
# Builds the libFuzzer targets of the TGA loader, of the effect file reader
# and of the library's interface (sequences of public calls with hostile
# arguments) with clang (AddressSanitizer and UndefinedBehaviorSanitizer, against the
# recording GL fake), replays each one's kept regression inputs, then fuzzes
# each for a bounded time from its seed corpus. Exits non-zero on a build
# failure, a crash, a sanitizer report, a broken promise (see the targets'
# sources), a leak, a timeout or an out-of-memory input; the input at fault is
# left in BUILD_DIR/artifacts-TARGET.
#
#   tests/fuzz/run_fuzz.sh [BUILD_DIR]      (default: build-fuzz in the repo)
#   VANTRIX_FUZZ_SECONDS   fuzzing time in seconds per target (default 60)
#   CXX_FUZZ               the clang++ to use (default clang++, else clang++-14)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build-fuzz}" && cd "${1:-$ROOT/build-fuzz}" && pwd)
SECONDS_TO_FUZZ=${VANTRIX_FUZZ_SECONDS:-60}
CXX_FUZZ=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$CXX_FUZZ" ] || { echo "run_fuzz: clang++ not found" >&2; exit 1; }

# The whole recording fake but its GoogleTest helpers, so that a new file of
# the fake needs no line here.
FAKE_GL=()
for source in "$ROOT"/tests/support/fakegl/*.cpp; do
    [ "$(basename "$source")" = FakeGLExpect.cpp ] || FAKE_GL+=("$source")
done
FLAGS=(-std=c++17 -g -O1 -fno-omit-frame-pointer -Wall -Wextra
       -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all
       -I"$ROOT/demo" -I"$ROOT/tests/support" -I"$ROOT/library" -I"$ROOT/library/include")

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Builds one target, replays its kept regression inputs, fuzzes it for
# SECONDS_TO_FUZZ from its seeds (the directory SEEDS, filled beforehand).
fuzz_target() {  # fuzz_target NAME WHAT SEEDS SOURCES...
    local name=$1 what=$2 seeds=$3; shift 3
    local fuzzer="$BUILD/$name" corpus="$BUILD/corpus-$name" artifacts="$BUILD/artifacts-$name"
    echo "== Building $fuzzer with $CXX_FUZZ"
    # One command: a handful of sources, and nothing stale can be left behind.
    "$CXX_FUZZ" "${FLAGS[@]}" "$@" "${FAKE_GL[@]}" -o "$fuzzer" -pthread
    rm -rf "$artifacts"
    mkdir -p "$corpus" "$artifacts"
    # TARGET_ASAN_OPTIONS and TARGET_TIMEOUT (seconds an input may take),
    # when set for the call, replace ASAN_OPTIONS and the 10 s timeout.
    local ASAN_OPTIONS=${TARGET_ASAN_OPTIONS:-$ASAN_OPTIONS}
    export ASAN_OPTIONS
    local common=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout="${TARGET_TIMEOUT:-10}" -max_len=4096
                  -artifact_prefix="$artifacts/")
    local regressions=("$ROOT/tests/fuzz/regressions/$name"/*)
    if [ -e "${regressions[0]}" ]; then
        echo "== Replaying ${#regressions[@]} kept regression input(s)"
        "$fuzzer" "${common[@]}" "${regressions[@]}"
    fi
    echo "== Fuzzing $what for $SECONDS_TO_FUZZ s"
    local log="$BUILD/fuzz-$name.log" rc=0
    "$fuzzer" "${common[@]}" -max_total_time="$SECONDS_TO_FUZZ" -print_final_stats=1 \
        "$corpus" "$seeds" >"$log" 2>&1 || rc=$?
    tail -n 25 "$log"
    if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$artifacts")" ]; then
        echo "run_fuzz: $what FAILED (exit code $rc); full log in $log; inputs at fault:" >&2
        ls -l "$artifacts" >&2
        exit 1
    fi
    echo "run_fuzz: $what: no crash, sanitizer report or broken promise in $SECONDS_TO_FUZZ s"
}

TGA_SEEDS="$BUILD/seeds-tga"
rm -rf "$TGA_SEEDS"
python3 "$ROOT/tests/fuzz/make_tga_corpus.py" "$TGA_SEEDS"
fuzz_target load_tga_fuzzer LoadTGA "$TGA_SEEDS" "$ROOT/tests/fuzz/LoadTGAFuzzer.cpp" "$ROOT/demo/LoadTGA.cpp"

# The effect files the demo ships, and tests/fuzz/effect-seeds (the keys
# the shipped effects leave out), are the seeds of the effect reader.
EFFECT_SEEDS="$BUILD/seeds-effect"
rm -rf "$EFFECT_SEEDS"
mkdir -p "$EFFECT_SEEDS"
cp "$ROOT"/demo/effects/*.json "$ROOT"/tests/fuzz/effect-seeds/*.json "$EFFECT_SEEDS"/
mapfile -t LIBRARY < <(find "$ROOT/library" -name '*.cpp' | sort)
fuzz_target load_effect_fuzzer LoadEffect "$EFFECT_SEEDS" "$ROOT/tests/fuzz/LoadEffectFuzzer.cpp" "${LIBRARY[@]}" \
    -DVANTRIX_BUILDING

# The interface: a byte stream read as calls over a small pool of objects.
# Its seed starts from the sound scene and runs frames. A pool of INT_MAX
# particles asks for some 700 GB: the sanitizer's allocator is made to
# refuse any block above 1 GB (as a real machine refuses the 700 GB), with
# null rather than a report, and the library must answer with its code.
API_SEEDS="$BUILD/seeds-api"
rm -rf "$API_SEEDS"
mkdir -p "$API_SEEDS"
printf '\x01\x00\x1d\x01\x00\x1d\x01\x01\x1d\x01\x00\x21\x09\x00\x1d\x02' >"$API_SEEDS/sound-scene-frames"
TARGET_ASAN_OPTIONS="$ASAN_OPTIONS:allocator_may_return_null=1:max_allocation_size_mb=1024" TARGET_TIMEOUT=60 \
    fuzz_target api_fuzzer "the library interface" "$API_SEEDS" "$ROOT/tests/fuzz/ApiFuzzer.cpp" "${LIBRARY[@]}" \
    -DVANTRIX_BUILDING
