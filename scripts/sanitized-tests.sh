#!/usr/bin/env bash
# Builds the engine's and the presets' unit tests under a sanitizer in build-<sanitizer>/ and runs
# them: address (AddressSanitizer with UndefinedBehaviorSanitizer, the default) or thread. The
# address pass also builds the VST3 and runs the host test that hands its component damaged states
# (label host-sanitized), so that the client's own restore runs under the sanitizers too.
# Run scripts/test.sh (or scripts/install-dependencies.sh) first: this installs nothing. QUELLARY_JOBS
# limits the parallel jobs (all cores by default).
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

sanitizer="${1:-address}"
sanitized_build="$repository/build-$sanitizer"
jobs="${QUELLARY_JOBS:-$(nproc)}"

read -r -a launcher <<< "$(compiler_launcher)"

# The asset generators of the normal build in build/, when it has them, rather than a second,
# sanitized build of the generators and the JUCE they link.
tools=()
if [ -x "$build_dir/tools/impulse_response_generator/impulse_response_generator" ] \
   && [ -x "$build_dir/tools/theme_image_generator/theme_image_generator" ]; then
    tools=(-DQUELLARY_BUILD_MACHINE_TOOLS="$build_dir/build-machine-tools.cmake")
fi

# Optimised lightly, as sanitizers like it: at -O3 the instrumented JUCE modules take many times
# longer to compile, and line tables keep the reports readable.
cmake -S "$repository" -B "$sanitized_build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1 -DNDEBUG" \
    -DQUELLARY_SANITIZER="$sanitizer" -DQUELLARY_BUILD_BENCHMARKS=OFF "${launcher[@]}" "${tools[@]}"
targets=(quellary_engine_unit_tests quellary_presets_unit_tests)
labels='unit-(engine|presets)'
if [ "$sanitizer" = address ]; then
    targets+=(vst3_component_state_tests)
    labels='unit-(engine|presets)|host-sanitized'
fi
cmake --build "$sanitized_build" -j"$jobs" --target "${targets[@]}"

# Any report fails the test that caused it, but for what scripts/sanitizers/ lists of the
# libraries' own (JUCE's, SoundTouch's, the system's).
suppressions="$repository/scripts/sanitizers"
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$suppressions/lsan-suppressions.txt"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$suppressions/ubsan-suppressions.txt"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$suppressions/tsan-suppressions.txt"

cd "$sanitized_build"
with_display ctest --output-on-failure -j"$jobs" -L "^($labels)\$"
