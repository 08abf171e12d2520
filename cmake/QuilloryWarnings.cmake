# SPDX-FileCopyrightText: 2026 corbisk
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every project target links this: warnings are errors, and Qt is held to its strict string
# and connect rules so that a lossy conversion never compiles quietly.
add_library(quillory_warnings INTERFACE)
target_compile_options(quillory_warnings INTERFACE -Wall -Wextra -Wpedantic -Werror)
target_compile_definitions(quillory_warnings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_CAST_FROM_BYTEARRAY
    QT_NO_URL_CAST_FROM_STRING
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    QT_NO_FOREACH
    QT_NO_KEYWORDS)
