#!/bin/sh
# The test suite under AddressSanitizer and UndefinedBehaviorSanitizer, then
# a bounded run of the fuzz target; any finding fails. The end-to-end tests
# (label e2e: TeX, Chromium, rsvg-convert) and the benchmarks are left to the plain build:
# they test those tools' pictures, not memory.
#
# Environment: KESTRODE_FUZZ_SECONDS (default 120), KESTRODE_SANITIZE_BUILD
# and KESTRODE_FUZZ_BUILD (build directories, default build-sanitize and
# build-fuzz in the source tree).
set -eu
cd "$(dirname "$0")/.."
jobs=$(nproc)
seconds=${KESTRODE_FUZZ_SECONDS:-120}
san=${KESTRODE_SANITIZE_BUILD:-build-sanitize}
fuzz=${KESTRODE_FUZZ_BUILD:-build-fuzz}

# A leak, a bad access or undefined behaviour ends the test that met it.
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

echo "== sanitizer build of the tests ($san)"
rm -rf "$san"
cmake -S . -B "$san" -DKESTRODE_SANITIZE=ON -DKESTRODE_WERROR=ON -DKESTRODE_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$san" -j"$jobs"
ctest --test-dir "$san" --output-on-failure -j"$jobs" --timeout 600 -LE e2e

echo "== fuzz target ($fuzz), $seconds seconds"
rm -rf "$fuzz"
cmake -S . -B "$fuzz" -DKESTRODE_FUZZ=ON -DKESTRODE_TESTS=OFF -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$fuzz" -j"$jobs" --target fuzz_conversion fuzz_seeds
mkdir -p "$fuzz/artifacts"
# One process, so that its exit status is the verdict: nonzero for a crash,
# a sanitizer report, a failed check of the target, a run over 25 seconds or
# over 2 GiB.
if ! "$fuzz/tests/fuzz/fuzz_conversion" -max_total_time="$seconds" -max_len=65536 -timeout=25 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$fuzz/artifacts/" \
        "$fuzz/tests/fuzz/corpus" "$fuzz/tests/fuzz/seeds"; then
    echo "fuzzing found a fault; the input is in $fuzz/artifacts:" >&2
    ls -l "$fuzz/artifacts" >&2
    exit 1
fi
echo "fuzzing: no finding in $seconds seconds"
