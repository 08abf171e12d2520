// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "messages/ListExtent.h"
#include "messages/ListWindowWarmUp.h"
#include "platform/list/ListBox.h"
#include "platform/list/SendMessage.h"
#include "service/Module1.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/ProgramFixture.h"
#include "tests/support/WindowDriver.h"

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QScreen>
#include <QScrollBar>
#include <QStyleFactory>
#include <QTest>
#include <QTextDocument>
#include <QToolTip>

#include <algorithm>
#include <memory>

using namespace window_driver;
using demo::LocalService;
using testing_support::MessageBoxRecorder;

namespace {

// Full blocks paint solid from the baseline's descent to the ascent, so the middle line of a row
// is dark all along them.
const QString blocks(8, QChar(0x2588));

// `head`, then filler, then the blocks: `pixels` wide or a little more.
QString textEndingInBlocks(const QFontMetrics &metrics, const QString &head, int pixels) {
    QString filler;
    while (metrics.horizontalAdvance(head + filler + blocks) < pixels)
        filler += QLatin1Char(filler.size() % 6 == 5 ? ' ' : 'o');
    return head + filler + blocks;
}

// A list document whose texts are written into it as given, character references included. Tests
// put the text under test between two short ones: a list may size every row like its first or its
// last.
std::string listWithRawTexts(const QStringList &texts) {
    std::vector<demo::StoredMessage> messages;
    for (qsizetype i = 0; i < texts.size(); ++i)
        messages.push_back(window_driver::dm(700 + i, "@@" + std::to_string(i) + "@@"));
    std::string body = LocalService::listDocument(messages);
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const std::string mark = "@@" + std::to_string(i) + "@@";
        body.replace(body.find(mark), mark.size(), texts.at(i).toStdString());
    }
    return body;
}

// `text` as a list document holds it: escaped, each line break a character reference.
QString asWritten(const QString &text) {
    return text.toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
}

// Words and blanks, `units` long.
QString words(qsizetype units) {
    QString text;
    for (int i = 0; text.size() < units; ++i)
        text += QStringLiteral("lorem%1 ipsum dolor ").arg(i % 10);
    text.truncate(units);
    return text;
}

// One letter carrying 2,000 combining marks, all of the common ones in turn: many have no glyph
// in the list's font and are drawn side by side, so that this one cluster is wider than a row.
QString letterWithStackedMarks() {
    QString text = QStringLiteral("a");
    for (int i = 0; i < 2000; ++i)
        text += QChar(0x0300 + i % 0x70);
    return text;
}

// One cluster wider than `pixels` as `metrics`' font draws it, and the widest of its code points.
// The letter with its marks is wide only where the marks have no glyph and stand side by side;
// fonts that stack them (Noto, Liberation) draw it as one letter. A run of Hangul leading
// consonants is one cluster too, and each stands beside the one before in every font, or as a box
// in none.
struct WideCluster {
    QString text;
    int widestPiece = 0;
};

WideCluster clusterWiderThan(const QFontMetrics &metrics, int pixels) {
    QString consonants;
    for (int i = 0; i < 2000; ++i)
        consonants += QChar(0x1100 + i % 19);
    for (const QString &text : {letterWithStackedMarks(), consonants}) {
        if (metrics.horizontalAdvance(text) <= pixels)
            continue;
        WideCluster cluster{text, 0};
        for (const QChar piece : text)
            cluster.widestPiece = std::max(cluster.widestPiece, metrics.horizontalAdvance(piece));
        return cluster;
    }
    return {};
}

// The columns of `list`'s viewport where row `row` is painted dark: glyphs are black, the check
// box's border and the focus frame lighter.
QList<int> darkColumns(platform::ListBox &list, int row) {
    const QImage shot = list.viewport()->grab().toImage();
    const QRect rect = list.visualItemRect(list.item(row)) & shot.rect();
    QList<int> columns;
    for (int x = 0; x < shot.width(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (qGray(shot.pixel(x, y)) < 80) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// The first and last pixel lines where `row` is painted dark between columns `from` and `to` of
// the list's viewport, counted from the row's top: where the glyphs of its text stand.
std::pair<int, int> inkLines(platform::ListBox &list, int row, int from, int to) {
    const QImage shot = list.viewport()->grab().toImage();
    const QRect rect = list.visualItemRect(list.item(row)) & shot.rect();
    int first = -1;
    int last = -1;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = from; x < to && x < shot.width(); ++x) {
            if (qGray(shot.pixel(x, y)) < 80) {
                if (first < 0)
                    first = y - rect.top();
                last = y - rect.top();
                break;
            }
        }
    }
    return {first, last};
}

// Every character but blanks and line breaks, which a tool tip may wrap at.
QString withoutBlanks(QString text) {
    text.removeIf([](QChar c) { return c.isSpace(); });
    return text;
}

} // namespace

