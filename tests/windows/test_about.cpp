// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "about/ClickableLabel.h"
#include "config/BuildConfig.h"
#include "tests/support/BrowserStandIn.h"
#include "tests/support/MessageBoxRecorder.h"
#include "tests/support/WindowDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

#include <memory>

using namespace window_driver;
using testing_support::BrowserStandIn;
using testing_support::MessageBoxRecorder;

namespace {

const QUrl makerHomePage(QString::fromUtf8(QUILLORY_MAKER_HOME_PAGE));
const QUrl authorPage(QString::fromUtf8(QUILLORY_AUTHOR_PAGE));

void runDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

class TestAbout : public QObject {
    Q_OBJECT

    std::unique_ptr<MessageBoxRecorder> boxes;
    std::unique_ptr<BrowserStandIn> browser;
    std::unique_ptr<Program> program;

    Form1 &form1() { return program->form1(); }

    Form3 *openAbout() {
        click(form1(), "about");
        Form3 *about = program->form3().loaded();
        if (about && about->isVisible())
            about->activateWindow();
        return about;
    }

    void expectAboutStillOpen(Form3 *about) {
        QVERIFY(about);
        QCOMPARE(program->form3().loaded(), about);
        QVERIFY(about->isVisible());
        QVERIFY(!about->isUnloading());
        QVERIFY(!form1().isVisible());
        QVERIFY(boxes->boxes().empty());
    }

    static void expectLayoutTexts(Form3 &about) {
        QCOMPARE(about.windowTitle(), QStringLiteral("Quillory"));
        const std::pair<const char *, QString> captions[] = {
            {"Label1", QStringLiteral("Quillory")},
            {"Label4", QStringLiteral("By")},
            {"Label6", QStringLiteral("Doravel")},
            {"Label5", QStringLiteral("for")},
            {"Label3", QStringLiteral("Veltrane @ corbisk")},
            {"Label7", QStringLiteral("DISCLAIMER:")},
        };
        for (const auto &[name, caption] : captions)
            QCOMPARE(control<QLabel>(about, name)->text(), caption);
        QVERIFY(!control<QLabel>(about, "Label2")->text().isEmpty());
        QCOMPARE(control<QPushButton>(about, "Command1")->text(), QStringLiteral("OK"));
        QCOMPARE(control<QPlainTextEdit>(about, "Text1")->toPlainText(), disclaimerAsShown());
    }

    // A plain-text box keeps paragraphs, not the CR LF that separated them.
    static QString disclaimerAsShown() {
        return Form3::disclaimer().replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    }

private Q_SLOTS:
    void init() {
        boxes = std::make_unique<MessageBoxRecorder>();
        browser = std::make_unique<BrowserStandIn>();
        QDesktopServices::setUrlHandler(QStringLiteral("https"), browser.get(), "open");
        QDesktopServices::setUrlHandler(QStringLiteral("http"), browser.get(), "open");
        program = std::make_unique<Program>(QStringLiteral("http://127.0.0.1:1"));
        program->start();
    }

    void cleanup() {
        program.reset();
        runDeferredDeletes();
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        browser.reset();
        boxes.reset();
    }

