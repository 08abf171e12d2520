#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Installs the Debian packages the build, the tests and the demo need, when any is missing or
# older than the project needs. Sourced with QUILLORY_DEPS_SOURCE_ONLY=1 it only defines its
# functions (the tests call them with versions of their own).
set -euo pipefail

packages=(
    g++ cmake ninja-build pkg-config
    clang libclang-rt-14-dev
    qt6-base-dev qt6-base-private-dev libgl-dev
    libcurl4-openssl-dev libexpat1-dev libxml2-dev libcpp-httplib-dev libssl-dev
    openssl curl xvfb xauth libxcb-damage0-dev
    libbenchmark-dev
    qt6-wayland weston lintian desktop-file-utils appstream appstream-compose dpkg-dev file
    reuse
    dbus-daemon
    # The accessibility bus: the desktop tests and the bench read what a screen reader gets.
    at-spi2-core
    # The font sets a desktop commonly has: the tests that read pixels run once with each.
    fonts-dejavu-core fonts-noto-color-emoji
    fonts-noto-mono fonts-noto-core fonts-liberation2 fonts-droid-fallback
)

# The lowest version of a package where an older one cannot build or run the program, and where
# that version comes from. expat's allocation limit came to Debian 12 with its security updates.
declare -A lowest_version=(
    [libexpat1-dev]="2.5.0-1+deb12u6"
)
declare -A comes_from=(
    [libexpat1-dev]="Debian 12's security archive (bookworm-security)"
)

# What a package needs, given its installed version (empty when it is not installed) and the
# lowest version wanted (empty when any will do): "install", "upgrade" or "ok".
package_action() {
    local installed="$1" wanted="$2"
    if [ -z "$installed" ]; then
        echo install
    elif [ -n "$wanted" ] && dpkg --compare-versions "$installed" lt "$wanted"; then
        echo upgrade
    else
        echo ok
    fi
}

# Succeeds when the version apt offers is at least the one wanted; otherwise prints the one line
# that says what is needed and where it comes from.
candidate_suffices() {
    local package="$1" candidate="$2" wanted="$3" origin="$4"
    if [ -z "$wanted" ] || { [ -n "$candidate" ] && [ "$candidate" != "(none)" ] &&
        dpkg --compare-versions "$candidate" ge "$wanted"; }; then
        return 0
    fi
    echo "install-deps.sh: $package $wanted or newer is needed (apt offers ${candidate:-none});" \
        "it comes from $origin: enable it in apt's sources, run apt-get update, and try again" >&2
    return 1
}

installed_version() {
    dpkg-query -W -f='${Status} ${Version}' "$1" 2>/dev/null |
        sed -n 's/^install ok installed //p'
}

candidate_version() {
    apt-cache policy "$1" 2>/dev/null | sed -n 's/^ *Candidate: //p'
}

main() {
    local needed=() p action
    for p in "${packages[@]}"; do
        action="$(package_action "$(installed_version "$p")" "${lowest_version[$p]:-}")"
        [ "$action" = ok ] || needed+=("$p")
    done
    [ ${#needed[@]} -eq 0 ] && return 0

    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    echo "Installing or upgrading: ${needed[*]}"
    $sudo apt-get update -qq
    for p in "${needed[@]}"; do
        [ -n "${lowest_version[$p]:-}" ] || continue
        candidate_suffices "$p" "$(candidate_version "$p")" "${lowest_version[$p]}" \
            "${comes_from[$p]}" || return 1
    done
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends \
        "${needed[@]}"
    # apt may still keep an older version (a pin, a hold): the build would fail later, less clearly.
    for p in "${!lowest_version[@]}"; do
        [ "$(package_action "$(installed_version "$p")" "${lowest_version[$p]}")" = ok ] && continue
        echo "install-deps.sh: $p is still older than ${lowest_version[$p]} after the upgrade;" \
            "it comes from ${comes_from[$p]}" >&2
        return 1
    done
}

if [ "${QUILLORY_DEPS_SOURCE_ONLY:-}" != 1 ]; then
    main
fi
