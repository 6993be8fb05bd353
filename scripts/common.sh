# Shared by the README's commands: where the build lives and how it is configured and built.
# Sourced, not run.

repository="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$repository/build"
artefacts="$build_dir/Quellary_artefacts/Release"
vst3_bundle="$artefacts/VST3/Saldeno Studio Quellary.vst3"
vst2_library="$artefacts/VST/libSaldeno Studio Quellary.so"
offline_host="$build_dir/tools/offline_host/quellary-offline-host"

# CMake options that compile through ccache when the machine has it.
compiler_launcher() {
    if command -v ccache > /dev/null; then
        echo -DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
    fi
}

configure() {
    local launcher
    read -r -a launcher <<< "$(compiler_launcher)"
    cmake -S "$repository" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
}

# Runs a command with a display: a virtual one when there is none. Without -noreset the server
# resets whenever its last client leaves, and a test that connects at that moment loses its
# connection (SIGPIPE); every plug-in load opens one.
with_display() {
    if [ -z "${DISPLAY:-}" ] && command -v xvfb-run > /dev/null; then
        xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" "$@"
    else
        "$@"
    fi
}

build() {
    cmake --build "$build_dir" -j"$(nproc)" "$@"
}
