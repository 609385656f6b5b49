#!/usr/bin/env bash
# Builds the TGA loader's libFuzzer target with clang (AddressSanitizer and
# UndefinedBehaviorSanitizer, against the recording GL fake), replays the kept
# regression inputs, then fuzzes for a bounded time from the generated seed
# corpus. Exits non-zero on a build failure, a crash, a sanitizer report, a
# broken loader promise (see LoadTGAFuzzer.cpp), a leak, a timeout or an
# out-of-memory input; the input at fault is left in BUILD_DIR/artifacts.
#
#   tests/fuzz/run_fuzz.sh [BUILD_DIR]      (default: build-fuzz in the repo)
#   VANTRIX_FUZZ_SECONDS   fuzzing time in seconds (default 60)
#   CXX_FUZZ               the clang++ to use (default clang++, else clang++-14)
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
BUILD=$(mkdir -p "${1:-$ROOT/build-fuzz}" && cd "${1:-$ROOT/build-fuzz}" && pwd)
SECONDS_TO_FUZZ=${VANTRIX_FUZZ_SECONDS:-60}
CXX_FUZZ=${CXX_FUZZ:-$(command -v clang++ || command -v clang++-14 || true)}
[ -n "$CXX_FUZZ" ] || { echo "run_fuzz: clang++ not found" >&2; exit 1; }

SOURCES=(
    "$ROOT/tests/fuzz/LoadTGAFuzzer.cpp"
    "$ROOT/demo/LoadTGA.cpp"
)
# The whole recording fake but its GoogleTest helpers, so that a new file of
# the fake needs no line here.
for source in "$ROOT"/tests/support/fakegl/*.cpp; do
    [ "$(basename "$source")" = FakeGLExpect.cpp ] || SOURCES+=("$source")
done
FLAGS=(-std=c++17 -g -O1 -fno-omit-frame-pointer -Wall -Wextra
       -fsanitize=fuzzer,address,undefined,float-cast-overflow -fno-sanitize-recover=all
       -I"$ROOT/demo" -I"$ROOT/tests/support")
FUZZER="$BUILD/load_tga_fuzzer"

echo "== Building $FUZZER with $CXX_FUZZ"
# One command: a handful of sources, and nothing stale can be left behind.
"$CXX_FUZZ" "${FLAGS[@]}" "${SOURCES[@]}" -o "$FUZZER" -pthread

SEEDS="$BUILD/seeds" CORPUS="$BUILD/corpus" ARTIFACTS="$BUILD/artifacts"
rm -rf "$SEEDS" "$ARTIFACTS"
mkdir -p "$CORPUS" "$ARTIFACTS"
python3 "$ROOT/tests/fuzz/make_tga_corpus.py" "$SEEDS"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
COMMON=(-rss_limit_mb=2048 -malloc_limit_mb=1024 -timeout=10 -max_len=4096
        -artifact_prefix="$ARTIFACTS/")

REGRESSIONS=("$ROOT"/tests/fuzz/regressions/*)
if [ -e "${REGRESSIONS[0]}" ]; then
    echo "== Replaying ${#REGRESSIONS[@]} kept regression input(s)"
    "$FUZZER" "${COMMON[@]}" "${REGRESSIONS[@]}"
fi

echo "== Fuzzing LoadTGA for $SECONDS_TO_FUZZ s"
LOG="$BUILD/fuzz.log"
rc=0
"$FUZZER" "${COMMON[@]}" -max_total_time="$SECONDS_TO_FUZZ" -print_final_stats=1 \
    "$CORPUS" "$SEEDS" >"$LOG" 2>&1 || rc=$?
tail -n 25 "$LOG"
if [ "$rc" -ne 0 ] || [ -n "$(ls -A "$ARTIFACTS")" ]; then
    echo "run_fuzz: FAILED (exit code $rc); full log in $LOG; inputs at fault:" >&2
    ls -l "$ARTIFACTS" >&2
    exit 1
fi
echo "run_fuzz: no crash, sanitizer report or broken promise in $SECONDS_TO_FUZZ s"
