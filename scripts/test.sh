#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test; the output ends with CTest's
# summary. Tests that need a display get a virtual one when there is none.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$repository/scripts/install-dependencies.sh"

configure
build

cd "$build_dir"
run=()
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
    # Without -noreset the server resets whenever its last client leaves, and a test that connects
    # at that moment loses its connection (SIGPIPE); every plug-in load opens one.
    run=(xvfb-run -a -s "-screen 0 1920x1080x24 -noreset")
fi
"${run[@]}" ctest --output-on-failure -j"$(nproc)"