    void aboutReplacesTheLoginWindow() {
        Form3 *about = openAbout();
        expectAboutStillOpen(about);
        expectLayoutTexts(*about);

        QCOMPARE(about->size(), QSize(263, 329));
        QCOMPARE(about->minimumSize(), about->maximumSize());
        QVERIFY(!(about->windowFlags() & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(about->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(about->windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(!about->windowIcon().isNull());
        const QPoint screenCentre = about->screen()->availableGeometry().center();
        QVERIFY((about->geometry().center() - screenCentre).manhattanLength() <= 2);
        QCOMPARE(about->focusWidget(), control<QWidget>(*about, "Picture1"));
    }

    // The window and every control in it, the disclaimer's box included, ask for the classic face.
    void everyControlAsksForTheClassicFont() {
        Form3 *about = openAbout();
        QVERIFY(about);
        QCOMPARE(about->font().family(), QStringLiteral("MS Sans Serif"));
        const auto widgets = about->findChildren<QWidget *>();
        for (QWidget *widget : widgets)
            QVERIFY2(widget->font().family() == QStringLiteral("MS Sans Serif"),
                     qPrintable(widget->objectName()));
        QVERIFY(!control<QWidget>(*about, "Text1")->font().bold());
    }

    void closingBringsTheLoginWindowBackAsItWas_data() {
        QTest::addColumn<bool>("byCloseBox");
        QTest::addColumn<bool>("sent");
        QTest::newRow("OK, received") << false << false;
        QTest::newRow("OK, sent") << false << true;
        QTest::newRow("close box, received") << true << false;
        QTest::newRow("close box, sent") << true << true;
    }

    void closingBringsTheLoginWindowBackAsItWas() {
        QFETCH(bool, byCloseBox);
        QFETCH(bool, sent);
        type(form1(), "username", QStringLiteral("alice"));
        type(form1(), "password", QStringLiteral("wonderland"));
        chooseMailbox(*program, sent);
        const QRect placeBefore = form1().geometry();

        QPointer<Form3> about = openAbout();
        expectAboutStillOpen(about);
        QSignalSpy unloaded(about.data(), &platform::Form::unloaded);
        if (byCloseBox)
            pressCloseBox(*about);
        else
            click(*about, "Command1");

        QCOMPARE(unloaded.count(), 1);
        QVERIFY(form1().isVisible());
        QVERIFY(!about->isVisible());
        runDeferredDeletes();
        QVERIFY(about.isNull());
        QVERIFY(!program->form3().isLoaded());

        QCOMPARE(control<QLineEdit>(form1(), "username")->text(), QStringLiteral("alice"));
        QCOMPARE(control<QLineEdit>(form1(), "password")->text(), QStringLiteral("wonderland"));
        QVERIFY(control<QRadioButton>(form1(), sent ? "sent" : "rcvd")->isChecked());
        QCOMPARE(form1().geometry(), placeBefore);
        QVERIFY(boxes->boxes().empty());
        QVERIFY(browser->opened.isEmpty());
    }

    void eachAboutIsBuiltAfresh() {
        QPointer<Form3> first = openAbout();
        QVERIFY(first);
        // Leave marks a reused window would still carry.
        auto *text = control<QPlainTextEdit>(*first, "Text1");
        text->selectAll();
        text->verticalScrollBar()->setValue(text->verticalScrollBar()->maximum());
        control<QLabel>(*first, "Label6")->setText(QStringLiteral("changed"));
        control<QPushButton>(*first, "Command1")->setFocus();
        click(*first, "Command1");
        runDeferredDeletes();
        QVERIFY(first.isNull());

        Form3 *second = openAbout();
        expectAboutStillOpen(second);
        expectLayoutTexts(*second);
        text = control<QPlainTextEdit>(*second, "Text1");
        QVERIFY(!text->textCursor().hasSelection());
        QCOMPARE(text->verticalScrollBar()->value(), 0);
        QCOMPARE(second->focusWidget(), control<QWidget>(*second, "Picture1"));

        pressCloseBox(*second);
        runDeferredDeletes();
        QVERIFY(!program->form3().isLoaded());
        QVERIFY(form1().isVisible());
    }

    void clickOpensTheControlsAddress_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QUrl>("address");
        QTest::newRow("brand link") << QStringLiteral("Label3") << makerHomePage;
        QTest::newRow("logo") << QStringLiteral("Picture1") << makerHomePage;
        QTest::newRow("author link") << QStringLiteral("Label6") << authorPage;
        QTest::newRow("program name") << QStringLiteral("Label1") << QUrl();
        QTest::newRow("copyright line") << QStringLiteral("Label2") << QUrl();
        QTest::newRow("by") << QStringLiteral("Label4") << QUrl();
        QTest::newRow("for") << QStringLiteral("Label5") << QUrl();
        QTest::newRow("disclaimer heading") << QStringLiteral("Label7") << QUrl();
    }

    void clickOpensTheControlsAddress() {
        QFETCH(QString, name);
        QFETCH(QUrl, address);
        Form3 *about = openAbout();
        QVERIFY(about);
        auto *target = about->findChild<QLabel *>(name);
        QVERIFY(target);

        QTest::mouseClick(target, Qt::LeftButton);
        QTest::mouseClick(target, Qt::LeftButton);

        const QList<QUrl> expected =
            address.isEmpty() ? QList<QUrl>{} : QList<QUrl>{address, address};
        QCOMPARE(browser->opened, expected);
        QCOMPARE(target->cursor().shape(),
                 address.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        expectAboutStillOpen(about);
    }

    void onlyAFullLeftClickOpensALink_data() {
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<QPoint>("releaseAt");
        QTest::addColumn<int>("opened");
        QTest::newRow("left click") << Qt::LeftButton << QPoint(2, 2) << 1;
        QTest::newRow("right click") << Qt::RightButton << QPoint(2, 2) << 0;
        QTest::newRow("dragged off before release") << Qt::LeftButton << QPoint(-4, 30) << 0;
    }

    void onlyAFullLeftClickOpensALink() {
        QFETCH(Qt::MouseButton, button);
        QFETCH(QPoint, releaseAt);
        QFETCH(int, opened);
        Form3 *about = openAbout();
        QVERIFY(about);
        auto *link = control<QLabel>(*about, "Label3");

        QTest::mousePress(link, button, {}, QPoint(2, 2));
        QTest::mouseRelease(link, button, {}, releaseAt);

        QCOMPARE(browser->opened.count(), opened);
        expectAboutStillOpen(about);
    }

    void linkThatNoBrowserOpensIsNotReported() {
        if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
            QSKIP("only the offscreen platform is sure to have no browser");
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        Form3 *about = openAbout();

        QTest::mouseClick(control<QLabel>(*about, "Label6"), Qt::LeftButton);

        expectAboutStillOpen(about);
    }

    void linksAreBlueAndUnderlined() {
        Form3 *about = openAbout();
        QVERIFY(about);
        const QColor darkBlue(0, 0, 192);
        const auto labels = about->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            if (label->text().isEmpty())
                continue;
            const bool link = qobject_cast<ClickableLabel *>(label) != nullptr;
            QVERIFY2(label->font().underline() == link, qPrintable(label->objectName()));
            QVERIFY2((label->palette().color(QPalette::WindowText) == darkBlue) == link,
                     qPrintable(label->objectName()));
        }
    }

    void labelsShowTheirWholeCaption() {
        Form3 *about = openAbout();
        QVERIFY(about);
        const auto labels = about->findChildren<QLabel *>();
        for (QLabel *label : labels) {
            QVERIFY2(about->rect().contains(label->geometry()), qPrintable(label->objectName()));
            if (!label->text().isEmpty())
                QVERIFY2(label->width() >= label->fontMetrics().horizontalAdvance(label->text()),
                         qPrintable(label->objectName()));
        }
        // The third line reads "By", the author, "for", the brand, left to right, apart.
        const char *line[] = {"Label4", "Label6", "Label5", "Label3"};
        for (int i = 1; i < 4; ++i)
            QVERIFY2(control<QLabel>(*about, line[i - 1])->geometry().right() <
                         control<QLabel>(*about, line[i])->geometry().left(),
                     line[i]);
    }

    void logoBoxFitsTheLogoAndItsBorder() {
        Form3 *about = openAbout();
        QVERIFY(about);
        auto *picture = control<QLabel>(*about, "Picture1");
        const QPixmap logo = picture->pixmap();
        QCOMPARE(logo.size(), QSize(243, 74));
        QCOMPARE(picture->frameShape(), QFrame::Panel);
        QCOMPARE(picture->frameShadow(), QFrame::Sunken);
        QCOMPARE(picture->frameWidth(), 2);
        QCOMPARE(picture->size(), QSize(247, 78));
        QCOMPARE(picture->contentsRect().size(), logo.size());
    }

    void focusMovesAmongTheThreeControlsOnly() {
        Form3 *about = openAbout();
        QVERIFY(about);
        QWidget *picture = control<QWidget>(*about, "Picture1");
        QWidget *ok = control<QWidget>(*about, "Command1");
        QWidget *text = control<QWidget>(*about, "Text1");
        QCOMPARE(about->focusWidget(), picture);

        const QList<QWidget *> forwards{ok, text, picture, ok};
        for (QWidget *next : forwards) {
            QTest::keyClick(about->focusWidget(), Qt::Key_Tab);
            QCOMPARE(about->focusWidget(), next);
        }
        const QList<QWidget *> backwards{picture, text, ok};
        for (QWidget *next : backwards) {
            QTest::keyClick(about->focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            QCOMPARE(about->focusWidget(), next);
        }

        // A click on a link label leaves the focus where it was; one on the logo takes it.
        QTest::mouseClick(control<QWidget>(*about, "Label3"), Qt::LeftButton);
        QCOMPARE(about->focusWidget(), ok);
        QTest::mouseClick(picture, Qt::LeftButton);
        QCOMPARE(about->focusWidget(), picture);
    }

    void enterAndEscapeLeaveTheWindowOpen_data() {
        QTest::addColumn<QString>("focused");
        QTest::addColumn<int>("key");
        const QString controls[] = {QStringLiteral("Picture1"), QStringLiteral("Command1"),
                                    QStringLiteral("Text1")};
        for (const QString &name : controls) {
            // Enter on the focused OK presses it, as on every button (test_keys).
            if (name != QLatin1String("Command1")) {
                QTest::addRow("%s, Return", qPrintable(name)) << name << int(Qt::Key_Return);
                QTest::addRow("%s, Enter", qPrintable(name)) << name << int(Qt::Key_Enter);
            }
            QTest::addRow("%s, Escape", qPrintable(name)) << name << int(Qt::Key_Escape);
        }
    }

    void enterAndEscapeLeaveTheWindowOpen() {
        QFETCH(QString, focused);
        QFETCH(int, key);
        Form3 *about = openAbout();
        QVERIFY(about);
        auto *target = about->findChild<QWidget *>(focused);
        QVERIFY(target);
        target->setFocus();
        QSignalSpy unloaded(about, &platform::Form::unloaded);

        const Qt::KeyboardModifiers modifiers =
            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
        QTest::keyClick(target, Qt::Key(key), modifiers);
        QCoreApplication::processEvents();

        QCOMPARE(unloaded.count(), 0);
        expectAboutStillOpen(about);
        QVERIFY(browser->opened.isEmpty());
        QCOMPARE(control<QPlainTextEdit>(*about, "Text1")->toPlainText(), disclaimerAsShown());
    }

    void disclaimerIsTenLinesEachEndedByCrLf() {
        const QStringList lines = Form3::disclaimer().split(QStringLiteral("\r\n"));
        QCOMPARE(lines.size(), 11);
        QVERIFY(lines.last().isEmpty());
        for (qsizetype i = 0; i < 10; ++i) {
            QVERIFY2(!lines.at(i).trimmed().isEmpty(), qPrintable(QString::number(i)));
            QVERIFY(!lines.at(i).contains(QLatin1Char('\r')));
            QVERIFY(!lines.at(i).contains(QLatin1Char('\n')));
        }
    }

    void disclaimerCanBeReadAndCopiedButNotChanged() {
        Form3 *about = openAbout();
        QVERIFY(about);
        auto *text = control<QPlainTextEdit>(*about, "Text1");
        QVERIFY(text->isReadOnly());
        QCOMPARE(text->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
        QCOMPARE(text->toPlainText(), disclaimerAsShown());
        text->setFocus();

        QApplication::clipboard()->setText(QStringLiteral("pasted"));
        QTest::keyClicks(text, QStringLiteral("typed"));
        QTest::keyClick(text, Qt::Key_Delete);
        QTest::keyClick(text, Qt::Key_Backspace);
        QTest::keyClick(text, Qt::Key_Return);
        QTest::keySequence(text, QKeySequence::Paste);
        QTest::keySequence(text, QKeySequence::SelectAll);
        QTest::keySequence(text, QKeySequence::Cut);
        QTest::keySequence(text, QKeySequence::Undo);
        QCOMPARE(text->toPlainText(), disclaimerAsShown());

        QTest::keySequence(text, QKeySequence::SelectAll);
        QTest::keySequence(text, QKeySequence::Copy);
        QCOMPARE(QApplication::clipboard()->text(), disclaimerAsShown());

        QScrollBar *scroll = text->verticalScrollBar();
        QVERIFY(scroll->maximum() > 0);
        QTest::keyClick(text, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(scroll->value(), scroll->maximum());
        QCOMPARE(text->toPlainText(), disclaimerAsShown());
    }
};

QTEST_MAIN(TestAbout)
#include "test_about.moc"
