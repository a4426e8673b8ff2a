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
