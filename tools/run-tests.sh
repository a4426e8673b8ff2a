#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build"
jobs="$(nproc)"

"${root}/tools/install-dependencies.sh"

cmake -S "${root}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "${build}" -j "${jobs}"

xvfb-run -a ctest --test-dir "${build}" -j "${jobs}" --output-on-failure --timeout 600

# Fuzzing: the state and preset readers, built with clang, libFuzzer and
# AddressSanitizer in their own build folder; any crash fails the run.
if command -v clang++ > /dev/null; then
    fuzz_build="${root}/build-fuzz"
    CC=clang CXX=clang++ cmake -S "${root}" -B "${fuzz_build}" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DKESTRIN_FUZZ=ON -DKESTRIN_BUILD_TESTS=OFF
    cmake --build "${fuzz_build}" -j "${jobs}" --target kestrin_fuzz_state kestrin_fuzz_preset kestrin_fuzz_seeds

    fuzz_bin="${fuzz_build}/tests/fuzz"
    seeds="${fuzz_build}/fuzz-seeds"
    rm -rf "${seeds}"
    "${fuzz_bin}/kestrin_fuzz_seeds" "${seeds}/state" "${seeds}/preset"

    fuzz_failed=0
    for target in state preset; do
        corpus="${fuzz_build}/fuzz-corpus/${target}"
        artifacts="${fuzz_build}/fuzz-artifacts/${target}/"
        mkdir -p "${corpus}" "${artifacts}"
        echo "Fuzzing the ${target} reader for 45 s"
        if ! "${fuzz_bin}/kestrin_fuzz_${target}" -max_total_time=45 -timeout=10 -rss_limit_mb=2048 \
                -artifact_prefix="${artifacts}" "${corpus}" "${seeds}/${target}" \
                > "${fuzz_build}/fuzz-${target}.log" 2>&1; then
            echo "The ${target} fuzzer found a failure; input in ${artifacts}, log in ${fuzz_build}/fuzz-${target}.log" >&2
            grep -m 1 -A 12 "ERROR:" "${fuzz_build}/fuzz-${target}.log" >&2 || true
            fuzz_failed=1
        fi
    done

    if [ "${fuzz_failed}" -ne 0 ]; then
        exit 1
    fi
else
    echo "clang++ not found: fuzzing skipped"
fi
