// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/widgets/MessageBox.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// A full block paints a solid rectangle from its descent to its ascent: no other glyph does.
constexpr char16_t fullBlock = u'\u2588';

// Whether `image` holds a dark rectangle `size` large.
bool holdsSolidBlock(const QImage &image, QSize size) {
    QList<QList<int>> runs(image.height()); // for each line, the dark run ending at each column
    for (int y = 0; y < image.height(); ++y) {
        runs[y].resize(image.width());
        for (int x = 0; x < image.width(); ++x) {
            const bool dark = qGray(image.pixel(x, y)) < 80;
            runs[y][x] = dark ? (x > 0 ? runs[y][x - 1] : 0) + 1 : 0;
        }
    }
    for (int x = 0; x < image.width(); ++x) {
        int tall = 0;
        for (int y = 0; y < image.height(); ++y) {
            tall = runs[y][x] >= size.width() ? tall + 1 : 0;
            if (tall >= size.height())
                return true;
        }
    }
    return false;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Quillory")); }

    void boxForEachStyle_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<bool>("yesNo");
        QTest::newRow("critical") << 16 << int(QMessageBox::Critical) << false;
        QTest::newRow("exclamation") << 48 << int(QMessageBox::Warning) << false;
        QTest::newRow("information") << 64 << int(QMessageBox::Information) << false;
        QTest::newRow("question") << 36 << int(QMessageBox::Question) << true;
    }

    void boxForEachStyle() {
        QFETCH(int, style);
        QFETCH(int, icon);
        QFETCH(bool, yesNo);
        const std::unique_ptr<QMessageBox> box =
            platform::makeMessageBox(QStringLiteral("x"), style);
        QCOMPARE(box->windowTitle(), QStringLiteral("Quillory"));
        QCOMPARE(int(box->icon()), icon);
        QCOMPARE(box->windowModality(), Qt::ApplicationModal);
        if (yesNo) {
            QCOMPARE(box->standardButtons(), QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(static_cast<QAbstractButton *>(box->defaultButton()),
                     box->button(QMessageBox::Yes));
            QCOMPARE(box->escapeButton(),
                     static_cast<QAbstractButton *>(box->button(QMessageBox::No)));
        } else {
            QCOMPARE(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
        }
    }

    // Enter on the focused button answers with that button, the default one or not: a keyboard
    // user who tabs to No and presses Enter gets No.
    void enterAnswersWithTheFocusedButton_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("answer");
        for (const int key : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            const char *name = key == Qt::Key_Return ? "Return" : "keypad Enter";
            for (const int style : {16, 48, 64})
                QTest::addRow("OK of %d, %s", style, name)
                    << style << int(QMessageBox::Ok) << key << int(platform::vbOK);
            QTest::addRow("Yes, %s", name)
                << 36 << int(QMessageBox::Yes) << key << int(platform::vbYes);
            QTest::addRow("No, %s", name)
                << 36 << int(QMessageBox::No) << key << int(platform::vbNo);
        }
    }

    void enterAnswersWithTheFocusedButton() {
        QFETCH(int, style);
        QFETCH(int, button);
        QFETCH(int, key);
        QFETCH(int, answer);
        bool answeredByEnter = false;
        QTimer::singleShot(0, this, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAbstractButton *focused = box->button(QMessageBox::StandardButton(button));
            focused->setFocus();
            QTest::keyClick(focused, Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
            answeredByEnter = !box->isVisible();
            // Unanswered by Enter, the box would stay: Escape ends the test instead of a hang.
            if (!answeredByEnter)
                QTest::keyClick(box, Qt::Key_Escape);
        });
        const int given = platform::MsgBox(QStringLiteral("x"), style);
        QVERIFY(answeredByEnter);
        QCOMPARE(given, answer);
    }

    // An error text comes from the service: markup in it must show as typed, line breaks kept.
    void serviceTextIsNeverMarkup() {
        const QString text =
            QStringLiteral("Error occured: see <a href=\"https://example.org\">status</a>\r\nNext");
        const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(text, 16);
        QCOMPARE(box->textFormat(), Qt::PlainText);
        QCOMPARE(box->text(), text);
    }

    // A service text can be any shape: shown whole, the box still fits the screen with its
    // button on it.
    void boxWithItsButtonFitsTheScreen_data() {
        QTest::addColumn<QString>("text");
        QString lines;
        for (int i = 0; lines.size() < 1000; ++i)
            lines += QStringLiteral("line %1\r\n").arg(i);
        QTest::newRow("a thousand characters of short lines") << lines;
        QTest::newRow("a thousand characters without a blank") << QString(1000, QLatin1Char('w'));
        QTest::newRow("a thousand words") << QStringLiteral("word ").repeated(1000);
        QTest::newRow("a thousand line breaks") << QStringLiteral("\n").repeated(1000);
        // Many of these marks have no glyph in the font and are drawn side by side: one
        // character far wider than the box.
        QString marks = QStringLiteral("a");
        for (int i = 0; i < 1000; ++i)
            marks += QChar(0x0300 + i % 0x70);
        QTest::newRow("one letter with a thousand marks") << marks;
    }

    void boxWithItsButtonFitsTheScreen() {
        QFETCH(QString, text);
        const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(text, 16);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));

        QCOMPARE(box->text(), text);
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY2(box->height() <= screen.height() && box->width() <= screen.width(),
                 qPrintable(QStringLiteral("%1x%2").arg(box->width()).arg(box->height())));
        QAbstractButton *ok = box->button(QMessageBox::Ok);
        box->move(screen.topLeft());
        QVERIFY(screen.contains(QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size())));
    }

    // A text without a blank, wider than any box, wraps inside itself: its last character is
    // painted inside the box (scrolled to, when the text is taller than the box lets it be).
    void unbrokenTextShowsToItsLastCharacter_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("a thousand letters") << QString(999, QLatin1Char('a')) + QChar(fullBlock);
        QTest::newRow("a thousand wide letters after a line")
            << QStringLiteral("Error occured: ") + QString(999, QLatin1Char('W')) +
                   QChar(fullBlock);
        QString marks = QStringLiteral("a");
        for (int i = 0; i < 998; ++i)
            marks += QChar(0x0300 + i % 0x70);
        QTest::newRow("a letter with marks wider than the box") << marks + QChar(fullBlock);
        QTest::newRow("an address") << QStringLiteral("https://example.org/") +
                                           QStringLiteral("a1b2c3d4").repeated(60) +
                                           QChar(fullBlock);
    }

    void unbrokenTextShowsToItsLastCharacter() {
        QFETCH(QString, text);
        const std::unique_ptr<QMessageBox> box = platform::makeMessageBox(text, 16);
        box->show();
        QVERIFY(QTest::qWaitForWindowExposed(box.get()));
        const QRect screen = box->screen()->availableGeometry();
        QVERIFY(box->width() <= screen.width() && box->height() <= screen.height());
        if (auto *area = box->findChild<QScrollArea *>(QStringLiteral("qt_msgbox_scrollarea")))
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());

        const QFontMetrics metrics(box->font());
        const QSize block(metrics.horizontalAdvance(QChar(fullBlock)) - 2,
                          (metrics.ascent() + metrics.descent()) / 2);
        QVERIFY2(holdsSolidBlock(box->grab().toImage(), block), "the last character is not shown");

        // The box still holds the text as given, and a screen reader reads it so from whichever
        // label shows it. Nothing in that label is wider than the label.
        QCOMPARE(box->text(), text);
        bool readOut = false;
        const auto labels = box->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (!label->isVisible() || label->text().isEmpty())
                continue;
            QVERIFY2(label->minimumSizeHint().width() <= label->width(),
                     qPrintable(QStringLiteral("%1 in %2")
                                    .arg(label->minimumSizeHint().width())
                                    .arg(label->width())));
            QAccessibleInterface *shown = QAccessible::queryAccessibleInterface(label);
            QVERIFY(shown);
            readOut = readOut || shown->text(QAccessible::Name) == text;
        }
        QVERIFY(readOut);
    }
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
