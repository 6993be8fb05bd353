#!/usr/bin/env bash
# Builds the Windows x64 plug-ins from the same sources with MinGW-w64 and runs their host tests
# under Wine; the output ends with CTest's summary.
#
#   build-windows/Quellary_artefacts/Release/VST3/Saldeno Studio Quellary.vst3   (VST3 bundle)
#   build-windows/Quellary_artefacts/Release/VST/Saldeno Studio Quellary.dll     (VST2)
#
# Steps: install the packages (the Linux ones too: the asset generators run on this machine, from
# build/), build the libraries Debian ships for Linux only as static MinGW libraries from Debian's
# own sources, cross-build, then test under Wine (the host tests, and what the deliverables import
# and export).
#
# The MinGW libraries are kept between runs in $QUELLARY_MINGW_CACHE (default
# ~/.cache/quellary-mingw), in a folder named after the source packages' versions, the compiler
# and this recipe; an empty cache only costs the time to build them again. QUELLARY_JOBS limits the
# parallel jobs (all cores by default).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

windows_dir="$repository/build-windows"
toolchain="$repository/cmake/MinGW64Toolchain.cmake"
cache_root="${QUELLARY_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/quellary-mingw}"
jobs="${QUELLARY_JOBS:-$(nproc)}"

# Source packages built as static MinGW libraries. zlib comes built (libz-mingw-w64-dev).
source_packages=(soundtouch flac libogg libvorbis libpng1.6 libjpeg-turbo)

install_packages() {
    bash "$repository/scripts/install-dependencies.sh"

    echo "==> Installing the MinGW-w64 compiler, Wine and NASM"
    export DEBIAN_FRONTEND=noninteractive
    local as_root=()
    [ "$(id -u)" -eq 0 ] || as_root=(sudo)
    "${as_root[@]}" apt-get install -y --no-install-recommends \
        g++-mingw-w64-x86-64-posix libz-mingw-w64-dev nasm wine wine64 dpkg-dev
}

# apt with a private source list (deb-src entries for the machine's own Debian archives) and
# private package lists, so the system's apt set-up stays as it is. $1 is apt-get or apt-cache.
private_apt() {
    local tool="$1" apt_dir="$windows_dir/apt"
    shift
    "$tool" -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$apt_dir/sources" \
            -o Dir::State::Lists="$apt_dir/lists" -o Dir::Cache="$apt_dir/cache" "$@"
}

update_source_lists() {
    local apt_dir="$windows_dir/apt"
    mkdir -p "$apt_dir/sources" "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial"
    rm -f "$apt_dir/sources/"*
    shopt -s nullglob
    local index=0 file
    for file in /etc/apt/sources.list.d/*.sources; do
        sed 's/^Types:.*/Types: deb-src/' "$file" > "$apt_dir/sources/$index.sources"
        index=$((index + 1))
    done
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$file" ] || continue
        grep -E '^deb ' "$file" | sed 's/^deb /deb-src /' > "$apt_dir/sources/$index.list" || true
        index=$((index + 1))
    done
    shopt -u nullglob
    private_apt apt-get update -qq
}

# The versions of a source package the archives offer, newest first.
source_versions() {
    private_apt apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -rV | uniq
}

# Unpacks every source package into $1, the newest version the archives can deliver.
fetch_sources() {
    local into="$1" package version
    mkdir -p "$into"
    for package in "${source_packages[@]}"; do
        local fetched=false
        for version in $(source_versions "$package"); do
            if (cd "$into" && private_apt apt-get source -qq "$package=$version" > "$into/$package.log" 2>&1); then
                fetched=true
                break
            fi
            echo "    $package $version could not be fetched, trying an older version"
        done
        if ! $fetched; then
            cat "$into/$package.log" >&2
            echo "build-windows: no source of $package could be fetched" >&2
            exit 1
        fi
    done
}

# Configures, builds and installs one unpacked source tree into the prefix with the MinGW toolchain.
cmake_install() {
    local source="$1" prefix="$2"
    shift 2
    local build="$source/_build"
    cmake -S "$source" -B "$build" -G Ninja --toolchain "$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
        -DCMAKE_PREFIX_PATH="$prefix" -DBUILD_SHARED_LIBS=OFF -DBUILD_TESTING=OFF "$@" > "$build.log" 2>&1 \
        || { cat "$build.log" >&2; exit 1; }
    cmake --build "$build" -j"$jobs" >> "$build.log" 2>&1 && cmake --install "$build" >> "$build.log" 2>&1 \
        || { tail -50 "$build.log" >&2; exit 1; }
}

build_libraries() {
    local sources="$1" prefix="$2"
    local zlib=(-DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include)
    src() { echo "$sources"/"$1"-*/; }

    echo "    libogg";        cmake_install "$(src libogg)" "$prefix" -DINSTALL_DOCS=OFF
    echo "    libvorbis";     cmake_install "$(src libvorbis)" "$prefix"
    # MinGW has no libssp by default: without it the stack protector leaves __stack_chk_fail undefined.
    echo "    flac";          cmake_install "$(src flac)" "$prefix" -DBUILD_CXXLIBS=OFF -DBUILD_PROGRAMS=OFF \
                                  -DBUILD_EXAMPLES=OFF -DBUILD_DOCS=OFF -DINSTALL_MANPAGES=OFF -DWITH_OGG=OFF \
                                  -DWITH_STACK_PROTECTOR=OFF -DWITH_FORTIFY_SOURCE=OFF
    echo "    libpng";        cmake_install "$(src libpng1.6)" "$prefix" "${zlib[@]}" -DPNG_SHARED=OFF \
                                  -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
    echo "    libjpeg-turbo"; cmake_install "$(src libjpeg-turbo)" "$prefix" -DENABLE_SHARED=OFF \
                                  -DWITH_TURBOJPEG=OFF -DCMAKE_ASM_NASM_COMPILER=nasm
    # JUCE includes jpeglib with JPEG_INTERNALS, which reads the library's internal header.
    cp "$(src libjpeg-turbo)"/jpegint.h "$prefix/include/"
    echo "    soundtouch";    cmake_install "$(src soundtouch)" "$prefix" -DSOUNDSTRETCH=OFF -DOPENMP=OFF
}

