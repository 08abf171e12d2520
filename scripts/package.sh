#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Builds the Debian packages from scratch, in the folder given first (default build-package/):
#   quillory_<version>_amd64.deb       the program, its menu entry, icon, metainfo and manual page;
#   quillory-demo_<version>_amd64.deb  the demo service and its manual page.
# Their dependencies come from dpkg-shlibdeps. Further arguments go to cmake, such as
# -DQUILLORY_SERVICE_ROOT=https://api.example.com. tests/desktop/check-package.sh checks them.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
build="${1:-build-package}"
[ $# -gt 0 ] && shift

# Debian's own compiler and linker flags, hardening included, as dpkg-buildpackage sets them.
# CMake reads no CPPFLAGS, so they go with the compiler's. They map the source folder to "." in
# what the compiler writes; the build folder, wherever it is, is mapped too, so that the same
# commit gives the same packages in any folder.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
rm -rf "$build"
mkdir -p "$build"
build_path="$(cd "$build" && pwd)"
CXXFLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)"
CXXFLAGS="$CXXFLAGS -ffile-prefix-map=$build_path=build"
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)"
export CXXFLAGS LDFLAGS
# Every file in the packages is dated at most the newest changelog entry, unless a date is given.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
    SOURCE_DATE_EPOCH="$(dpkg-parsechangelog -l packaging/changelog -S Timestamp)"
fi
export SOURCE_DATE_EPOCH

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DQUILLORY_BUILD_TESTS=OFF "$@"
cmake --build "$build" --parallel
(cd "$build" && cpack -G DEB)
ls -l "$build"/*.deb
