// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

// Prints the hash this process gives each name on its command line, one a line: the document
// test runs it twice to see that two processes key names differently.

#include "platform/xml/NameTable.h"

#include <cstdio>
#include <string_view>

int main(int argc, char **argv) {
    for (int i = 1; i < argc; ++i)
        std::printf("%zu\n", platform::NameHash()(std::string_view(argv[i])));
    return 0;
}
