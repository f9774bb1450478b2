#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# scripts/setup run by a user other than root prints one sudo line with the
# flags of the root path (--no-install-recommends) and every missing package
# of every list given, and fails; without sudo, the same line through su -c;
# nothing missing, it succeeds silently. A stand-in id on the PATH plays the
# user; the PATH holds only the tools setup uses, and a stand-in sudo or none.
#   setup_install_line_test.sh SOURCE_DIR
set -uo pipefail
top=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin" "$work/sudo"
printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
printf '#!/bin/sh\nexit 1\n' >"$work/sudo/sudo"
chmod +x "$work/bin/id" "$work/sudo/sudo"
for tool in bash dirname dpkg-query grep; do
    ln -s "$(command -v "$tool")" "$work/bin/$tool"
done
printf '# a comment\n\ngeomark-test-missing-one\ndpkg\n' >"$work/first.txt"
printf 'geomark-test-missing-two\n' >"$work/second.txt"
printf 'dpkg\n' >"$work/installed.txt"
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

install="apt-get install --no-install-recommends geomark-test-missing-one geomark-test-missing-two"
while read -r path expected; do
    output=$(PATH=$path "$top/scripts/setup" "$work/first.txt" "$work/second.txt" 2>&1)
    status=$?
    [ "$status" -eq 1 ] || fail "missing packages: status $status, expected 1"
    grep -qF -- "$expected" <<<"$output" || fail "no line '$expected' in: $output"
    [ "$(grep -c 'apt-get install' <<<"$output")" -eq 1 ] || fail "not one install line: $output"
    grep -q "apt-get install.* dpkg" <<<"$output" && fail "an installed package is listed: $output"
done <<LINES
$work/bin:$work/sudo sudo apt-get update && sudo $install
$work/bin su -c 'apt-get update && $install'
LINES

output=$(PATH="$work/bin" "$top/scripts/setup" "$work/installed.txt" 2>&1)
status=$?
[ "$status" -eq 0 ] && [ -z "$output" ] || fail "nothing missing: status $status, output: $output"

[ "$failures" -eq 0 ] && echo "PASS"
exit $((failures > 0))
