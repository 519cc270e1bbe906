#!/usr/bin/env bash
# Installs what is needed, checks the layout of every C++ file, builds everything with GCC at the
# optimisation users build with (Release) and warnings as errors, and runs every test; then builds
# everything again, the benchmarks too, with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test again; then every fuzz target for a minute. A
# file that clang-format would change, any warning of either compiler, failure, report of a
# sanitizer or input found by a fuzzer fails it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

"$root/scripts/install-deps.sh" --tests

# Before the long builds: every C++ file of the project laid out as .clang-format says.
echo "== Format"
if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t sources < <(git -C "$root" ls-files -- '*.cpp' '*.h')
else
    mapfile -t sources < <(cd "$root" && find . -path './build*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print)
fi
(cd "$root" && clang-format --dry-run --Werror "${sources[@]}") || {
    echo "Lay these files out with clang-format -i (clang-format 14, the .clang-format at the top)" >&2
    exit 1
}

echo "== Build and test"
cmake -S "$root" -B "$root/build-test" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=g++ \
    -DVELMORA_WERROR=ON >/dev/null
cmake --build "$root/build-test" -j "$jobs"
ctest --test-dir "$root/build-test" --output-on-failure -j "$jobs"

# The first build is GCC's; this one lets clang see every target, ui/, the tests and the benchmarks
# included, with its own warnings as errors, and looks for memory errors, undefined behaviour and
# leaks, which fail the test that shows them.
echo "== Build with clang and test with AddressSanitizer and UndefinedBehaviorSanitizer"
cmake -S "$root" -B "$root/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMORA_WERROR=ON -DVELMORA_SANITIZE=ON >/dev/null
cmake --build "$root/build-asan" -j "$jobs"
UBSAN_OPTIONS=print_stacktrace=1 LSAN_OPTIONS="suppressions=$root/tests/lsan.supp" \
    ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"

echo "== Fuzz"
cmake -S "$root" -B "$root/build-fuzz" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DVELMORA_BUILD_FUZZERS=ON -DVELMORA_BUILD_TESTS=OFF -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target velmora_fuzzers
UBSAN_OPTIONS=print_stacktrace=1 "$root/fuzz/run-fuzzers.sh" "$root/build-fuzz" 60
