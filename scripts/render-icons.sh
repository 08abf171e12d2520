#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Redraws the committed PNG icons from resources/com.corbisk.quillory.svg, for the desktop's
# icon theme. The windows keep resources/quillory-48.png, drawn by hand at that size.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || {
    echo "render-icons: needs rsvg-convert (apt-get install librsvg2-bin)" >&2
    exit 1
}
for size in 64 128 256; do
    rsvg-convert --width "$size" --height "$size" resources/com.corbisk.quillory.svg \
        --output "resources/icons/com.corbisk.quillory-$size.png"
done
