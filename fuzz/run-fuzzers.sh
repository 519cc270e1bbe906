#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for a bounded time, each on its seeds in
# fuzz/corpus/<target>/ and on what earlier runs in the same build directory found. Fails when a
# target finds an input that crashes it, hangs, leaks, runs out of memory or breaks one of its
# checks; that input is kept in BUILD_DIR/fuzz/artifacts/.
#
#   fuzz/run-fuzzers.sh BUILD_DIR [SECONDS_EACH]
set -euo pipefail
build=${1:?usage: run-fuzzers.sh BUILD_DIR [SECONDS_EACH]}
seconds=${2:-60}
here=$(cd "$(dirname "$0")" && pwd)
targets=(fuzz_nodelist_load fuzz_search fuzz_entry_decoder fuzz_settings fuzz_switch_value fuzz_text_tables
    fuzz_archive_reader fuzz_nodediff fuzz_list_comparison fuzz_address_key fuzz_pointlist fuzz_list_check
    fuzz_binkp_frames)

echo "Each fuzz target for ${seconds}s; log in $build/fuzz/<target>.log"

artifacts="$build/fuzz/artifacts"
mkdir -p "$artifacts"
failed=()
for target in "${targets[@]}"; do
    # New inputs go to the build directory; the seeds in the source tree are only read.
    work="$build/fuzz/corpus/$target"
    log="$build/fuzz/$target.log"
    mkdir -p "$work"
    # -timeout: one input that runs this long is a hang. -rss_limit_mb: inputs of a few kilobytes
    # (libFuzzer's default length limit) never need this much, sanitizers included.
    if "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -print_final_stats=1 -artifact_prefix="$artifacts/$target-" "$work" "$here/corpus/$target" \
        >"$log" 2>&1; then
        status=ok
    else
        status=FAILED
        failed+=("$target")
    fi
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    coverage=$(grep -o 'cov: [0-9]* ft: [0-9]*' "$log" | tail -n 1 || true)
    printf '%-20s %-6s %10s runs, %s\n' "$target" "$status" "${runs:-?}" "${coverage:-no coverage}"
    if [ "$status" = FAILED ]; then
        tail -n 60 "$log" >&2
    fi
done

if [ ${#failed[@]} -gt 0 ]; then
    echo "Fuzzing found faults in: ${failed[*]} (inputs in $artifacts)" >&2
    exit 1
fi
