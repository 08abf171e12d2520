#include "platform/MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <memory>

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
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
