#include "MessageBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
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
};

QTEST_MAIN(TestMessageBox)
#include "test_message_box.moc"
