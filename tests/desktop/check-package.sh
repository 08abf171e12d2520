#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Checks the Debian packages that scripts/package.sh left in the folder given: lintian finds no
# error; each package holds what its user looks for, and the program's package nothing of the
# demo's; the dependencies were computed, with the certificate authorities every HTTPS request
# needs; the menu entry and the metainfo pass their validators and name each other; a software
# centre's catalogue, composed from the package, lists the program with its icon; the manual
# pages render without a warning and every file they name is installed, and the pages their SEE
# ALSO names are said to be in a package; the user's guide (README.md), naming the service address
# the package was built for, and SERVICE.md are in the program's documentation folder; and the package, its changelog and its
# metainfo tell the same version.
#
# Given a second folder, the packages are built again (scripts/package.sh, with the arguments
# after it) from a copy of the source in another place, in that folder, and must be byte for
# byte the same as the first.
set -euo pipefail
folder="${1:?usage: check-package.sh FOLDER-WITH-DEBS [FOLDER-FOR-A-SECOND-BUILD [CMAKE-ARGS...]]}"
again="${2:-}"
shift $(($# < 2 ? $# : 2))
source_tree="$(cd "$(dirname "$0")/../.." && pwd)"
[ -z "$again" ] || again="$(mkdir -p "$again" && cd "$again" && pwd)"
cd "$folder"

failures=0
fail() {
    echo "check-package: $*" >&2
    failures=$((failures + 1))
}

program=(quillory_*_amd64.deb)
demo=(quillory-demo_*_amd64.deb)
[ -f "${program[0]}" ] || { echo "check-package: no quillory package in $folder" >&2; exit 1; }
[ -f "${demo[0]}" ] || { echo "check-package: no quillory-demo package in $folder" >&2; exit 1; }
program="${program[0]}"
demo="${demo[0]}"

echo "lintian $program $demo"
lintian --fail-on error,warning --display-info "$program" "$demo" ||
    fail "lintian reports an error or a warning"

# What the user looks for. Other files, such as the program's modules under its private library
# folder, may come and go.
expect_files() {
    local deb="$1"
    shift
    local listing
    listing="$(dpkg-deb -c "$deb" | awk '{print $6}')"
    for path in "$@"; do
        grep -qxF "./$path" <<<"$listing" || fail "$deb lacks /$path"
    done
}
expect_files "$program" \
    usr/bin/quillory \
    usr/share/applications/com.corbisk.quillory.desktop \
    usr/share/icons/hicolor/48x48/apps/com.corbisk.quillory.png \
    usr/share/icons/hicolor/64x64/apps/com.corbisk.quillory.png \
    usr/share/icons/hicolor/128x128/apps/com.corbisk.quillory.png \
    usr/share/icons/hicolor/256x256/apps/com.corbisk.quillory.png \
    usr/share/icons/hicolor/scalable/apps/com.corbisk.quillory.svg \
    usr/share/metainfo/com.corbisk.quillory.metainfo.xml \
    usr/share/man/man1/quillory.1.gz \
    usr/share/doc/quillory/copyright \
    usr/share/doc/quillory/changelog.gz \
    usr/share/doc/quillory/README.md \
    usr/share/doc/quillory/SERVICE.md
expect_files "$demo" \
    usr/bin/quillory-demo-service \
    usr/share/man/man1/quillory-demo-service.1.gz \
    usr/share/doc/quillory-demo/copyright \
    usr/share/doc/quillory-demo/changelog.gz
if dpkg-deb -c "$program" | grep -q 'demo'; then
    fail "$program holds files of the demo service"
fi

grep -q 'libqt6widgets6' <<<"$(dpkg-deb -f "$program" Depends)" ||
    fail "$program does not depend on the Qt libraries it links"
# libcurl and openssl only recommend the authorities: without them, as after an install with
# --no-install-recommends, no HTTPS request can succeed.
grep -qE '(^|, )ca-certificates(,|$| )' <<<"$(dpkg-deb -f "$program" Depends)" ||
    fail "$program does not depend on ca-certificates"
grep -q 'libcpp-httplib' <<<"$(dpkg-deb -f "$demo" Depends)" ||
    fail "$demo does not depend on the HTTP library it links"
grep -q 'qt6-wayland' <<<"$(dpkg-deb -f "$program" Recommends)" ||
    fail "$program does not recommend Qt's Wayland plugin"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
unpacked="$work/tree"
mkdir "$unpacked"
dpkg-deb -x "$program" "$unpacked"
dpkg-deb -x "$demo" "$unpacked"
share="$unpacked/usr/share"

# Debian 12's validator (0.26) predates SingleMainWindow, a key of the entry's format since 1.5
# that lintian knows: that one complaint is left out, any other fails.
newer_key='contains key "SingleMainWindow" in group "Desktop Entry", but keys extending the format'
entry_report="$(desktop-file-validate "$share/applications/com.corbisk.quillory.desktop" 2>&1)" ||
    true
entry_report="$(grep -vF "$newer_key" <<<"$entry_report" || true)"
[ -z "$entry_report" ] || fail "the desktop entry does not validate: $entry_report"
appstreamcli validate --no-net --pedantic "$share/metainfo/com.corbisk.quillory.metainfo.xml" ||
    fail "the metainfo does not validate"
grep -qF '<launchable type="desktop-id">com.corbisk.quillory.desktop</launchable>' \
    "$share/metainfo/com.corbisk.quillory.metainfo.xml" ||
    fail "the metainfo does not launch the desktop entry"
grep -qxF 'Icon=com.corbisk.quillory' "$share/applications/com.corbisk.quillory.desktop" ||
    fail "the desktop entry does not name the installed icon"

# What a software centre shows is composed from the installed files; a component without an
# icon of 64 pixels or more is dropped from the catalogue.
catalogue="$work/catalogue"
appstreamcli compose --no-net --no-color --origin=quillory --result-root="$catalogue" \
    "$unpacked" || fail "appstreamcli compose reports errors"
composed="$(zcat "$catalogue/usr/share/swcatalog/xml/quillory.xml.gz" 2>/dev/null || true)"
grep -qF '<id>com.corbisk.quillory</id>' <<<"$composed" ||
    fail "the composed catalogue does not list com.corbisk.quillory"
for size in 64 128; do
    grep -qF "<icon type=\"cached\" width=\"$size\" height=\"$size\">" <<<"$composed" &&
        [ -f "$catalogue/usr/share/swcatalog/icons/quillory/${size}x${size}/com.corbisk.quillory.png" ] ||
        fail "the composed catalogue has no ${size}x${size} icon"
done

for page in "$share"/man/man1/*.1.gz; do
    warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)"
    [ -z "$warnings" ] || fail "$(basename "$page") renders with warnings: $warnings"
    # Every installed path the page names is in the packages; the licence texts are Debian's.
    text="$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$page" 2>/dev/null | col -b)"
    for path in $(grep -oE '/usr/[^[:space:],;()]+' <<<"$text" | sed 's/[.]$//' | sort -u); do
        case "$path" in
        /usr/share/common-licenses/*) [ -e "$path" ] ;;
        *) [ -e "$unpacked$path" ] ;;
        esac || fail "$(basename "$page") names $path, which is not installed"
    done
done
grep -qF '/usr/share/doc/quillory/SERVICE.md' <<<"$(zcat "$share/man/man1/quillory.1.gz")" ||
    fail "quillory.1 does not name the installed SERVICE.md"
# The installed README.md is the user's guide, not the contributor's README, and names the
# service address the manual page names.
guide="$share/doc/quillory/README.md"
! cmp -s "$guide" "$source_tree/README.md" || fail "the installed README.md is the contributor's"
built_for="$(zcat "$share/man/man1/quillory.1.gz" | sed -n '/^This build talks to$/{n;s/^\.BR \([^ ]*\) \.$/\1/p}')"
[ -n "$built_for" ] || fail "quillory.1 does not name the service address"
grep -qF "**$built_for**" "$guide" || fail "the guide does not name the service address $built_for"
! grep -qE 'scripts/run\.sh|--autoremove' "$guide" ||
    fail "the guide names the contributor's scripts or removes with --autoremove"
# Each page SEE ALSO names says which package holds it.
for page in "$share"/man/man1/*.1.gz; do
    see_also="$(LC_ALL=C.UTF-8 MANWIDTH=1000 man -E UTF-8 -l "$page" 2>/dev/null | col -b |
        sed -n '/^SEE ALSO/,$p' | tail -n +2 | tr -s '[:space:]' ' ')"
    [ -n "$see_also" ] || continue
    grep -qE '\([0-9]\), in the package [a-z0-9-]+' <<<"$see_also" ||
        fail "$(basename "$page"): SEE ALSO does not say which package holds each page: $see_also"
done
cmp -s "$share/doc/quillory/SERVICE.md" "$source_tree/docs/SERVICE.md" ||
    fail "the installed SERVICE.md is not the source's"

version="$(dpkg-deb -f "$program" Version)"
changelog_version="$(zcat "$share/doc/quillory/changelog.gz" | head -n 1 | sed -n 's/^quillory (\([^)]*\)).*/\1/p')"
[ "$changelog_version" = "$version" ] ||
    fail "the changelog's newest entry is $changelog_version, the package $version"
grep -q "<release version=\"$version\" date=\"[0-9-]*\"" \
    "$share/metainfo/com.corbisk.quillory.metainfo.xml" ||
    fail "the metainfo has no dated release $version"

# The same commit built elsewhere: another source folder, another build folder at another depth.
if [ -n "$again" ]; then
    copy="$work/elsewhere/quillory-source"
    mkdir -p "$copy"
    (cd "$source_tree" && tar --exclude='./.git' --exclude='./build*' -cf - .) | tar -xf - -C "$copy"
    echo "check-package: building again from $copy in $again"
    bash "$copy/scripts/package.sh" "$again" "$@" >"$work/again.log" 2>&1 ||
        { tail -n 40 "$work/again.log" >&2; fail "the second build failed"; }
    for deb in "$program" "$demo"; do
        if ! cmp -s "$deb" "$again/$deb"; then
            fail "$deb differs between the two builds"
            mkdir -p "$work/first" "$work/second"
            dpkg-deb -R "$deb" "$work/first/$deb" && dpkg-deb -R "$again/$deb" "$work/second/$deb"
            diff -rq "$work/first/$deb" "$work/second/$deb" >&2 || true
            diff <(dpkg-deb -c "$deb") <(dpkg-deb -c "$again/$deb") >&2 || true
        fi
    done
fi

if [ "$failures" -gt 0 ]; then
    echo "check-package: $failures check(s) failed" >&2
    exit 1
fi
echo "check-package: $program and $demo pass"
