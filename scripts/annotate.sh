#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Gives each file named the project's copyright and licence lines in its own comment syntax,
# with `reuse annotate` and the project's template (.reuse/templates/quillory.jinja2), and leaves
# alone a file that has them already:
#     bash scripts/annotate.sh platform/net/NewThing.h platform/net/NewThing.cpp
# reuse picks the comment syntax from the file's name, except for the kinds below, which it does
# not know. A manual page takes its two lines by hand (`.\"` comments); a file that cannot carry
# a comment (an image, JSON, a fuzzer's starting input) is named in .reuse/dep5 instead.
set -euo pipefail

if [ "$#" -eq 0 ] || [ "$1" = --help ] || [ "$1" = -h ]; then
    echo "usage: bash scripts/annotate.sh FILE..." >&2
    exit 2
fi
for file in "$@"; do
    style=()
    case "$file" in
    *.ui | *.qrc | *.svg | *.xml.in) style=(--style=html) ;;
    *.h.in) style=(--style=c) ;;
    *.desktop | *.dict | .clang-format | */.clang-format) style=(--style=python) ;;
    esac
    reuse annotate --template=quillory --copyright=corbisk --year=2026 \
        --license=GPL-3.0-or-later --skip-existing "${style[@]}" "$file"
done
