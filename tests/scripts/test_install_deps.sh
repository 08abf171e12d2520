#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# scripts/install-deps.sh's version floor, fed versions of the test's own: nothing is asked of apt
# or the network. A package too old is upgraded, one as new or newer is left alone, and when apt
# offers nothing new enough the script stops with one line naming the package, the version
# needed and where it comes from.
# Usage: test_install_deps.sh SOURCE-TREE
set -euo pipefail
QUILLORY_DEPS_SOURCE_ONLY=1 source "$1/scripts/install-deps.sh"
set +e

failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# installed | wanted | action
while IFS='|' read -r installed wanted expected; do
    actual="$(package_action "$installed" "$wanted")"
    [ "$actual" = "$expected" ] ||
        fail "installed '$installed', wanted '$wanted': $actual, not $expected"
done <<'CASES'
|2.5.0-1+deb12u6|install
||install
2.5.0-1+deb12u1|2.5.0-1+deb12u6|upgrade
2.5.0-1+deb12u2|2.5.0-1+deb12u6|upgrade
2.5.0-1|2.5.0-1+deb12u6|upgrade
2.5.0-1+deb12u6|2.5.0-1+deb12u6|ok
2.5.0-1+deb12u7|2.5.0-1+deb12u6|ok
2.6.0-1|2.5.0-1+deb12u6|ok
1:1.0-1|2.5.0-1+deb12u6|ok
2.5.0-1+deb12u1||ok
CASES

origin="${comes_from[libexpat1-dev]}"
wanted="${lowest_version[libexpat1-dev]}"
[ -n "$wanted" ] || fail "libexpat1-dev has no lowest version"
grep -q "security" <<<"$origin" || fail "libexpat1-dev's floor does not say it comes from the security archive"

# candidate | suffices
while IFS='|' read -r candidate expected; do
    line="$(candidate_suffices libexpat1-dev "$candidate" "$wanted" "$origin" 2>&1)"
    status=$?
    if [ "$expected" = yes ]; then
        [ "$status" -eq 0 ] && [ -z "$line" ] ||
            fail "candidate '$candidate': status $status, said '$line'"
    else
        [ "$status" -ne 0 ] || fail "candidate '$candidate' was taken as new enough"
        [ "$(wc -l <<<"$line")" -eq 1 ] || fail "candidate '$candidate': not one line: $line"
        for part in libexpat1-dev "$wanted" "$origin" "apt offers ${candidate:-none}"; do
            grep -qF "$part" <<<"$line" || fail "candidate '$candidate': '$part' missing in: $line"
        done
    fi
done <<'CASES'
2.5.0-1+deb12u6|yes
2.5.0-1+deb12u7|yes
2.5.0-1+deb12u1|no
2.5.0-1+deb12u2|no
(none)|no
|no
CASES

line="$(candidate_suffices fonts-noto-core 20201225-1 "" "" 2>&1)" ||
    fail "a package without a floor was refused: $line"

[ "$failures" -eq 0 ] || exit 1
echo "test_install_deps: pass"
