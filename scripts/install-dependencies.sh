#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian machine, then runs the set-up steps
# that parts of the project add in scripts/install.d/.
#
# Run as root (or as a user who may use sudo). Both of the README's commands run this first.
#
# Adding a step: put a shell script into scripts/install.d/ (fonts.sh fetches the editor's fonts).
# Every *.sh there runs with bash, in name order, from the repository's root, after the packages
# are installed; a failing step stops the set-up. Steps must be safe to run again (they run before
# every build and test).
set -euo pipefail

repository="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

packages=(
    # Compilers and build tools
    build-essential cmake ninja-build pkg-config ccache git
    # JUCE 7 (Debian's module sources with its VST3 SDK), the pitch shifter, the free VST2 interface
    juce-modules-source libsoundtouch-dev fst-dev
    # The libraries Debian's JUCE expects
    libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev zlib1g-dev libfreetype-dev
    libfontconfig1-dev libx11-dev libxext-dev libxrandr-dev libxinerama-dev libxcursor-dev
    libgl-dev libasound2-dev
    # Tests and benchmarks
    googletest libgtest-dev libbenchmark-dev xvfb xauth
    # The editor's window tests: Mesa's software OpenGL under Xvfb, XTEST for synthesized clicks
    libgl1-mesa-dri libglx-mesa0 libxtst-dev
    # Fonts and font tools the editor's resources are made from
    fonts-open-sans python3-fonttools
)

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo > /dev/null; then
    as_root=(sudo)
else
    echo "install-dependencies: run this as root (apt-get needs it) or install sudo" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update
"${as_root[@]}" apt-get install -y --no-install-recommends "${packages[@]}"

shopt -s nullglob
for step in "$repository"/scripts/install.d/*.sh; do
    echo "==> $(basename "$step")"
    (cd "$repository" && bash "$step")
done
