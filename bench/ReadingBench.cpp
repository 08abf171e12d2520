// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Reading hostile answers: each through the check and the list reader, in a process of its own, its
// time and the peak of resident memory above what the process held with the answer in hand, and
// what was still resident once the document was gone.
#include "bench/Benchmarks.h"
#include "demo/LocalService.h"
#include "platform/xml/XmlDocument.h"
#include "service/AuthenticationCheck.h"
#include "service/ListReader.h"
#include "tests/support/HostileDocuments.h"

#include <QFile>

#include <benchmark/benchmark.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>
#include <stdexcept>

namespace bench {
namespace {

namespace hd = hostile_documents;

struct Answer {
    const char *name;
    std::function<std::string()> make;
};

std::string twoMessages() {
    std::vector<demo::StoredMessage> messages(2);
    messages[0].id = 11;
    messages[0].text = "one";
    messages[1].id = 22;
    messages[1].text = "two";
    return demo::LocalService::listDocument(messages);
}

std::vector<Answer> answers() {
    return {
        {"full_page", [] { return hd::fullPage(); }},
        {"namespace_stack_1.5MB", [] { return hd::namespaceStack(twoMessages(), 1'500'000); }},
        {"namespace_stack_3.5MB", [] { return hd::namespaceStack(twoMessages(), 3'500'000); }},
        {"empty_elements_31MB", [] { return hd::emptyElements(twoMessages(), 31'000'000); }},
        {"attribute_tags_9.9MB", [] { return hd::attributeTags(twoMessages(), 9'900'000); }},
        {"attribute_root_120000", [] { return hd::attributeRoot(twoMessages(), 120000); }},
        {"attribute_root_1000000", [] { return hd::attributeRoot(twoMessages(), 1'000'000); }},
        {"entity_bomb_content", [] { return hd::entityBomb(false); }},
        {"entity_bomb_attribute", [] { return hd::entityBomb(true); }},
        {"nesting_100000", [] { return hd::nesting(100000); }},
        {"comment_30MB", [] { return hd::longComment(twoMessages(), 30'000'000); }},
        {"doctype_comment_apostrophe",
         [] { return hd::commentedDoctype(hd::fullPage(), " the service's own notes "); }},
        {"doctype_comment_300_equals",
         [] { return hd::commentedDoctype(hd::fullPage(), std::string(300, '=')); }},
        // Names a service can choose so that a table indexed by the low bits of std::hash puts
        // them on one slot, each used again and again, against as many ordinary names.
        {"names_colliding_4.6MB",
         [] { return hd::namedElements(hd::fullPage(), hd::collidingNames(6000, 14), 4'600'000); }},
        {"names_ordinary_4.6MB",
         [] { return hd::namedElements(hd::fullPage(), hd::ordinaryNames(6000), 4'600'000); }},
        {"prefixes_colliding_4.6MB",
         [] {
             return hd::declaredPrefixes(hd::fullPage(), hd::collidingNames(2000, 14), 4'600'000);
         }},
        {"prefixes_ordinary_4.6MB",
         [] { return hd::declaredPrefixes(hd::fullPage(), hd::ordinaryNames(2000), 4'600'000); }},
        {"nested_messages_31MB", [] { return hd::nestedMessages(200, 31'000'000); }},
    };
}

double statusMegabytes(const char *key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toDouble() /
                   1024;
    }
    return -1;
}

class Rows : public service::MessageRows {
public:
    void AddItem(const QString &text) override { benchmark::DoNotOptimize(text); }
};

// The check and the list reader, as the sign-in calls them on one parse.
int read(const platform::ResponseBody &text) {
    const platform::XmlParseReuse oneParse;
    const platform::MessageBoxFn box = [](const QString &, int) { return int(platform::vbOK); };
    QString strErrorMessage;
    if (!service::CheckAuthenticationStatus(text, strErrorMessage, box))
        return -1;
    service::Module1 module;
    Rows rows;
    service::ReadXMLFile(
        text, module, [&rows]() -> service::MessageRows & { return rows; }, box);
    return module.DM_Count;
}

struct Figures {
    double ms = 0;
    double peakMB = 0;
    double keptMB = 0;
    double bodyMB = 0;
    int messages = 0;
};

Figures measured(const Answer &answer) {
    int pipe[2];
    if (::pipe(pipe) != 0)
        throw std::runtime_error("no pipe");
    const pid_t child = fork();
    if (child == 0) {
        ::close(pipe[0]);
        std::string body = answer.make();
        Figures figures;
        figures.bodyMB = double(body.size()) / (1 << 20);
        // The answer in hand as the sign-in has it: the bytes that arrived.
        const platform::ResponseBody text = platform::ResponseBody::fromBytes(std::move(body));
        const double resting = statusMegabytes("VmRSS:");
        QFile peak(QStringLiteral("/proc/self/clear_refs"));
        if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1)
            _exit(2);
        peak.close();
        const auto start = std::chrono::steady_clock::now();
        figures.messages = read(text);
        figures.ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        figures.peakMB = statusMegabytes("VmHWM:") - resting;
        figures.keptMB = statusMegabytes("VmRSS:") - resting;
        const bool written = ::write(pipe[1], &figures, sizeof figures) == sizeof figures;
        _exit(written ? 0 : 3);
    }
    ::close(pipe[1]);
    Figures figures;
    const bool got = ::read(pipe[0], &figures, sizeof figures) == sizeof figures;
    ::close(pipe[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!got || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw std::runtime_error(std::string("no figures for ") + answer.name);
    return figures;
}

void readingHostileAnswers(benchmark::State &state) {
    try {
        for (auto _ : state) {
            for (const Answer &answer : answers()) {
                const Figures figures = measured(answer);
                const std::string key = std::string("reading.") + answer.name;
                results().values[key + ".MB"] = figures.bodyMB;
                results().values[key + ".ms"] = figures.ms;
                results().values[key + ".peak_MB"] = figures.peakMB;
                results().values[key + ".kept_MB"] = figures.keptMB;
                results().values[key + ".messages"] = figures.messages;
                state.counters[answer.name] = figures.ms;
            }
        }
    } catch (const std::exception &error) {
        results().failures.push_back(std::string("reading hostile answers: ") + error.what());
        state.SkipWithError(error.what());
    }
}

} // namespace

void registerReadingBenchmarks(const Context &) {
    benchmark::RegisterBenchmark("reading/hostile-answers", readingHostileAnswers)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

std::vector<std::string> hostileAnswerNames() {
    std::vector<std::string> names;
    for (const Answer &answer : answers())
        names.emplace_back(answer.name);
    return names;
}

} // namespace bench