class TestMessageList : public QObject, private ProgramFixture {
    Q_OBJECT

    Form1 &form1() { return program->form1(); }
    Form2 &form2() { return program->form2().get(); }

    QList<bool> checks() {
        QList<bool> out;
        for (int i = 0; i < form2().DM_List().count(); ++i)
            out << form2().DM_List().Selected(i);
        return out;
    }

    // The list of a sign-in whose page holds `texts`, as written in the document, and with no
    // row current or selected.
    platform::ListBox &listOf(const QStringList &texts) {
        service->scriptNext("GET", "/direct_messages.xml",
                            demo::answer(200, listWithRawTexts(texts)));
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        if (!QTest::qWaitForWindowExposed(&form2()))
            qWarning("the list window was not shown");
        list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                               QItemSelectionModel::NoUpdate);
        list.clearSelection();
        return list;
    }

    // The tool tip shown for row `row` with the pointer over it.
    static QLabel *hover(platform::ListBox &list, int row) {
        const QPoint at(80, list.visualItemRect(list.item(row)).center().y());
        QHelpEvent event(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &event);
        return shownToolTip();
    }

private Q_SLOTS:
    void init() {
        start({dm(301, "First"), dm(302, "Second <b>", "0000000302"), dm(303, "Third")},
              demo::numberedMessages(5, 9000));
    }

    void cleanup() { stop(); }

    void countMessageComesBeforeAnyRow() {
        bool checked = false;
        boxes->onShown([&](const MessageBoxRecorder::Box &box) {
            QCOMPARE(box.text, expected_texts::retrieved(3));
            QCOMPARE(box.style, 64);
            Form2 *loaded = program->form2().loaded();
            QVERIFY(loaded);
            QVERIFY(!loaded->isVisible());
            QCOMPARE(loaded->DM_List().count(), 0);
            QVERIFY(form1().isVisible());
            QCOMPARE(program->module1().DM_IDs[0], 301);
            QCOMPARE(caption(form1(), "login_to_twitter"), QStringLiteral("Authenticate"));
            checked = true;
        });
        signIn(*program);

        QVERIFY(checked);
        QCOMPARE(boxes->boxes().size(), std::size_t(1));
        QVERIFY(form2().isVisible());
        QVERIFY(!form1().isVisible());
        QCOMPARE(form2().windowTitle(), QStringLiteral("Direct Messages - Quillory"));
        QCOMPARE(form2().size(), QSize(586, 330));
        QCOMPARE(form2().DM_List().count(), 3);
        QCOMPARE(form2().DM_List().item(0)->text(), QStringLiteral("First"));
        QCOMPARE(form2().DM_List().item(1)->text(), QStringLiteral("Second <b>"));
        QCOMPARE(form2().DM_List().item(2)->text(), QStringLiteral("Third"));
        QCOMPARE(checks(), QList<bool>({false, false, false}));
        QCOMPARE(program->module1().DM_IDs[1], 302);
        QCOMPARE(program->module1().DM_Count, std::int16_t(3));
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QLineEdit>(form1(), "password")->text().isEmpty());
    }

    void windowLayout() {
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowActive(&form2()));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(&form2().DM_List()));
        QCOMPARE(form2().minimumSize(), form2().maximumSize());
        QVERIFY(form2().Command4().font().bold());
        QVERIFY(!control<QPushButton>(form2(), "Command1")->font().bold());
        QVERIFY(!form2().DM_List().isSortingEnabled());

        QStringList chain;
        QWidget *w = &form2().DM_List();
        for (int i = 0; i < 5; ++i, w = w->nextInFocusChain()) {
            while (!(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            chain << w->objectName();
        }
        QCOMPARE(chain, QStringList({QStringLiteral("DM_List"), QStringLiteral("Command1"),
                                     QStringLiteral("Command3"), QStringLiteral("Command2"),
                                     QStringLiteral("Command4")}));
    }

    // Enter on a focused button presses it (test_keys); off the buttons it closes nothing.
    void enterAndEscapeCloseNothing_data() {
        QTest::addColumn<QString>("focus");
        QTest::addColumn<int>("key");
        QTest::addRow("Enter on DM_List") << QStringLiteral("DM_List") << int(Qt::Key_Return);
        for (const char *name : {"DM_List", "Command1", "Command4"})
            QTest::addRow("Escape on %s", name) << QString::fromLatin1(name) << int(Qt::Key_Escape);
    }

    void enterAndEscapeCloseNothing() {
        QFETCH(QString, focus);
        QFETCH(int, key);
        signIn(*program);
        boxes->clear();
        QWidget *target = form2().findChild<QWidget *>(focus);
        QVERIFY(target);
        target->setFocus();
        QTest::keyClick(target, Qt::Key(key));
        QVERIFY(program->form2().isLoaded());
        QVERIFY(form2().isVisible());
        QVERIFY(boxes->boxes().empty());
        QCOMPARE(form2().DM_List().count(), 3);
    }

    void emptyPageLoadsTheWindowWhenItIsShown_data() {
        QTest::addColumn<bool>("sent");
        QTest::addColumn<QString>("message");
        QTest::newRow("received") << false << expected_texts::retrieved(0, "received");
        QTest::newRow("sent") << true << expected_texts::retrieved(0, "sent");
    }

    void emptyPageLoadsTheWindowWhenItIsShown() {
        QFETCH(bool, sent);
        QFETCH(QString, message);
        service->setReceived({});
        service->setSent({});
        chooseMailbox(*program, sent);
        bool checked = false;
        boxes->onShown([&](const MessageBoxRecorder::Box &) {
            QVERIFY(!form1().isVisible());
            QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
            checked = true;
        });
        signIn(*program);
        QVERIFY(checked);
        QCOMPARE(boxes->texts(), QStringList(message));
        QVERIFY(form2().isVisible());
        QCOMPARE(form2().DM_List().count(), 0);

        // The selection commands have nothing to do on an empty list.
        for (const char *command : {"Command1", "Command2", "Command3"})
            click(form2(), command);
        QCOMPARE(form2().DM_List().count(), 0);
        QCOMPARE(boxes->boxes().size(), std::size_t(1));
    }

    void sentMailboxCount() {
        chooseMailbox(*program, true);
        signIn(*program);
        QCOMPARE(boxes->texts(), QStringList(expected_texts::retrieved(5, "sent")));
        QCOMPARE(form2().DM_List().count(), 5);
    }

    void readingThatStopsKeepsTheCountOfTheDocument() {
        // More than a page: the service itself would never send this many.
        demo::ScriptedResponse oversized;
        oversized.body = LocalService::listDocument(demo::numberedMessages(202));
        service->scriptNext("GET", "/direct_messages.xml", oversized);
        signIn(*program);
        QCOMPARE(boxes->texts(),
                 QStringList({expected_texts::retrieved(202), expected_texts::kParseFailed}));
        QCOMPARE(form2().DM_List().count(), 201);
        QVERIFY(form2().isVisible());
    }

    void selectionCommands_data() {
        QTest::addColumn<QStringList>("commands");
        QTest::addColumn<QList<bool>>("expected");
        QTest::newRow("toggle") << QStringList{QStringLiteral("Command3")}
                                << QList<bool>{false, true, false};
        QTest::newRow("toggle twice")
            << QStringList{QStringLiteral("Command3"), QStringLiteral("Command3")}
            << QList<bool>{true, false, true};
        QTest::newRow("select all")
            << QStringList{QStringLiteral("Command1")} << QList<bool>{true, true, true};
        QTest::newRow("select none")
            << QStringList{QStringLiteral("Command2")} << QList<bool>{false, false, false};
        QTest::newRow("all then none")
            << QStringList{QStringLiteral("Command1"), QStringLiteral("Command2")}
            << QList<bool>{false, false, false};
    }

    void selectionCommands() {
        QFETCH(QStringList, commands);
        QFETCH(QList<bool>, expected);
        signIn(*program);
        form2().DM_List().setSelected(0, true);
        form2().DM_List().setSelected(2, true);
        const std::size_t requestsBefore = service->requests().size();
        for (const QString &command : commands)
            click(form2(), command.toLatin1().constData());
        QCOMPARE(checks(), expected);
        QCOMPARE(service->requests().size(), requestsBefore);
        QCOMPARE(program->module1().DM_IDs[0], 301);
    }

    void spaceTogglesTheCurrentRow() {
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        list.setCurrentRow(1);
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(checks(), QList<bool>({false, true, false}));
    }

    void closeBoxEmptiesTheListAndDeletesNothing() {
        chooseMailbox(*program, false);
        signIn(*program);
        program->module1().DM_IDs[200] = 777;
        program->module1().DM_IDs[199] = 555;
        form2().DM_List().setSelected(0, true);
        const std::size_t requestsBefore = service->requests().size();
        QPointer<Form2> closing = &form2();
        platform::ListBox *list = &closing->DM_List();

        QVERIFY(closing->close());

        QCOMPARE(list->count(), 0);
        QVERIFY(!program->form2().isLoaded());
        for (int i = 0; i <= 199; ++i)
            QCOMPARE(program->module1().DM_IDs[std::size_t(i)], 0);
        QCOMPARE(program->module1().DM_IDs[200], 777);
        QCOMPARE(program->module1().DM_Count, std::int16_t(3));
        QVERIFY(form1().isVisible());
        QVERIFY(control<QLineEdit>(form1(), "username")->text().isEmpty());
        QVERIFY(control<QRadioButton>(form1(), "rcvd")->isChecked());
        QCOMPARE(service->requests().size(), requestsBefore);
        QTRY_VERIFY(closing.isNull());

        // The next sign-in builds a fresh window and runs its load handler again.
        boxes->clear();
        signIn(*program);
        QCOMPARE(boxes->texts(), QStringList(expected_texts::retrieved(3)));
        QCOMPARE(form2().DM_List().count(), 3);
        QCOMPARE(checks(), QList<bool>({false, false, false}));
    }

    void extentIsTheListsSidewaysScrollRange() {
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        const int expected = listExtentPixels(1440.0f / float(form2().logicalDpiX()));
        QCOMPARE(form2().listExtent(), expected);
        QCOMPARE(list.horizontalExtent(), expected);
        QCOMPARE(list.horizontalScrollBar()->maximum(), expected - list.viewport()->width());

        // Set again on every load.
        form2().close();
        signIn(*program);
        QCOMPARE(form2().DM_List().horizontalScrollBar()->maximum(),
                 expected - form2().DM_List().viewport()->width());
    }

    void rowsAreAsWideAsTheExtent_data() {
        QTest::addColumn<int>("extent"); // 0: the one the load handler set
        QTest::addRow("as loaded") << 0;
        QTest::addRow("wider") << 2400;
        QTest::addRow("a little wider than the list") << 600;
        QTest::addRow("narrower than the list") << 100;
    }

    void rowsAreAsWideAsTheExtent() {
        QFETCH(int, extent);
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        if (extent > 0)
            platform::SendMessageA(&list, platform::LB_SETHORIZONTALEXTENT, extent, 0);
        else
            extent = form2().listExtent();
        QCoreApplication::processEvents();

        // A row never ends short of the visible list, and never beyond the scroll width.
        const int visible = list.viewport()->width();
        const int rowWidth = std::max(extent, visible);
        for (int i = 0; i < list.count(); ++i)
            QCOMPARE(list.visualItemRect(list.item(i)).width(), rowWidth);
        QCOMPARE(list.horizontalScrollBar()->maximum(), rowWidth - visible);
        QCOMPARE(list.horizontalScrollBar()->isVisible(), extent > visible);
    }

    // Scrolled fully right, the end of a text 1,000 pixels wide is on the screen where it belongs,
    // and what follows a line break in a text is drawn on the same row, after one mark.
    void endOfALongTextIsPaintedWhenScrolledFullyRight_data() {
        // The start of the text as written in the document, as the list holds it, as it shows.
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("asRead");
        QTest::addColumn<QString>("shown");
        const QString one = QStringLiteral("line one");
        const QString marked = one + QChar(0x21B5);
        QTest::newRow("one line") << QString() << QString() << QString();
        QTest::newRow("after CR LF")
            << one + QStringLiteral("&#13;&#10;") << one + QStringLiteral("\r\n") << marked;
        QTest::newRow("after LF") << one + QStringLiteral("&#10;") << one + QStringLiteral("\n")
                                  << marked;
        QTest::newRow("after CR") << one + QStringLiteral("&#13;") << one + QStringLiteral("\r")
                                  << marked;
        QTest::newRow("after a line separator")
            << one + QChar(QChar::LineSeparator) << one + QChar(QChar::LineSeparator) << marked;
        QTest::newRow("after two breaks") << one + QStringLiteral("&#10;&#10;")
                                          << one + QStringLiteral("\n\n") << marked + QChar(0x21B5);
    }

    void endOfALongTextIsPaintedWhenScrolledFullyRight() {
        QFETCH(QString, raw);
        QFETCH(QString, asRead);
        QFETCH(QString, shown);
        // Measured in the list's own font, once a list exists.
        signIn(*program);
        const QFontMetrics metrics(form2().DM_List().font());
        form2().close();
        const QString tail = textEndingInBlocks(metrics, shown, 1000).mid(shown.size());
        const int shownWidth = metrics.horizontalAdvance(shown + tail);
        service->scriptNext("GET", "/direct_messages.xml",
                            demo::answer(200, listWithRawTexts({QStringLiteral("short"), raw + tail,
                                                                QStringLiteral("last")})));
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));

        platform::ListBox &list = form2().DM_List();
        QCOMPARE(list.item(1)->text(), asRead + tail);
        list.selectionModel()->setCurrentIndex(list.model()->index(0, 0),
                                               QItemSelectionModel::NoUpdate);
        list.clearSelection();
        const int y = list.visualItemRect(list.item(1)).center().y();
        // Glyphs are black; the check box's border and the focus frame are lighter.
        const auto darkColumns = [&] {
            const QImage shot = list.viewport()->grab().toImage();
            QList<int> columns;
            for (int x = 0; x < shot.width(); ++x) {
                if (qGray(shot.pixel(x, y)) < 80)
                    columns << x;
            }
            return columns;
        };

        QScrollBar *bar = list.horizontalScrollBar();
        bar->setValue(0);
        const QList<int> atLeft = darkColumns();
        QVERIFY2(!atLeft.isEmpty(), "nothing painted on the row");
        bar->setValue(bar->maximum());
        QCOMPARE(bar->value(), form2().listExtent() - list.viewport()->width());
        const QList<int> atRight = darkColumns();
        QVERIFY2(!atRight.isEmpty(), "nothing painted on the row scrolled fully right");

        const int start = atLeft.first();
        const int end = atRight.last() + bar->value();
        QVERIFY2(std::abs(end + 1 - start - shownWidth) <= 3,
                 qPrintable(QStringLiteral("painted from %1 to %2, a %3-pixel text")
                                .arg(start)
                                .arg(end)
                                .arg(shownWidth)));
        // The text ends in solid blocks, all on the screen (their first column may be light).
        const int solid = metrics.horizontalAdvance(blocks) - 2;
        QVERIFY(atRight.last() < list.viewport()->width() - 1);
        QVERIFY(atRight.size() >= solid);
        QCOMPARE(atRight.at(atRight.size() - solid), atRight.last() - solid + 1);
    }

    // A text of several lines still takes one line of the list, wherever it is.
    // A row's check box is drawn once for each look and then copied: every row looks exactly as
    // the style itself draws it, checked or not, done, failed, current, with the focus.
    void checkBoxesLookAsTheStyleDrawsThem() {
        platform::ListBox &list = listOf({QStringLiteral("one"), QStringLiteral("two"),
                                          QStringLiteral("three"), QStringLiteral("four")});
        list.setSelected(1, true);
        list.setSelected(2, true);
        list.setSelected(3, true);
        // A row done is dimmed, in colours of its own; a row that failed carries a mark.
        list.markRowDone(1);
        list.markRowFailed(3);
        list.setCurrentRow(2);
        list.setFocus();
        const auto rows = [&list] {
            QList<QImage> images;
            for (int row = 0; row < list.count(); ++row)
                images << list.viewport()->grab(list.visualItemRect(list.item(row))).toImage();
            return images;
        };
        const QList<QImage> cached = rows();

        std::unique_ptr<QStyle> plain(QStyleFactory::create(QApplication::style()->name()));
        QVERIFY(plain);
        list.setStyle(plain.get());
        const QList<QImage> drawn = rows();
        list.setStyle(nullptr);

        QCOMPARE(cached.size(), drawn.size());
        for (int row = 0; row < cached.size(); ++row)
            QVERIFY2(cached.at(row) == drawn.at(row), qPrintable(QString::number(row)));
    }

    // The list window's painting is warmed once after the first frame, on a stand-in nobody
    // sees: nothing is shown, nothing stays, and the list window that comes later is untouched.
    void warmingUpTheListWindowShowsAndKeepsNothing() {
        struct Shown : QObject {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override {
                if (event->type() == QEvent::Show || event->type() == QEvent::WinIdChange)
                    ++count;
                return false;
            }
        } shown;
        const QWidgetList before = QApplication::topLevelWidgets();
        qApp->installEventFilter(&shown);
        warmListWindowPainting();
        qApp->removeEventFilter(&shown);
        QCOMPARE(shown.count, 0);
        QCOMPARE(QApplication::topLevelWidgets(), before);

        platform::ListBox &list = listOf({QStringLiteral("one"), QStringLiteral("two")});
        QCOMPARE(list.count(), 2);
        QCOMPARE(list.item(0)->text(), QStringLiteral("one"));
        QCOMPARE(checks(), QList<bool>({false, false}));
    }

    void rowsStayOneLineHigh() {
        service->scriptNext(
            "GET", "/direct_messages.xml",
            demo::answer(
                200, listWithRawTexts({QStringLiteral("one&#13;&#10;two"), QStringLiteral("short"),
                                       QStringLiteral("three&#10;four&#10;five")})));
        signIn(*program);
        platform::ListBox &list = form2().DM_List();
        const int lineSpacing = QFontMetrics(list.font()).lineSpacing();
        for (int i = 0; i < list.count(); ++i)
            QVERIFY2(list.visualItemRect(list.item(i)).height() < 2 * lineSpacing,
                     qPrintable(QString::number(i)));
        QCOMPARE(list.item(2)->text(), QStringLiteral("three\nfour\nfive"));
    }

    // Glyphs from a font with a taller line (colour emoji) neither make a row taller nor move its
    // text off the check box's line: the letters stand where they stand in a row without them.
    void rowsWithEmojiKeepTheirHeightAndLine() {
        platform::ListBox &plain = listOf({QStringLiteral("vivid"), QStringLiteral("vivid")});
        const int plainHeight = plain.visualItemRect(plain.item(0)).height();
        form2().close();
        QTRY_VERIFY(!program->form2().isLoaded());

        platform::ListBox &list =
            listOf({QStringLiteral("vivid \U0001F4DA \U0001F56F"), QStringLiteral("vivid"),
                    QStringLiteral("\U0001F56F vivid")});
        for (int row = 0; row < list.count(); ++row)
            QCOMPARE(list.visualItemRect(list.item(row)).height(), plainHeight);
        // The word's columns, right of the check box, in the font the rows are drawn with.
        const QList<int> dark = darkColumns(list, 1);
        QVERIFY(!dark.isEmpty());
        const int wordWidth = QFontMetrics(list.font()).horizontalAdvance(QStringLiteral("vivid"));
        const int wordEnd = dark.last() + 1;
        const std::pair<int, int> alone = inkLines(list, 1, wordEnd - wordWidth, wordEnd);
        QVERIFY(alone.first >= 0);
        QCOMPARE(inkLines(list, 0, wordEnd - wordWidth, wordEnd), alone);
        // Where the word follows an emoji, the row's own text still stands on the same line.
        QCOMPARE(inkLines(list, 2, wordEnd, list.viewport()->width()).second, alone.second);
    }

    // The tip of a row shows its whole text, wrapped, exactly as sent; the row keeps the text.
    void toolTipShowsTheWholeText_data() {
        QTest::addColumn<QString>("raw");    // as written in the document
        QTest::addColumn<QString>("stored"); // as the list holds it
        QTest::addColumn<int>("minLines");
        QTest::addColumn<int>("maxLines");
        QString words;
        for (int i = 0; words.size() < 900; ++i)
            words += QStringLiteral("word%1 ").arg(i);
        const QString tail = QStringLiteral("the very end");
        QTest::newRow("long, several lines")
            << QStringLiteral("Dear Bob,&#13;&#10;") + words +
                   QStringLiteral("&#13;&#10;&#13;&#10;") + tail
            << QStringLiteral("Dear Bob,\r\n") + words + QStringLiteral("\r\n\r\n") + tail << 8
            << 40;
        QTest::newRow("markup and blanks")
            << QStringLiteral("&lt;b&gt;not bold&lt;/b&gt; &amp;   three blanks&#10;2 &lt; 3")
            << QStringLiteral("<b>not bold</b> &   three blanks\n2 < 3") << 2 << 2;
        QTest::newRow("CR LF pairs") << QStringLiteral("one&#13;&#10;two&#13;&#10;three")
                                     << QStringLiteral("one\r\ntwo\r\nthree") << 3 << 3;
        QTest::newRow("lone CR and a paragraph separator")
            << QStringLiteral("one&#13;two\u2029three") << QStringLiteral("one\rtwo\u2029three")
            << 3 << 3;
    }

    void toolTipShowsTheWholeText() {
        QFETCH(QString, raw);
        QFETCH(QString, stored);
        QFETCH(int, minLines);
        QFETCH(int, maxLines);
        service->scriptNext("GET", "/direct_messages.xml",
                            demo::answer(200, listWithRawTexts({QStringLiteral("short"), raw,
                                                                QStringLiteral("last")})));
        signIn(*program);
        QVERIFY(QTest::qWaitForWindowExposed(&form2()));
        platform::ListBox &list = form2().DM_List();
        QCOMPARE(list.item(1)->text(), stored);

        const QRect row = list.visualItemRect(list.item(1));
        const QPoint at(80, row.center().y());
        QHelpEvent hover(QEvent::ToolTip, at, list.viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(list.viewport(), &hover);
        QLabel *tip = shownToolTip();
        QVERIFY(tip);

        // Each line break, a CR LF pair being one, starts a new line of the tip; a line that is
        // too long wraps into several, leaving out only blanks at the wraps.
        QTextDocument shown;
        shown.setHtml(tip->text());
        QString expected = stored;
        expected.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'))
            .replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
        const QStringList tipLines = shown.toPlainText().split(QLatin1Char('\n'));
        // Who and when come first, on a line of their own.
        QCOMPARE(tipLines.value(0), expected_texts::rowSummary(QStringLiteral("alice")));
        qsizetype next = 1;
        for (const QString &line : expected.split(QLatin1Char('\n'))) {
            QVERIFY(next < tipLines.size());
            QString joined = tipLines.at(next++);
            if (joined == line)
                continue;
            while (withoutBlanks(joined).size() < withoutBlanks(line).size() &&
                   next < tipLines.size())
                joined += tipLines.at(next++);
            QCOMPARE(withoutBlanks(joined), withoutBlanks(line));
        }
        QCOMPARE(next, tipLines.size());
        // Wrapped to a readable width, whole, and on the screen.
        const QFontMetrics metrics(tip->font());
        QVERIFY(tip->wordWrap());
        QVERIFY2(tip->width() <= 100 * metrics.horizontalAdvance(QLatin1Char('x')),
                 qPrintable(QString::number(tip->width())));
        // Lines the sender ended stay whole when they fit, below the line of who and when.
        const int lines =
            (tip->contentsRect().height() - 2 * tip->margin()) / metrics.lineSpacing() - 1;
        QVERIFY2(lines >= minLines && lines <= maxLines, qPrintable(QString::number(lines)));
        QVERIFY(tip->heightForWidth(tip->width()) <= tip->height());
        QVERIFY(list.screen()->geometry().contains(tip->frameGeometry()));

        // Over the other row the tip follows it.
        const QPoint other(80, list.visualItemRect(list.item(0)).center().y());
        QHelpEvent hoverOther(QEvent::ToolTip, other, list.viewport()->mapToGlobal(other));
        QCoreApplication::sendEvent(list.viewport(), &hoverOther);
        QTRY_COMPARE(QToolTip::text().contains(QStringLiteral("short")), true);
        QToolTip::hideText();
    }

    // However long or tall a text, its row's tip fits the screen and is on it, showing as much as
    // the screen holds, cut with "…"; a screen reader still reads the whole text from the row.
    void toolTipOfAnyTextFitsTheScreen_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cut");
        QString lines;
        for (int i = 0; i < 10000; ++i)
            lines += QStringLiteral("line %1\n").arg(i);
        QTest::newRow("10,000 lines") << lines << true;
        QTest::newRow("a 150,000-character word") << QString(150000, QLatin1Char('w')) << true;
        QString longLines;
        for (int i = 0; i < 700; ++i)
            longLines += QString(200, QLatin1Char(char('a' + i % 26))) + QLatin1Char('\n');
        QTest::newRow("700 lines of 200 characters") << longLines << true;
        QTest::newRow("150 KB of words") << words(150000) << true;
        QTest::newRow("a cluster wider than the screen") << letterWithStackedMarks() << false;
    }

    void toolTipOfAnyTextFitsTheScreen() {
        QFETCH(QString, text);
        QFETCH(bool, cut);
        platform::ListBox &list =
            listOf({QStringLiteral("short"), asWritten(text), QStringLiteral("last")});
        QCOMPARE(list.item(1)->text(), text);

        QLabel *tip = hover(list, 1);
        QVERIFY2(tip, "no tool tip");
        const QRect screen = list.screen()->geometry();
        const QRect placed = tip->frameGeometry();
        QVERIFY2(screen.contains(placed), qPrintable(QStringLiteral("a %1x%2 tip at %3,%4")
                                                         .arg(placed.width())
                                                         .arg(placed.height())
                                                         .arg(placed.x())
                                                         .arg(placed.y())));
        QVERIFY(tip->heightForWidth(tip->width()) <= tip->height());

        QTextDocument shown;
        shown.setHtml(tip->text());
        QString plain = shown.toPlainText();
        const QString about =
            expected_texts::rowSummary(QStringLiteral("alice")) + QLatin1Char('\n');
        QVERIFY(plain.startsWith(about));
        plain.remove(0, about.size());
        QCOMPARE(plain.endsWith(QChar(0x2026)), cut);
        if (cut) {
            plain.chop(1);
            QVERIFY2(tip->height() > screen.height() * 3 / 4,
                     qPrintable(QString::number(tip->height())));
        }
        QVERIFY(withoutBlanks(text).startsWith(withoutBlanks(plain)));
        if (!cut)
            QCOMPARE(withoutBlanks(plain), withoutBlanks(text));

        QAccessibleInterface *rows = QAccessible::queryAccessibleInterface(&list);
        QVERIFY(rows && rows->child(1));
        QVERIFY(rows->child(1)->text(QAccessible::Name) == text);
        QToolTip::hideText();
    }

    // Cutting a long text before it is laid out changes nothing on the screen: a row of 150 KB
    // paints exactly as a row of its first characters that are a little wider than the row, and
    // ends at the extent with "…".
    void rowOf150KbPaintsAsItsStart() {
        const QString text = words(150000);
        signIn(*program);
        const QFontMetrics metrics(form2().DM_List().font());
        const int extent = form2().listExtent();
        form2().close();
        qsizetype length = 1;
        while (metrics.horizontalAdvance(text.left(length)) < extent + 30)
            ++length;
        platform::ListBox &list = listOf({QStringLiteral("short"), text, text.left(length)});
        QCOMPARE(list.item(1)->text().size(), qsizetype(150000));

        const auto rowImage = [&](int row) {
            return list.viewport()->grab().toImage().copy(list.visualItemRect(list.item(row)));
        };
        QScrollBar *bar = list.horizontalScrollBar();
        for (const int value : {0, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            QVERIFY2(rowImage(1) == rowImage(2), qPrintable(QString::number(value)));
        }
        // Fully right, the ellipsis ends the row within a letter or two of the extent.
        const QList<int> atRight = darkColumns(list, 1);
        QVERIFY(!atRight.isEmpty());
        const int end = atRight.last() + bar->value();
        QVERIFY2(end < extent && end > extent - 3 * metrics.maxWidth(),
                 qPrintable(QStringLiteral("ends at %1 of %2").arg(end).arg(extent)));
    }

    // A text far longer in units than a row can show, though narrow (invisible characters after
    // one letter), is cut where the row would hold two units a pixel: the row ends in "…" there,
    // so that it does not look like a row holding the letter alone.
    void narrowOverlongRowEndsInAnEllipsis() {
        const QString invisible(5000, QChar(0x200B));
        platform::ListBox &list =
            listOf({QStringLiteral("short"), QStringLiteral("x") + invisible, QStringLiteral("x")});
        QCOMPARE(list.item(1)->text().size(), qsizetype(5001));
        const auto rowImage = [&](int row) {
            return list.viewport()->grab().toImage().copy(list.visualItemRect(list.item(row)));
        };
        QVERIFY(rowImage(1) != rowImage(2));
    }

    // A letter with 2,000 marks is one cluster, wider than the row: it shows cut between its code
    // points as far as the extent goes, not as a lone "…".
    void clusterWiderThanTheRowShowsAsFarAsTheExtent() {
        signIn(*program);
        const QFontMetrics metrics(form2().DM_List().font());
        const int extent = form2().listExtent();
        form2().close();
        const WideCluster cluster = clusterWiderThan(metrics, extent);
        QVERIFY2(!cluster.text.isEmpty(), "no cluster is wider than the row in the list's font");

        platform::ListBox &list =
            listOf({QStringLiteral("short"), asWritten(cluster.text), QStringLiteral("last")});
        QCOMPARE(list.item(1)->text(), cluster.text);
        QScrollBar *bar = list.horizontalScrollBar();
        bar->setValue(0);
        const QList<int> atLeft = darkColumns(list, 1);
        QVERIFY(!atLeft.isEmpty());
        // Painted across the visible row, not only where its text starts.
        QVERIFY2(atLeft.last() > list.viewport()->width() - 2 * cluster.widestPiece,
                 qPrintable(QString::number(atLeft.last())));
        bar->setValue(bar->maximum());
        const QList<int> atRight = darkColumns(list, 1);
        QVERIFY2(!atRight.isEmpty(), "nothing painted at the end of the row");
        const int end = atRight.last() + bar->value();
        QVERIFY2(end < extent && end > extent - 3 * cluster.widestPiece,
                 qPrintable(QStringLiteral("ends at %1 of %2").arg(end).arg(extent)));
    }

    void extentAtCommonDensities_data() {
        QTest::addColumn<float>("twipsPerPixel");
        QTest::addColumn<int>("pixels");
        QTest::newRow("96 dpi") << 15.0f << 1200;
        QTest::newRow("120 dpi") << 12.0f << 1500;
        QTest::newRow("144 dpi") << 10.0f << 1800;
        QTest::newRow("192 dpi") << 7.5f << 2400;
        QTest::newRow("half down to even") << 32.0f << 562;
        QTest::newRow("half up to even") << 96.0f << 188;
    }

    void extentAtCommonDensities() {
        QFETCH(float, twipsPerPixel);
        QFETCH(int, pixels);
        QCOMPARE(listExtentPixels(twipsPerPixel), pixels);
    }
};

QTEST_MAIN(TestMessageList)
#include "test_message_list.moc"
