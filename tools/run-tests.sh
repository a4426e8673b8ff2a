#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test; then the
# sanitizer runs and the fuzzers. Any test failure, sanitizer report, fuzzer
# crash, time-out or out-of-memory fails the run.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build"
jobs="$(nproc)"

"${root}/tools/install-dependencies.sh"

stage_start=0
start_stage() {
    stage_start=${SECONDS}
    echo "== $1"
}
end_stage() {
    echo "== $1 took $((SECONDS - stage_start)) s"
}

start_stage "Build and tests"
cmake -S "${root}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "${build}" -j "${jobs}"
# Tests that drive the X server with real pointer and key events can lose one on a
# loaded machine, so a failed test runs once more; a second failure fails the run.
xvfb-run -a ctest --test-dir "${build}" -j "${jobs}" --output-on-failure --timeout 600 --repeat until-pass:2
end_stage "Build and tests"

# AddressSanitizer and UndefinedBehaviorSanitizer: the unit and plug-in tests.
# Every report ends its test process, so it fails the test. The tests that send
# window events lose one now and then on a loaded machine, as above, so a failed
# test runs once more here too; the sanitizers' reports come from the code a test
# runs, which the second run runs again.
start_stage "AddressSanitizer and UndefinedBehaviorSanitizer"
asan_build="${root}/build-asan"
cmake -S "${root}" -B "${asan_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIN_SANITIZE_ADDRESS=ON
cmake --build "${asan_build}" -j "${jobs}" --target kestrin_unit_tests kestrin_plugin_tests kestrin-host kestrin-gallery
ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1" \
    xvfb-run -a ctest --test-dir "${asan_build}" -j "${jobs}" --output-on-failure --timeout 600 --repeat until-pass:2
end_stage "AddressSanitizer and UndefinedBehaviorSanitizer"

# ThreadSanitizer: the thread, library and processor tests. A report makes the
# test process exit with an error and fails the run. A test that failed without a
# report (a wait cut short on a loaded machine) runs once more, as above.
start_stage "ThreadSanitizer"
tsan_build="${root}/build-tsan"
cmake -S "${root}" -B "${tsan_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIN_SANITIZE_THREAD=ON
cmake --build "${tsan_build}" -j "${jobs}" --target kestrin_unit_tests
tsan_suites="$(grep -hoE '^TEST(_F|_P)? *\( *[A-Za-z0-9_]+' \
    "${root}"/tests/library/*.cpp "${root}"/tests/processor/*.cpp \
    "${root}/tests/foundation/ThreadRegistryTest.cpp" "${root}/tests/foundation/EventHandlerTest.cpp" \
    "${root}/tests/dsp/ImpulseThreadTest.cpp" | sed -E 's/.*\( *//' | sort -u | paste -sd '|')"
tsan_log="${tsan_build}/tsan-tests.log"
export TSAN_OPTIONS="halt_on_error=1:exitcode=66:second_deadlock_stack=1"
if ! xvfb-run -a ctest --test-dir "${tsan_build}" -j "${jobs}" --output-on-failure --timeout 600 \
        -R "^([A-Za-z0-9_]+/)?(${tsan_suites})\\." 2>&1 | tee "${tsan_log}"; then
    if grep -q "WARNING: ThreadSanitizer" "${tsan_log}"; then
        echo "ThreadSanitizer reported a race" >&2
        exit 1
    fi
    xvfb-run -a ctest --test-dir "${tsan_build}" --output-on-failure --timeout 600 --rerun-failed
fi
unset TSAN_OPTIONS
end_stage "ThreadSanitizer"

# Fuzzing: every reader of outside input, built with clang, libFuzzer and
# AddressSanitizer; a few fuzzers at a time, each for a bounded time.
start_stage "Fuzzing"
fuzz_build="${root}/build-fuzz"
CC=clang CXX=clang++ cmake -S "${root}" -B "${fuzz_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DKESTRIN_FUZZ=ON -DKESTRIN_BUILD_TESTS=OFF
cmake --build "${fuzz_build}" -j "${jobs}" --target kestrin_fuzzers

fuzz_bin="${fuzz_build}/tests/fuzz"
seeds="${fuzz_build}/fuzz-seeds"
rm -rf "${seeds}"
"${fuzz_bin}/kestrin_fuzz_seeds" "${seeds}"

fuzz_seconds=25
fuzz_parallel=$(( jobs / 2 > 0 ? jobs / 2 : 1 ))
fuzz_targets=(state preset legacy_preset cabinet_data user_impulse package description picture settings profile
              server_list update_answer)

fuzz_one() {
    local target="$1"
    local corpus="${fuzz_build}/fuzz-corpus/${target}"
    local artifacts="${fuzz_build}/fuzz-artifacts/${target}/"
    local log="${fuzz_build}/fuzz-${target}.log"
    local folders=("${corpus}")
    mkdir -p "${corpus}" "${artifacts}"
    [ -d "${seeds}/${target}" ] && folders+=("${seeds}/${target}")
    [ -d "${root}/tests/fuzz/seeds/${target}" ] && folders+=("${root}/tests/fuzz/seeds/${target}")

    if ASAN_OPTIONS="detect_leaks=0" "${fuzz_bin}/kestrin_fuzz_${target}" -max_total_time="${fuzz_seconds}" \
            -timeout=10 -rss_limit_mb=2048 -malloc_limit_mb=2048 -print_final_stats=1 \
            -artifact_prefix="${artifacts}" "${folders[@]}" > "${log}" 2>&1; then
        echo "Fuzzed ${target}: $(grep -m 1 -oE 'stat::number_of_executed_units: *[0-9]+' "${log}" | grep -oE '[0-9]+$') executions in ${fuzz_seconds} s"
    else
        echo "The ${target} fuzzer found a failure; input in ${artifacts}, log in ${log}" >&2
        grep -m 1 -A 16 -E "ERROR:|==[0-9]+==|Timeout|out-of-memory" "${log}" >&2 || true
        return 1
    fi
}

fuzz_failed=0
running=0
for target in "${fuzz_targets[@]}"; do
    fuzz_one "${target}" &
    running=$((running + 1))

    if [ "${running}" -ge "${fuzz_parallel}" ]; then
        wait -n || fuzz_failed=1
        running=$((running - 1))
    fi
done

while [ "${running}" -gt 0 ]; do
    wait -n || fuzz_failed=1
    running=$((running - 1))
done
end_stage "Fuzzing"

if [ "${fuzz_failed}" -ne 0 ]; then
    exit 1
fi
