#!/bin/sh
# Runs a Windows test program under Wine in a desktop of its own that Wine's X11 driver draws on
# a virtual X display (the build's prefix otherwise uses the null driver, which has no OpenGL),
# and fails unless every test passed and nothing at all was written to stderr.
#
#   run-in-wine-desktop.sh <wine-env> <wine-loader> <desktop-name> <program> [arguments...]
#
# The desktop's explorer does not hand the program's exit status on: the result is read from
# GoogleTest's XML report instead. Wine's sound drivers stay off: the machine has no sound card,
# and ALSA would say so on stderr when the plug-in lists MIDI inputs.
set -u
wine_env="$1" loader="$2" desktop="$3" program="$4"
shift 4

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

xvfb-run -a -s "-screen 0 1920x1080x24 -noreset" \
    "$wine_env" sh -c 'WINEDLLOVERRIDES="$WINEDLLOVERRIDES;winealsa.drv,winepulse.drv,wineoss.drv=d" exec "$@"' run \
    "$loader" explorer "/desktop=$desktop,1920x1080,x11" \
    "$program" "$@" "--gtest_output=xml:Z:$work/report.xml" 2> "$work/stderr"

status=0
if [ -s "$work/stderr" ]; then
    echo "run-in-wine-desktop: the program wrote to stderr:"
    cat "$work/stderr"
    status=1
fi
if [ ! -f "$work/report.xml" ]; then
    echo "run-in-wine-desktop: the program ended without a test report"
    status=1
elif ! grep -q '<testsuites tests="[1-9][0-9]*" failures="0" disabled="0" errors="0"' "$work/report.xml"; then
    echo "run-in-wine-desktop: not every test passed"
    status=1
fi
exit $status
