#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Gives every tracked file that can carry a comment the project's copyright and licence lines,
# in its own comment syntax, and leaves alone a file that has them already, so that it can run
# again after new files arrive. Files that cannot carry a comment are covered by .reuse/dep5;
# `reuse lint` checks the result. A file of a kind it does not know is named, and the script
# fails, so that a new kind gets a rule here or a line there.
set -euo pipefail
cd "$(dirname "$0")/.."

# Split so that `reuse lint` does not read these two lines of the script as its own tags.
copyright="SPDX-File""CopyrightText: 2026 corbisk"
licence="SPDX-License""-Identifier: GPL-3.0-or-later"

stamped() {
    head -n 5 "$1" | grep -q "SPDX-License""-Identifier:"
}

# Puts the two lines, in the comment form given (%s marks the text), on top of the file, below
# a first line that must stay first (#!, <?xml), followed by a blank line, or by the empty
# comment given when a comment follows. A separator of "none" puts nothing between.
stamp() {
    local file="$1" form="$2" keep_first="$3" empty_comment="${4:-}"
    local first="" rest
    rest="$(mktemp)"
    if [ -n "$keep_first" ] && head -n 1 "$file" | grep -qE "$keep_first"; then
        first="$(head -n 1 "$file")"
        tail -n +2 "$file" >"$rest"
    else
        cat "$file" >"$rest"
    fi
    local separator=""
    if [ "$empty_comment" = none ]; then
        separator=none
    elif [ -n "$empty_comment" ] && head -n 1 "$rest" | grep -qF "${form%%%s*}"; then
        separator="$empty_comment"
    fi
    {
        [ -n "$first" ] && printf '%s\n' "$first"
        # shellcheck disable=SC2059 # the form is the comment syntax
        printf "$form\n" "$copyright"
        # shellcheck disable=SC2059
        printf "$form\n" "$licence"
        [ "$separator" = none ] || printf '%s\n' "$separator"
        cat "$rest"
    } >"$file.stamp"
    chmod --reference="$file" "$file.stamp"
    mv "$file.stamp" "$file"
    rm -f "$rest"
    echo "stamped $file"
}

unknown=0
while IFS= read -r -d '' file; do
    [ -f "$file" ] && [ ! -L "$file" ] || continue
    case "$file" in
    # Covered by .reuse/dep5, or the licences themselves.
    *.png | *.json | packaging/changelog | packaging/copyright | fuzz/corpus/* | \
        LICENSE | LICENSES/* | .reuse/*)
        continue
        ;;
    esac
    stamped "$file" && continue
    # Nothing may come before a byte-order mark, nor before an XML declaration that follows one.
    if [ "$(head -c 3 "$file" | od -An -tx1 | tr -d ' \n')" = efbbbf ]; then
        echo "stamp-spdx: $file starts with a byte-order mark: cover it in .reuse/dep5" >&2
        unknown=1
        continue
    fi
    case "$file" in
    *.cpp | *.h | *.h.in)
        stamp "$file" '// %s' '' '//'
        ;;
    */CMakeLists.txt | CMakeLists.txt | *.cmake | *.sh | .ci/* | .clang-format | .gitignore | \
        *.desktop | *.dict)
        stamp "$file" '# %s' '^#!' '#'
        ;;
    *.ui | *.qrc | *.xml | *.xml.in | *.svg | *.md)
        stamp "$file" '<!-- %s -->' '^<\?xml '
        ;;
    *.1.in)
        # troff would print a blank line.
        stamp "$file" '.\\" %s' '' none
        ;;
    *)
        echo "stamp-spdx: no comment syntax known for $file" >&2
        unknown=1
        ;;
    esac
done < <(git ls-files -z)
exit "$unknown"
