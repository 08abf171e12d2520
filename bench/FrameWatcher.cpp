// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "bench/FrameWatcher.h"

#include "bench/tools/ResidentMappings.h"

#include <xcb/damage.h>
#include <xcb/xcb.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <stdexcept>

extern char **environ;

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

struct FreeReply {
    void operator()(void *reply) const { std::free(reply); }
};

// VmHWM and VmRSS of a process, in MB.
std::pair<double, double> memoryOf(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    double peak = 0, resident = 0;
    for (std::string line; std::getline(status, line);) {
        long kilobytes = 0;
        if (std::sscanf(line.c_str(), "VmHWM: %ld kB", &kilobytes) == 1)
            peak = double(kilobytes) / 1024;
        else if (std::sscanf(line.c_str(), "VmRSS: %ld kB", &kilobytes) == 1)
            resident = double(kilobytes) / 1024;
    }
    return {peak, resident};
}

} // namespace

FrameWatcher::FrameWatcher(const std::string &display) {
    connection_ = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(connection_))
        throw std::runtime_error("cannot open the X display " + display);
    const xcb_query_extension_reply_t *damage = xcb_get_extension_data(connection_, &xcb_damage_id);
    if (damage == nullptr || !damage->present)
        throw std::runtime_error("the X display has no damage extension");
    damageEvent_ = damage->first_event + XCB_DAMAGE_NOTIFY;
    const std::unique_ptr<xcb_damage_query_version_reply_t, FreeReply> version(
        xcb_damage_query_version_reply(connection_, xcb_damage_query_version(connection_, 1, 1),
                                       nullptr));
    if (!version)
        throw std::runtime_error("the damage extension does not answer");
    root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(connection_);

    for (char **variable = environ; *variable != nullptr; ++variable) {
        if (std::strncmp(*variable, "DISPLAY=", 8) != 0 &&
            std::strncmp(*variable, "QT_QPA_PLATFORM=", 16) != 0)
            environment_.emplace_back(*variable);
    }
    environment_.push_back("DISPLAY=" + display);
    environment_.push_back("QT_QPA_PLATFORM=xcb");
}

FrameWatcher::~FrameWatcher() {
    xcb_disconnect(connection_);
}

void FrameWatcher::drain() {
    // A round trip makes sure every event of an earlier launch has arrived.
    std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    while (xcb_generic_event_t *event = xcb_poll_for_event(connection_))
        std::free(event);
}

FirstFrame FrameWatcher::launch(const std::vector<std::string> &argv) {
    drain();
    std::vector<char *> args, env;
    for (const std::string &a : argv)
        args.push_back(const_cast<char *>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string &e : environment_)
        env.push_back(const_cast<char *>(e.c_str()));
    env.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const auto start = Clock::now();
    const int spawned = posix_spawn(&child, args[0], &actions, nullptr, args.data(), env.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        throw std::runtime_error("cannot start " + argv[0]);

    bool drawn = false;
    Clock::time_point frame;
    const auto deadline = start + std::chrono::seconds(20);
    while (!drawn && Clock::now() < deadline) {
        pollfd ready{xcb_get_file_descriptor(connection_), POLLIN, 0};
        poll(&ready, 1, 100);
        while (xcb_generic_event_t *event = xcb_poll_for_event(connection_)) {
            const int type = event->response_type & 0x7f;
            if (type == XCB_CREATE_NOTIFY) {
                const auto *created = reinterpret_cast<xcb_create_notify_event_t *>(event);
                xcb_damage_create(connection_, xcb_generate_id(connection_), created->window,
                                  XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
                xcb_flush(connection_);
            } else if (type == damageEvent_ && !drawn) {
                frame = Clock::now();
                drawn = true;
            }
            std::free(event);
        }
    }
    // Stopped at once, so that what it does after its first frame does not count.
    kill(child, SIGSTOP);
    const auto [peak, resident] = memoryOf(child);
    std::map<std::string, long> mappings = residentByMapping(std::to_string(child));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    if (!drawn)
        throw std::runtime_error(argv[0] + " never drew a frame");

    FirstFrame result;
    result.ms = std::chrono::duration<double, std::milli>(frame - start).count();
    result.peakMegabytes = peak;
    result.residentMegabytes = resident;
    result.residentByMapping = std::move(mappings);
    return result;
}

} // namespace bench
