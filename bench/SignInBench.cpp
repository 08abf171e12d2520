// Signing in with a full page of 200 messages in the service's list format, each with its sender
// and recipient user objects. Warm, in this process: the authentication check and the list reader
// from the response to the filled list, against one bare libxml2 parse of the same bytes; and the
// list fill alone. Cold, in a fresh process on the X display (tools/first_sign_in.cpp): Enter to
// the count box on the screen, and its OK to the list window on the screen.
#include "Benchmarks.h"

#include "ListBox.h"
#include "MessageBoxRecorder.h"
#include "Module1.h"
#include "RequestSettings.h"
#include "WindowDriver.h"
#include "XmlDocument.h"
#include "XmlHttpRequest.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <chrono>
#include <map>
#include <memory>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kPage = 200;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A service process with a full received page, and that page's response as the program reads it.
struct FullPage {
    std::unique_ptr<ServiceProcess> service;
    QString response;
    std::vector<QString> texts;

    explicit FullPage(const Context &context)
        : service(std::make_unique<ServiceProcess>(context, 0)) {
        service->fill(kPage);
        const platform::RequestSettingsScope scope;
        platform::requestSettings().extraCaFile = Certificate::loopback().certFile();
        platform::XmlHttpRequest request;
        request.open(QStringLiteral("GET"),
                     service->root() + QStringLiteral("/direct_messages.xml?count=200"), false,
                     QStringLiteral("alice"), QStringLiteral("wonderland"));
        request.send();
        if (request.status() != 200)
            throw std::runtime_error("the list request failed");
        response = request.responseText();
        for (const std::int64_t id : filledIds(kPage))
            texts.push_back(QStringLiteral("Message %1").arg(id));
        results().values["sign-in.page_kB"] = double(response.toUtf8().size()) / 1000;
        results().values["sign-in.messages"] = kPage;
    }
};

std::unique_ptr<FullPage> &sharedPage() {
    static std::unique_ptr<FullPage> page;
    return page;
}

FullPage &fullPage(const Context &context) {
    if (!sharedPage())
        sharedPage() = std::make_unique<FullPage>(context);
    return *sharedPage();
}

void record(benchmark::State &state, const std::vector<double> &samples, const std::string &key) {
    results().values[key] = median(samples);
    state.counters["median_ms"] = median(samples);
}

void failed(benchmark::State &state, const std::string &name, const std::string &why) {
    results().failures.push_back(name + ": " + why);
    state.SkipWithError(why.c_str());
}

// As the sign-in command does it: the check, then the reader, on one answer.
void checkAndRead(benchmark::State &state, const Context &context) {
    try {
        const QString &response = fullPage(context).response;
        testing_support::MessageBoxRecorder boxes;
        Program program(fullPage(context).service->root());
        program.start();
        Form1 &form1 = program.form1();
        // The list window loads once; each run starts from its empty list.
        Form2 &form2 = program.form2().get();
        std::vector<double> samples;
        for (auto _ : state) {
            form2.DM_List().clear();
            const auto start = Clock::now();
            bool accepted = false;
            {
                const platform::XmlParseReuse oneParse;
                accepted = form1.CheckAuthenticationStatus(response);
                form1.ReadXMLFile(response);
            }
            const double ms = millisecondsSince(start);
            if (!accepted || form2.DM_List().ListCount() != kPage)
                throw std::runtime_error("the page was not read");
            state.SetIterationTime(ms / 1000);
            samples.push_back(ms);
        }
        record(state, samples, "sign-in.check_reader_ms");
    } catch (const std::exception &error) {
        failed(state, "check+reader", error.what());
    }
}

// The 200 rows alone, appended to the empty list as the reader appends them.
void listFill(benchmark::State &state, const Context &context) {
    try {
        testing_support::MessageBoxRecorder boxes;
        Program program(fullPage(context).service->root());
        program.start();
        Form2 &form2 = program.form2().get();
        std::vector<double> samples;
        for (auto _ : state) {
            form2.DM_List().clear();
            const auto start = Clock::now();
            for (const QString &text : fullPage(context).texts)
                form2.AddItem(text);
            const double ms = millisecondsSince(start);
            if (form2.DM_List().ListCount() != kPage)
                throw std::runtime_error("the rows were not appended");
            state.SetIterationTime(ms / 1000);
            samples.push_back(ms);
        }
        record(state, samples, "sign-in.fill_ms");
    } catch (const std::exception &error) {
        failed(state, "list fill", error.what());
    }
}

