// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/list/ListBox.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <vector>

// A long deletion shows where it is: the row at work is the current row, rows done are struck
// through and dimmed, a failed row carries a mark, and the desktop's launcher shows k of n and
// how many are left. What is
// drawn is read off the list's pixels, as the user sees it.

using namespace expected_texts;
using namespace window_driver;
using testing_support::MessageBoxRecorder;

namespace {

// These tests run a slow deletion from the program's list window and check what the list paints,
// what accessibility reports and what goes out on the session bus. The fixture starts the program
// and a delayed service before each test and stops both after it. Clicking the delete command runs
// the whole deletion inside the click, so observers set up beforehand collect the evidence: a
// timer and a message box hook take snapshots of the list, and a second bus connection receives
// the progress signals. The snapshots are compared only after the click returns. Each painted row
// is reduced to one of these three states.
enum class Drawn { Ordinary, Done, Failed };

// Texts without long horizontal strokes, so that a long run of ink on one line is the strike.
const std::vector<std::string> kTexts{"vivid", "ivy", "villa", "lily", "ivi", "wily"};

// Compares brightness only. On a white background (gray 255) a pixel counts as ink from gray 214
// down, so dimmed text still counts.
bool isInk(QRgb pixel, QRgb background) {
    return std::abs(qGray(pixel) - qGray(background)) > 40;
}

// Touched at all: a thin line the font puts between two pixel rows is drawn faint in both.
bool isTouched(QRgb pixel, QRgb background) {
    return std::abs(qGray(pixel) - qGray(background)) > 12;
}

// The starting values describe a row with no ink: 255 is the lightest gray, so the first ink pixel
// replaces it.
struct RowPicture {
    int darkest = 255;
    int longestRun = 0;
    int redPixels = 0;
};

// What the row's text area shows: right of the check box, so that its frame is left out. Each
// line of pixels is seen against its own far end, which no text reaches: the current row's
// highlight and its frame are the same there.
RowPicture look(const QImage &row, int textLeft) {
    RowPicture picture;
    for (int y = 0; y < row.height(); ++y) {
        const QRgb background = row.pixel(row.width() - 4, y);
        int run = 0;
        for (int x = textLeft; x < row.width(); ++x) {
            const QRgb pixel = row.pixel(x, y);
            if (qRed(pixel) > 150 && qGreen(pixel) < 90 && qBlue(pixel) < 90)
                ++picture.redPixels;
            if (isInk(pixel, background))
                picture.darkest = std::min(picture.darkest, qGray(pixel));
            if (isTouched(pixel, background))
                picture.longestRun = std::max(picture.longestRun, ++run);
            else
                run = 0;
        }
    }
    return picture;
}

} // namespace

class TestDeletionProgress : public QObject, private ProgramFixture {
    Q_OBJECT

    QProcess bus;

    Form2 &form2() { return program->form2().get(); }

    // Counts DELETE requests the service has recorded since the last clearRequests(). It needs a
    // live service, so it cannot be used after service.reset().
    std::size_t deleteCount() const {
        std::size_t count = 0;
        for (const auto &request : service->requests())
            count += request.method == "DELETE" ? 1 : 0;
        return count;
    }

    Drawn drawnAs(int row) {
        platform::ListBox &list = form2().DM_List();
        const QRect rect = list.visualItemRect(list.item(row));
        const QImage image = list.viewport()->grab(rect).toImage();
        // The check box stands a margin in from the row's left, and the text a margin after it,
        // as the style lays out an item: in the same place whatever the font.
        const int margin =
            list.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &list) + 1;
        const int boxWidth = list.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &list);
        const RowPicture picture = look(image, margin + boxWidth + margin);
        if (picture.redPixels > 10)
            return Drawn::Failed;
        // Dimmed text, and one unbroken line across most of it, as wide as the row's own font
        // draws the text: no letter of these has a stroke half as long.
        const QListWidgetItem *item = list.item(row);
        const QFont drawnWith = item->data(Qt::FontRole).value<QFont>().resolve(list.font());
        const int textWidth = QFontMetrics(drawnWith).horizontalAdvance(item->text());
        if (picture.darkest > 90 && picture.longestRun >= textWidth * 3 / 4)
            return Drawn::Done;
        return Drawn::Ordinary;
    }

    void signInToASlowService() {
        std::vector<demo::StoredMessage> received;
        for (std::size_t i = 0; i < kTexts.size(); ++i)
            received.push_back(dm(std::int64_t(11 * (i + 1)), kTexts[i]));
        startSlow(received, {}, std::chrono::milliseconds(150));
        signIn(*program);
        service->clearRequests();
        boxes->clear();
    }

