// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#pragma once

#include <cstdio>
#include <fstream>
#include <map>
#include <string>

// A process's resident memory by what it maps, in kB, from /proc/PID/smaps: each file by its
// name, anonymous memory as "[anonymous]", and the kernel's own names ("[heap]", "[stack]").
inline std::map<std::string, long> residentByMapping(const std::string &pid = "self") {
    std::map<std::string, long> resident;
    std::ifstream smaps("/proc/" + pid + "/smaps");
    std::string name = "[anonymous]";
    for (std::string line; std::getline(smaps, line);) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "Rss: %ld kB", &kilobytes) == 1) {
            resident[name] += kilobytes;
            continue;
        }
        // A mapping's first line: address range, permissions, offset, device, inode, path.
        const auto dash = line.find('-');
        if (dash == std::string::npos || dash == 0 || line.find(':') < dash ||
            line.find_first_not_of("0123456789abcdef") != dash)
            continue;
        std::size_t field = 0, at = 0;
        while (field < 5 && at != std::string::npos) {
            at = line.find(' ', at);
            if (at != std::string::npos)
                at = line.find_first_not_of(' ', at);
            ++field;
        }
        name = at == std::string::npos ? "[anonymous]" : line.substr(at);
        const auto slash = name.rfind('/');
        if (slash != std::string::npos)
            name = name.substr(slash + 1);
    }
    return resident;
}