void bareParse(benchmark::State &state, const Context &context) {
    try {
        const QByteArray bytes = fullPage(context).response.toUtf8();
        std::vector<double> samples;
        for (auto _ : state) {
            const auto start = Clock::now();
            xmlDocPtr document = xmlReadMemory(bytes.constData(), int(bytes.size()), nullptr,
                                               nullptr, XML_PARSE_NONET);
            benchmark::DoNotOptimize(document);
            xmlFreeDoc(document);
            const double ms = millisecondsSince(start);
            if (document == nullptr)
                throw std::runtime_error("libxml2 did not parse the page");
            state.SetIterationTime(ms / 1000);
            samples.push_back(ms);
        }
        record(state, samples, "sign-in.bare_parse_ms");
    } catch (const std::exception &error) {
        failed(state, "bare parse", error.what());
    }
}

std::map<std::string, double> firstSignIn(const Context &context, ServiceProcess &service) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), context.display);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    tool.setProcessEnvironment(environment);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const ServiceStats before = service.stats();
    tool.start(context.tool("quillory-bench-first-sign-in"),
               {service.root(), Certificate::loopback().certFile()});
    if (!tool.waitForFinished(60000) || tool.exitStatus() != QProcess::NormalExit ||
        tool.exitCode() != 0)
        throw std::runtime_error("the first sign-in did not reach the list window");
    const ServiceStats after = service.stats();
    const QStringList words =
        QString::fromUtf8(tool.readAllStandardOutput()).trimmed().split(QLatin1Char(' '));
    std::map<std::string, double> named;
    for (qsizetype i = 0; i + 1 < words.size(); i += 2)
        named[words[i].toStdString()] = words[i + 1].toDouble();
    if (named.size() != 10 || named["rows"] != kPage)
        throw std::runtime_error("the first sign-in did not list the page");
    std::map<std::string, double> figures;
    figures["enter_to_box_ms"] = (named["box"] - named["enter"]) / 1e6;
    figures["ok_to_list_ms"] = (named["list"] - named["ok"]) / 1e6;
    figures["total_ms"] = figures["enter_to_box_ms"] + figures["ok_to_list_ms"];
    figures["service_ms"] = after.connectionMs - before.connectionMs;
    figures["rss_frame_MB"] = named["rss_frame_kB"] / 1024;
    figures["rss_list_MB"] = named["rss_list_kB"] / 1024;
    figures["heap_frame_MB"] = named["heap_frame_kB"] / 1024;
    figures["heap_list_MB"] = named["heap_list_kB"] / 1024;
    return figures;
}

void coldFirstSignIn(benchmark::State &state, const Context &context) {
    std::map<std::string, std::vector<double>> runs;
    try {
        if (context.display.isEmpty())
            throw std::runtime_error("no X display (DISPLAY) for the first sign-in");
        ServiceProcess &service = *fullPage(context).service;
        for (auto _ : state) {
            const std::map<std::string, double> figures = firstSignIn(context, service);
            for (const auto &[key, value] : figures)
                runs[key].push_back(value);
            state.SetIterationTime(figures.at("total_ms") / 1000);
        }
    } catch (const std::exception &error) {
        failed(state, "first sign-in", error.what());
        return;
    }
    for (const auto &[key, values] : runs)
        results().values["first-sign-in." + key] = median(values);
    results().values["first-sign-in.runs"] = double(runs.begin()->second.size());
    state.counters["total_ms"] = median(runs["total_ms"]);
}

} // namespace

void releaseSignInPage() {
    sharedPage().reset();
}

void registerSignInBenchmarks(const Context &context) {
    using Function = void (*)(benchmark::State &, const Context &);
    for (const auto &[name, function] :
         {std::pair<const char *, Function>{"sign-in/check+reader", &checkAndRead},
          std::pair<const char *, Function>{"sign-in/list-fill-200-rows", &listFill},
          std::pair<const char *, Function>{"sign-in/bare-libxml2-parse", &bareParse}})
        benchmark::RegisterBenchmark(
            name,
            [context, function = function](benchmark::State &state) { function(state, context); })
            ->UseManualTime()
            ->MinTime(0.5)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "sign-in/first-in-a-fresh-process-under-X",
        [context](benchmark::State &state) { coldFirstSignIn(state, context); })
        ->Iterations(11)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
