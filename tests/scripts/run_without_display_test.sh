#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/run without a display stops before the build with a plain message
# and the README's xvfb-run line; with any display it goes on to the build.
# A copy of scripts/run runs beside a stand-in scripts/build that only
# reports that it was called.
#   run_without_display_test.sh SOURCE_DIR
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/scripts"
cp "$top/scripts/run" "$work/scripts/run"
printf '#!/bin/sh\necho "build called"\nexit 42\n' >"$work/scripts/build"
chmod +x "$work/scripts/build"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# Runs the copy of scripts/run with the given environment changes; sets
# output and status.
run() {
    output=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$@" "$work/scripts/run" 2>&1)
    status=$?
}

run
[ "$status" -eq 1 ] || fail "no display: status $status, expected 1"
grep -q "No display found" <<<"$output" || fail "no display: no plain message in: $output"
grep -q "build called" <<<"$output" && fail "no display: the build ran"
line=$(grep -o 'scripts/build && xvfb-run[^`]*' <<<"$output")
[ -n "$line" ] || fail "no display: no xvfb-run line in: $output"
grep -qF "$line" "$top/README.md" || fail "the line '$line' is not the README's"

# An empty DISPLAY is no display either.
run DISPLAY=
[ "$status" -eq 1 ] || fail "empty DISPLAY: status $status, expected 1"

for display in DISPLAY=:99 WAYLAND_DISPLAY=wayland-0 QT_QPA_PLATFORM=offscreen; do
    run "$display"
    [ "$status" -eq 42 ] && grep -q "build called" <<<"$output" ||
        fail "$display: status $status, the build was not reached: $output"
done

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
