#!/usr/bin/env bash
# Installs the dependencies, builds both plug-ins, installs them into ~/.vst3 and ~/.vst and
# renders the demo through the installed VST3 into out/quellary-demo.wav.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repository/scripts/install-dependencies.sh"

configure
build --target quellary-vst3 quellary-vst2 quellary-offline-host

echo "==> Installing into $HOME/.vst3 and $HOME/.vst"
mkdir -p "$HOME/.vst3" "$HOME/.vst"
rm -rf "$HOME/.vst3/$(basename "$vst3_bundle")"
cp -R "$vst3_bundle" "$HOME/.vst3/"
cp "$vst2_library" "$HOME/.vst/"

echo "==> Rendering the demo through the installed VST3"
mkdir -p "$repository/out"
# The warm-up lets the reverb load its impulse response before the render starts.
"$offline_host" --output "$repository/out/quellary-demo.wav" --warmup-seconds 1
