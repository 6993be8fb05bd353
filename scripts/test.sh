#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test; the output ends with CTest's
# summary. Tests that need a display get a virtual one when there is none.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repository/scripts/install-dependencies.sh"

configure
build

cd "$build_dir"
with_display ctest --output-on-failure -j"$(nproc)"
