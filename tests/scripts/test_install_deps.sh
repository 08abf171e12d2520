#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# scripts/install-deps.sh's version floor, fed versions of the test's own: nothing is asked of the
# real apt or the network. A package too old is upgraded, one as new or newer is left alone, and
# when apt offers nothing new enough, or leaves the package too old, the script stops with one
# line naming the package, the version needed and where it comes from.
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

# The whole script, run as a user runs it, in front of stand-ins for dpkg-query, apt-cache,
# apt-get and sudo: each package is installed at the version in versions/NAME ("none": not
# installed, no file: 1.0); apt offers libexpat1-dev at the version in candidate; an install
# puts after/NAME in place of versions/NAME where there is one.
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cat >"$work/bin/dpkg-query" <<'STUB'
#!/usr/bin/env bash
version="$(cat "$STATE/versions/${!#}" 2>/dev/null || echo 1.0)"
[ "$version" != none ] || exit 1
echo "install ok installed $version"
STUB
cat >"$work/bin/apt-cache" <<'STUB'
#!/usr/bin/env bash
echo "  Installed: (none)"
echo "  Candidate: $(cat "$STATE/candidate")"
STUB
cat >"$work/bin/apt-get" <<'STUB'
#!/usr/bin/env bash
echo "apt-get $*" >>"$STATE/apt"
[ "${*/install/}" != "$*" ] || exit 0
for p in "$@"; do
    [ ! -f "$STATE/after/$p" ] || cp "$STATE/after/$p" "$STATE/versions/$p"
done
STUB
printf '#!/usr/bin/env bash\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

# expat installed | apt offers | expat after an install | fonts-noto-core installed | status |
# what apt-get was asked, each call ended by ";" ("-": nothing) | words of the one line on stderr
while IFS='|' read -r name installed candidate after fonts status asked said; do
    state="$work/$name"
    mkdir -p "$state/versions" "$state/after"
    echo "$installed" >"$state/versions/libexpat1-dev"
    echo "$candidate" >"$state/candidate"
    [ -z "$after" ] || echo "$after" >"$state/after/libexpat1-dev"
    [ -z "$fonts" ] || echo "$fonts" >"$state/versions/fonts-noto-core"
    echo 20201225-1 >"$state/after/fonts-noto-core"
    err="$(PATH="$work/bin:$PATH" STATE="$state" bash "$1/scripts/install-deps.sh" 2>&1 >/dev/null)"
    actual=$?
    [ "$actual" -eq "$status" ] || fail "$name: status $actual, not $status; said: $err"
    calls=-
    [ ! -f "$state/apt" ] || calls="$(tr '\n' ';' <"$state/apt")"
    [ "$calls" = "$asked" ] || fail "$name: apt-get was asked '$calls', not '$asked'"
    if [ -z "$said" ]; then
        [ -z "$err" ] || fail "$name: said '$err'"
    else
        [ "$(wc -l <<<"$err")" -eq 1 ] || fail "$name: not one line: $err"
        for part in "$said" libexpat1-dev "$wanted" "$origin"; do
            grep -qF -- "$part" <<<"$err" || fail "$name: '$part' missing in: $err"
        done
    fi
done <<'CASES'
all there|2.5.0-1+deb12u6|2.5.0-1+deb12u6|||0|-|
one missing|2.5.0-1+deb12u7|2.5.0-1+deb12u7||none|0|apt-get update -qq;apt-get install -y -qq --no-install-recommends fonts-noto-core;|
too old, upgraded|2.5.0-1+deb12u1|2.5.0-1+deb12u6|2.5.0-1+deb12u6||0|apt-get update -qq;apt-get install -y -qq --no-install-recommends libexpat1-dev;|
too old, apt offers too old|2.5.0-1+deb12u1|2.5.0-1+deb12u2|2.5.0-1+deb12u2||1|apt-get update -qq;|apt offers 2.5.0-1+deb12u2
too old, still too old after the upgrade|2.5.0-1+deb12u1|2.5.0-1+deb12u6|2.5.0-1+deb12u2||1|apt-get update -qq;apt-get install -y -qq --no-install-recommends libexpat1-dev;|still older than
too old, apt keeps it|2.5.0-1+deb12u1|2.5.0-1+deb12u6|||1|apt-get update -qq;apt-get install -y -qq --no-install-recommends libexpat1-dev;|after the upgrade
CASES

[ "$failures" -eq 0 ] || exit 1
echo "test_install_deps: pass"