# The static MinGW libraries, from the cache when the same ones were built before.
prepare_libraries() {
    echo "==> MinGW libraries"
    update_source_lists

    local key_text package
    key_text="$(x86_64-w64-mingw32-g++-posix --version | head -n 1)"$'\n'"$(cat "$toolchain")"
    key_text+=$'\n'"$(declare -f build_libraries cmake_install)"
    for package in "${source_packages[@]}"; do
        key_text+=$'\n'"$package $(source_versions "$package" | tr '\n' ' ')"
    done
    key_text+=$'\n'"zlib $(dpkg-query -W -f '${Version}' libz-mingw-w64-dev)"

    mingw_prefix="$cache_root/$(echo "$key_text" | sha256sum | cut -c1-16)"
    if [ -f "$mingw_prefix/.complete" ]; then
        echo "    from the cache: $mingw_prefix"
        return
    fi

    local work="$windows_dir/mingw-sources"
    rm -rf "$work" "$mingw_prefix"
    fetch_sources "$work"
    build_libraries "$work" "$mingw_prefix"
    echo "$key_text" > "$mingw_prefix/.complete"
    rm -rf "$work"
    echo "    built into $mingw_prefix"
}

# The asset generators (images, impulse responses) of the native build in build/.
build_generators() {
    echo "==> Asset generators, built for this machine"
    configure
    cmake --build "$build_dir" -j"$jobs" --target quellary-build-machine-tools
}

cross_configure() {
    echo "==> Windows build"
    local launcher
    read -r -a launcher <<< "$(compiler_launcher)"
    local juce_config
    juce_config="$(dirname "$(dpkg -L juce-modules-source | grep '/JUCEConfig.cmake$' | head -n 1)")"

    # Libraries found under another prefix stay in the cache: a changed prefix configures afresh.
    local fresh=()
    if [ -f "$windows_dir/CMakeCache.txt" ] \
        && [ "$(sed -n 's/^CMAKE_FIND_ROOT_PATH:[A-Z]*=//p' "$windows_dir/CMakeCache.txt")" != "$mingw_prefix" ]; then
        fresh=(--fresh)
    fi

    cmake "${fresh[@]}" -S "$repository" -B "$windows_dir" -G Ninja --toolchain "$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_FIND_ROOT_PATH="$mingw_prefix" -DJUCE_DIR="$juce_config" \
        -DQUELLARY_BUILD_MACHINE_TOOLS="$build_dir/build-machine-tools.cmake" -DQUELLARY_BUILD_BENCHMARKS=OFF \
        "${launcher[@]}"
}

# The build's Wine prefix (see cmake/WineEnvironment.cmake), ready before anything runs in it.
prepare_wine() {
    echo "==> Wine prefix"
    local wine_env="$windows_dir/wine-env" loader
    loader="$(sed -n 's/^QUELLARY_WINE_LOADER:FILEPATH=//p' "$windows_dir/CMakeCache.txt")"
    mkdir -p "$windows_dir/wine-home/Documents"
    {
        "$wine_env" "$loader" wineboot --init
        # Headless: windows (JUCE's message windows) go to Wine's null display driver.
        "$wine_env" "$loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f
    } > "$windows_dir/wineboot.log" 2>&1 || { cat "$windows_dir/wineboot.log" >&2; exit 1; }

    # Tests see the preset tree this build's plug-ins make, not one left by an earlier run.
    local documents
    for documents in "$windows_dir/wine-home/Documents" "$windows_dir"/wine-prefix/drive_c/users/*/Documents/; do
        rm -rf "$documents/SaldenoStudio_Quellary"
    done
}

cross_build() {
    cmake --build "$windows_dir" -j"$jobs"
}

run_tests() {
    echo "==> Tests under Wine"
    # One Wine server and one set of Wine's own services for the whole run, started here: services
    # started by the first test would hold that test's output open and CTest would wait on it.
    local loader
    loader="$(sed -n 's/^QUELLARY_WINE_LOADER:FILEPATH=//p' "$windows_dir/CMakeCache.txt")"
    wineserver="$(dirname "$loader")/wineserver"
    [ -x "$wineserver" ] || wineserver=wineserver
    "$windows_dir/wine-env" "$wineserver" -w
    "$windows_dir/wine-env" "$wineserver" -p
    trap '"$windows_dir/wine-env" "$wineserver" -k || true' EXIT
    "$windows_dir/wine-env" "$loader" cmd.exe /c exit < /dev/null > /dev/null 2>&1

    cd "$windows_dir"
    ctest --output-on-failure -j"$jobs"
}

install_packages
prepare_libraries
build_generators
cross_configure
prepare_wine
cross_build
run_tests
