// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// The local service in a process of its own, for the benchmarks: its threads, its heap and its
// work answering stay out of the client's process. It prints "root ROOT" once it listens, then
// answers one line for each command read from standard input:
//   fill N [BYTES]  puts N numbered messages in the received mailbox, each text BYTES long if
//            given, and sets the counters to zero: "ok"
//   mark     starts the span of exchanges anew: "ok"
//   stats    "messages M requests R connections C full F resumed S exchanges E connection_ns T
//            handler_ns H span_ns S": exchanges and their time at the connections counted since the
//            process started (see ConnectionClock.h), the rest since the last fill; H is the time
//            in the service's handler, its delay included; S the span since the last mark
//   hold MS  the next deletion's answer waits MS milliseconds first, the deletion made: "ok"
//   quit     (or the end of the input) stops it
// Usage: quillory-bench-service [--delay-ms=D] [--cert=PEM --key=PEM]
#include "bench/tools/ConnectionClock.h"
#include "demo/LocalService.h"

#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

namespace {

bool option(const char *argument, const char *name, std::string &value) {
    const std::size_t length = std::strlen(name);
    if (std::strncmp(argument, name, length) != 0 || argument[length] != '=')
        return false;
    value = argument + length + 1;
    return true;
}

} // namespace

int main(int argc, char *argv[]) {
    demo::LocalService::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string value;
        if (option(argv[i], "--delay-ms", value)) {
            options.delay = std::chrono::milliseconds(std::stoi(value));
        } else if (option(argv[i], "--cert", value)) {
            options.certFile = value;
        } else if (option(argv[i], "--key", value)) {
            options.keyFile = value;
        } else {
            std::fprintf(stderr, "usage: %s [--delay-ms=D] [--cert=PEM --key=PEM]\n", argv[0]);
            return 2;
        }
    }
    demo::LocalService service(options);
    if (!service.isListening()) {
        std::fprintf(stderr, "the local service did not start\n");
        return 1;
    }
    std::printf("root %s\n", service.root().c_str());
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line) && line != "quit";) {
        if (line.rfind("fill ", 0) == 0) {
            std::size_t end = 0;
            const int count = std::stoi(line.substr(5), &end);
            auto messages = demo::numberedMessages(count);
            if (5 + end < line.size()) {
                const std::size_t bytes = std::stoul(line.substr(5 + end));
                for (auto &message : messages) {
                    while (message.text.size() < bytes)
                        message.text += " lorem ipsum dolor sit amet";
                    message.text.resize(bytes);
                }
            }
            service.setReceived(std::move(messages));
            service.clearRequests();
            std::printf("ok\n");
        } else if (line.rfind("hold ", 0) == 0) {
            demo::ScriptedResponse held;
            held.delay = std::chrono::milliseconds(std::stoi(line.substr(5)));
            held.serviceActs = true;
            service.scriptNext("DELETE", "/direct_messages/destroy/", held);
            std::printf("ok\n");
        } else if (line == "mark") {
            markSpan();
            std::printf("ok\n");
        } else if (line == "stats") {
            const auto handshakes = service.tlsHandshakes();
            const ConnectionTime time = connectionTime();
            std::printf("messages %zu requests %zu connections %zu full %zu resumed %zu "
                        "exchanges %llu connection_ns %lld handler_ns %lld span_ns %lld\n",
                        service.received().size(), service.requests().size(),
                        service.connectionsUsed(), handshakes.full, handshakes.resumed,
                        static_cast<unsigned long long>(time.exchanges),
                        static_cast<long long>(time.nanoseconds),
                        static_cast<long long>(service.answeringTime().count()),
                        static_cast<long long>(time.spanNanoseconds));
        } else {
            std::printf("error unknown command\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
