// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Scrolling a full page of huge messages: 200 rows of 150 KB each (30 MB of text, under the
// answer's size limit), in the list window shown offscreen in this process. Each End, Page Up and
// Home is timed from the key press to the list painted again, in turns.
#include "bench/Benchmarks.h"

#include "platform/list/ListBox.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QTest>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <stdexcept>

namespace bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRows = 200;
constexpr qsizetype kRowUnits = 150000;

// Counts the paints of the widget it watches.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

QString hugeText(int row) {
    QString text = QStringLiteral("Message %1: ").arg(row);
    for (int i = 0; text.size() < kRowUnits; ++i)
        text += QStringLiteral("lorem%1 ipsum dolor sit amet ").arg((row + i) % 10);
    text.truncate(kRowUnits);
    return text;
}

void scrollingHugeRows(benchmark::State &state) {
    try {
        testing_support::MessageBoxRecorder boxes;
        Program program(QStringLiteral("http://127.0.0.1:1")); // sends nothing
        program.start();
        Form2 &form2 = program.form2().get();
        for (int row = 0; row < kRows; ++row)
            form2.AddItem(hugeText(row));
        form2.show();
        if (!QTest::qWaitForWindowExposed(&form2))
            throw std::runtime_error("the list window was not shown");
        platform::ListBox &list = form2.DM_List();
        list.setFocus();
        list.setCurrentRow(0);
        PaintCounter counter;
        list.viewport()->installEventFilter(&counter);
        QCoreApplication::processEvents();

        const std::vector<std::pair<Qt::Key, const char *>> keys{
            {Qt::Key_End, "end"}, {Qt::Key_PageUp, "page_up"}, {Qt::Key_Home, "home"}};
        std::map<std::string, std::vector<double>> times;
        for (auto _ : state) {
            double turn = 0;
            for (const auto &[key, name] : keys) {
                const int before = counter.paints;
                const auto start = Clock::now();
                QTest::keyClick(&list, key);
                QCoreApplication::processEvents();
                if (counter.paints == before)
                    list.viewport()->repaint();
                const double ms =
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                if (counter.paints == before)
                    throw std::runtime_error("a key press painted nothing");
                times[name].push_back(ms);
                turn += ms;
            }
            if (list.currentRow() != 0)
                throw std::runtime_error("Home did not go back to the first row");
            state.SetIterationTime(turn / 1000);
        }
        list.viewport()->removeEventFilter(&counter);
        double slowest = 0;
        for (const auto &[name, ms] : times) {
            results().values["list-scroll." + name + "_ms"] = median(ms);
            results().values["list-scroll." + name + "_max_ms"] =
                *std::max_element(ms.begin(), ms.end());
            state.counters[name + "_ms"] = median(ms);
            slowest = std::max(slowest, median(ms));
        }
        results().values["list-scroll.slowest_key_ms"] = slowest;
        results().values["list-scroll.presses"] = double(times["end"].size());
        form2.Unload();
        settleWindows();
    } catch (const std::exception &error) {
        results().failures.push_back(std::string("scrolling huge rows: ") + error.what());
        state.SkipWithError(error.what());
    }
}

} // namespace

void registerListScrollBenchmark(const Context &) {
    benchmark::RegisterBenchmark("list/scroll-200-rows-of-150KB-offscreen", &scrollingHugeRows)
        ->UseManualTime()
        ->Iterations(21)
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
