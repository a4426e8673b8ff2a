#!/usr/bin/env bash
# Installs what is missing, builds the plug-in in Release, installs the bundle
# into ~/.vst3 and renders a demo signal through the installed plug-in.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${root}/build-release"

"${root}/tools/install-dependencies.sh"

cmake -S "${root}" -B "${build}" -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIN_BUILD_TESTS=OFF
cmake --build "${build}" --target KestrinVelmora_VST3 kestrin-host

bundle="${build}/KestrinVelmora_artefacts/Release/VST3/Kestrin Velmora.vst3"
mkdir -p "${HOME}/.vst3"
rm -rf "${HOME}/.vst3/Kestrin Velmora.vst3"
cp -r "${bundle}" "${HOME}/.vst3/"
echo "Installed: ${HOME}/.vst3/Kestrin Velmora.vst3"

output="${root}/out/demo-render.wav"
mkdir -p "$(dirname "${output}")"
"${build}/tools/kestrin-host" render "${HOME}/.vst3/Kestrin Velmora.vst3" --out "${output}" "$@"
