# Shared by the README's commands: where the build lives and how it is configured and built.
# Sourced, not run.

repository="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="$repository/build"
artefacts="$build_dir/Quellary_artefacts/Release"
vst3_bundle="$artefacts/VST3/Saldeno Studio Quellary.vst3"
vst2_library="$artefacts/VST/libSaldeno Studio Quellary.so"
offline_host="$build_dir/tools/offline_host/quellary-offline-host"

configure() {
    local launcher=()
    if command -v ccache > /dev/null; then
        launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    fi

    cmake -S "$repository" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${launcher[@]}"
}

build() {
    cmake --build "$build_dir" -j"$(nproc)" "$@"
}