private Q_SLOTS:
    void initTestCase() {
        QGuiApplication::setDesktopFileName(QStringLiteral("com.corbisk.quillory"));
        // A session bus of the test's own, before anything in the process asks for one.
        bus.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address")});
        QVERIFY(bus.waitForReadyRead(10000));
        const QByteArray address = bus.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }

    void cleanupTestCase() {
        bus.kill();
        bus.waitForFinished();
    }

    void init() { signInToASlowService(); }
    void cleanup() {
        take_ = nullptr;
        QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
        stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void theListShowsTheRowAtWorkAndTheRowsDone() {
        // Rows 1, 2 and 4 checked; the service refuses row 2's deletion.
        for (int row : {1, 2, 4})
            form2().DM_List().setSelected(row, true);
        service->scriptNext("DELETE", "/direct_messages/destroy/33.xml",
                            demo::answer(500, "<html>Internal error</html>"));
        boxes->answerNext(platform::vbYes);

        struct Seen {
            int currentRow = -1;
            QString caption;
            std::vector<Drawn> rows;
            QStringList names;
            QStringList descriptions;
        };
        std::vector<Seen> atEachDelete;
        auto look = [&]() -> Seen {
            Seen seen;
            platform::ListBox &list = form2().DM_List();
            seen.currentRow = list.currentRow();
            seen.caption = caption(form2(), "Command4");
            QAccessibleInterface *view = QAccessible::queryAccessibleInterface(&list);
            for (int row = 0; row < list.count(); ++row) {
                seen.rows.push_back(drawnAs(row));
                seen.names << view->child(row)->text(QAccessible::Name);
                seen.descriptions << view->child(row)->text(QAccessible::Description);
            }
            return seen;
        };
        QTimer watch;
        watch.setInterval(5);
        connect(&watch, &QTimer::timeout, this, [&] {
            if (deleteCount() > atEachDelete.size() && program->form2().isLoaded())
                atEachDelete.push_back(look());
        });
        watch.start();
        std::vector<Drawn> atTheFailureBox;
        boxes->onShown([&](const MessageBoxRecorder::Box &box) {
            if (box.text == deletionFailed(33))
                atTheFailureBox = look().rows;
        });

        click(form2(), "Command4");
        watch.stop();

        const Drawn o = Drawn::Ordinary, d = Drawn::Done, f = Drawn::Failed;
        QCOMPARE(int(atEachDelete.size()), 3);
        QCOMPARE(atEachDelete[0].currentRow, 1);
        QCOMPARE(atEachDelete[1].currentRow, 2);
        QCOMPARE(atEachDelete[2].currentRow, 4);
        QVERIFY(atEachDelete[0].rows == std::vector<Drawn>({o, o, o, o, o, o}));
        QVERIFY(atEachDelete[1].rows == std::vector<Drawn>({o, d, o, o, o, o}));
        QVERIFY(atTheFailureBox == std::vector<Drawn>({o, d, f, o, o, o}));
        QVERIFY(atEachDelete[2].rows == std::vector<Drawn>({o, d, f, o, o, o}));
        const QString about = rowSummary(QStringLiteral("alice"));
        QCOMPARE(atEachDelete[2].descriptions,
                 QStringList({about, about + QStringLiteral(". Deleted"),
                              about + QStringLiteral(". Not deleted"), about, about, about}));
        QStringList texts;
        for (const std::string &text : kTexts)
            texts << QString::fromStdString(text);
        for (const Seen &seen : atEachDelete) {
            QCOMPARE(seen.caption, QStringLiteral("Deleting Selected DMs..."));
            QCOMPARE(seen.names, texts);
        }
        QCOMPARE(boxes->texts(),
                 QStringList({kConfirmation, deletionFailed(33), notDeleted(1, 3)}));
        QTRY_VERIFY(!program->form2().isLoaded());
    }

    // The row at work is always wholly in view; a row out of view comes in at the top, so that
    // the rows after it follow unscrolled and the list moves a page at a time, not a row.
    void theRowAtWorkStaysInViewAPageAtATime() {
        platform::ListBox list;
        constexpr int kRows = 100;
        for (int row = 0; row < kRows; ++row)
            list.AddItem(QStringLiteral("message %1").arg(row));
        list.resize(320, 240);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const int rowHeight = list.visualItemRect(list.item(0)).height();
        const int shown = list.viewport()->height() / rowHeight;
        QVERIFY(shown > 2 && shown < kRows / 4);
        int scrolls = 0;
        connect(list.verticalScrollBar(), &QScrollBar::valueChanged, &list, [&] { ++scrolls; });

        const auto work = [&](int row) {
            const int before = scrolls;
            list.showRowAtWork(row);
            QCOMPARE(list.currentRow(), row);
            const QRect rect = list.visualItemRect(list.item(row));
            QVERIFY2(list.viewport()->rect().contains(rect), qPrintable(QString::number(row)));
            if (scrolls != before && row <= kRows - shown)
                QCOMPARE(rect.top(), 0);
        };
        for (int row = 0; row < kRows; ++row)
            work(row);
        QVERIFY2(scrolls <= kRows / shown + 1, qPrintable(QString::number(scrolls)));
        // A row above the view, as a run of a few checked rows far apart comes back to none.
        work(3);
        work(kRows / 2);
    }

    // A run stopped while its second DELETE waits ends the progress as a complete run does.
    void theLauncherShowsTheProgress_data() {
        QTest::addColumn<bool>("everyRequestFails");
        QTest::addColumn<bool>("stopped");
        QTest::newRow("service answers") << false << false;
        QTest::newRow("service gone") << true << false;
        QTest::newRow("stopped at the second") << false << true;
    }

    void theLauncherShowsTheProgress() {
        QFETCH(bool, everyRequestFails);
        QFETCH(bool, stopped);
        QDBusConnection watcher = QDBusConnection::connectToBus(
            QString::fromLocal8Bit(qgetenv("DBUS_SESSION_BUS_ADDRESS")), QStringLiteral("watcher"));
        QVERIFY(watcher.isConnected());
        QList<QVariantMap> updates;
        QStringList entries;
        take_ = [&](const QDBusMessage &message) {
            entries << message.arguments().value(0).toString();
            updates << qdbus_cast<QVariantMap>(message.arguments().value(1));
        };
        QVERIFY(watcher.connect(QString(), QString(),
                                QStringLiteral("com.canonical.Unity.LauncherEntry"),
                                QStringLiteral("Update"), this, SLOT(take(QDBusMessage))));

        for (int row : {0, 3, 5})
            form2().DM_List().setSelected(row, true);
        if (everyRequestFails)
            service.reset();
        // Timers run only inside the run's waits: with row 3 current, its DELETE waits.
        QTimer stopper;
        stopper.setInterval(5);
        connect(&stopper, &QTimer::timeout, this, [&] {
            if (form2().DM_List().currentRow() == 3) {
                stopper.stop();
                QTest::keyClick(form2().windowHandle(), Qt::Key_Escape);
            }
        });
        if (stopped)
            stopper.start();
        boxes->answerNext(platform::vbYes);
        click(form2(), "Command4");

        // Before the first DELETE, then after each answer: the share done and the checked rows
        // still to go; then both cleared.
        const int answered = stopped ? 2 : 3;
        QTRY_COMPARE(updates.size(), answered + 2);
        for (const QString &entry : entries)
            QCOMPARE(entry, QStringLiteral("application://com.corbisk.quillory.desktop"));
        for (int k = 0; k <= answered; ++k) {
            const QVariantMap &update = updates[k];
            QVERIFY2(qFuzzyCompare(1.0 + update.value(QStringLiteral("progress")).toDouble(),
                                   1.0 + k / 3.0),
                     qPrintable(QString::number(k)));
            QCOMPARE(update.value(QStringLiteral("progress-visible")).toBool(), true);
            QCOMPARE(update.value(QStringLiteral("count")).toLongLong(), qint64(3 - k));
            QCOMPARE(update.value(QStringLiteral("count-visible")).toBool(), true);
        }
        QCOMPARE(updates.last().value(QStringLiteral("progress-visible")).toBool(), false);
        QCOMPARE(updates.last().value(QStringLiteral("count-visible")).toBool(), false);
        QVERIFY(!program->form2().isLoaded());
    }

public Q_SLOTS:
    void take(const QDBusMessage &message) {
        // A signal can arrive when no test is listening, and calling an empty std::function would
        // throw.
        if (take_)
            take_(message);
    }

private:
    std::function<void(const QDBusMessage &)> take_;
};

QTEST_MAIN(TestDeletionProgress)
#include "test_deletion_progress.moc"
