// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/AuthenticationCheck.h"

#include "tests/support/ExpectedTexts.h"
#include "tests/support/MessageBoxRecorder.h"

#include <QTest>

using testing_support::MessageBoxRecorder;

namespace {

// Put into the message before a check, so a test can tell a message that was overwritten from one
// left alone.
const QString kBefore = QStringLiteral("left by an earlier check");

} // namespace

// Pins down the three outcomes of the check: accepted with the message set to "Nothing", rejected
// with the service's text, and rejected with a box because that text could not be read. The box
// function is passed in, so the tests can record boxes without opening a window.
class TestAuthenticationCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheResponse_data();
    void readsTheResponse();
    void readsReceivedBytes_data();
    void readsReceivedBytes();
    void unreadableRejection_data();
    void unreadableRejection();
    void failureAfterAcceptanceKeepsNothing();
};

// Rows up to the prefixed hash are accepted, the rest rejected. Accepted means that no `hash`
// element was found in a readable document, not that the service confirmed the sign-in.
void TestAuthenticationCheck::readsTheResponse_data() {
    QTest::addColumn<QString>("response");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("errorMessage");

    const QString nothing = QStringLiteral("Nothing");
    const QString refused = QStringLiteral("Could not authenticate you.");

    QTest::newRow("empty") << QString() << true << nothing;
    // The unclosed br makes this page malformed XML, and still it is accepted with no box.
    QTest::newRow("HTML page")
        << QStringLiteral("<html><head><title>Over capacity</title></head><body><br></body></html>")
        << true << nothing;
    // The error text has arrived in full, but the document never closes. It counts as unreadable
    // as a whole, so the rejection inside it is not seen.
    QTest::newRow("rejection cut short")
        << QStringLiteral("<?xml version=\"1.0\"?><hash><error>Could not authenticate you.") << true
        << nothing;
    QTest::newRow("list of messages")
        << QStringLiteral("<direct-messages type=\"array\"><direct_message><id>1</id>"
                          "<text>hi</text></direct_message></direct-messages>")
        << true << nothing;
    QTest::newRow("empty list") << QStringLiteral("<direct-messages type=\"array\"/>") << true
                                << nothing;
    // XML names are case-sensitive, so neither Hash nor HASH is taken for `hash`.
    QTest::newRow("other letter case")
        << QStringLiteral("<r><Hash><error>a</error></Hash><HASH><error>b</error></HASH></r>")
        << true << nothing;
    QTest::newRow("prefixed hash is another name")
        << QStringLiteral("<t:hash xmlns:t=\"urn:t\"><error>x</error></t:hash>") << true << nothing;

    QTest::newRow("service rejection")
        << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<hash>\n"
                          "  <request>/direct_messages.xml?count=200</request>\n"
                          "  <error>Could not authenticate you.</error>\n</hash>\n")
        << false << refused;
    // The element is found at any depth, not just as the root; the next row shows the same for
    // `error` below `hash`.
    QTest::newRow("hash nested deep")
        << QStringLiteral("<response><data><hash><error>nested</error></hash></data></response>")
        << false << QStringLiteral("nested");
    QTest::newRow("error below a child of hash")
        << QStringLiteral("<hash><details><error>deep</error></details></hash>") << false
        << QStringLiteral("deep");
    QTest::newRow("first of two hash elements")
        << QStringLiteral("<r><hash><error>first</error></hash><hash><error>second</error></hash>"
                          "</r>")
        << false << QStringLiteral("first");
    QTest::newRow("first of two error elements")
        << QStringLiteral("<hash><error>one</error><error>two</error></hash>") << false
        << QStringLiteral("one");
    // The outer hash is the first one, and its first error in document order lies inside the inner
    // hash, so "inner" wins over the direct child "outer".
    QTest::newRow("error of an inner hash comes first")
        << QStringLiteral("<hash><hash><error>inner</error></hash><error>outer</error></hash>")
        << false << QStringLiteral("inner");
    // The escapes do not cut the text short: &amp;, &lt;, &gt; and the character reference 233,
    // which is U+00E9, come back as one string with the words around them.
    QTest::newRow("escapes resolved")
        << QStringLiteral("<hash><error>Tom &amp; Jerry &lt;3&gt; caf&#233;</error></hash>")
        << false << QStringLiteral("Tom & Jerry <3> caf\u00e9");
    QTest::newRow("blanks kept") << QStringLiteral("<hash><error> Could not authenticate you.\n"
                                                   "</error></hash>")
                                 << false << QStringLiteral(" Could not authenticate you.\n");
    QTest::newRow("CDATA") << QStringLiteral("<hash><error><![CDATA[a < b]]></error></hash>")
                           << false << QStringLiteral("a < b");
    // The message is the value of the first child node, whatever its kind, so the comment's "note"
    // is returned and the text after it is ignored.
    QTest::newRow("first child is a comment")
        << QStringLiteral("<hash><error><!--note-->text</error></hash>") << false
        << QStringLiteral("note");
}

void TestAuthenticationCheck::readsTheResponse() {
    QFETCH(QString, response);
    QFETCH(bool, accepted);
    QFETCH(QString, errorMessage);

    MessageBoxRecorder boxes;
    // Starting from a known text makes the accepted rows prove that "Nothing" was really written.
    QString strErrorMessage = kBefore;
    QCOMPARE(service::CheckAuthenticationStatus(response, strErrorMessage, boxes.fn()), accepted);
    QCOMPARE(strErrorMessage, errorMessage);
    QCOMPARE(boxes.texts(), QStringList());
}

// The body as it arrived: its text is what the request object decodes, each byte that is no
// UTF-8 a U+FFFD, whatever encoding the document declares.
void TestAuthenticationCheck::readsReceivedBytes_data() {
    QTest::addColumn<QByteArray>("response");
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("errorMessage");

    // C3 A9 is U+00E9 and E2 9C 93 is U+2713 in UTF-8.
    QTest::newRow("error text in UTF-8")
        << QByteArray("<hash><error>Caf\xC3\xA9 closed \xE2\x9C\x93</error></hash>") << false
        << QStringLiteral("Caf\u00e9 closed \u2713");
    // E9 would be U+00E9 in the declared ISO-8859-1. In UTF-8 it opens a three-byte sequence that
    // the following "<" breaks, so it becomes U+FFFD.
    QTest::newRow("a Latin-1 byte in the error text")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><hash><error>Caf\xE9</error>"
                      "</hash>")
        << false << QStringLiteral("Caf\uFFFD");
    // The replaced byte falls inside the tag name, so there is no element called plain `hash` and
    // the response is accepted.
    QTest::newRow("a bad byte where markup must be")
        << QByteArray("<hash\xFF><error>x</error></hash\xFF>") << true << QStringLiteral("Nothing");
}

// Differs from readsTheResponse in its input: the raw bytes go through ResponseBody, so decoding
// and check are tested together.
void TestAuthenticationCheck::readsReceivedBytes() {
    QFETCH(QByteArray, response);
    QFETCH(bool, accepted);
    QFETCH(QString, errorMessage);

    MessageBoxRecorder boxes;
    QString strErrorMessage = kBefore;
    QCOMPARE(
        service::CheckAuthenticationStatus(
            platform::ResponseBody::fromBytes(response.toStdString()), strErrorMessage, boxes.fn()),
        accepted);
    QCOMPARE(strErrorMessage, errorMessage);
    QCOMPARE(boxes.texts(), QStringList());
}

// Each document has a `hash`, so each is a rejection, but none gives a message that can be read
// from the first child of an `error` inside it.
void TestAuthenticationCheck::unreadableRejection_data() {
    QTest::addColumn<QString>("response");

    QTest::newRow("hash without error")
        << QStringLiteral("<hash><request>/direct_messages.xml</request></hash>");
    // The search for `error` is confined to the hash; those before and after it do not count.
    QTest::newRow("error outside the hash")
        << QStringLiteral("<r><error>before</error><hash><request>/x</request></hash>"
                          "<error>after</error></r>");
    QTest::newRow("empty error, one tag") << QStringLiteral("<hash><error/></hash>");
    QTest::newRow("empty error, two tags") << QStringLiteral("<hash><error></error></hash>");
    // The first child is an element, which has no text value of its own, and the text inside it is
    // not looked for.
    QTest::newRow("error holds an element")
        << QStringLiteral("<hash><error><b>Could not authenticate you.</b></error></hash>");
    // An entity declared by the document is not resolved into the message, unlike the predefined
    // &amp; in readsTheResponse. The plain text after the reference does not rescue it.
    QTest::newRow("error starts with an entity reference")
        << QStringLiteral("<!DOCTYPE hash [<!ENTITY m 'Could not'>]><hash><error>&m; "
                          "authenticate you.</error></hash>");
}

void TestAuthenticationCheck::unreadableRejection() {
    QFETCH(QString, response);

    MessageBoxRecorder boxes;
    QString strErrorMessage = kBefore;
    QCOMPARE(service::CheckAuthenticationStatus(response, strErrorMessage, boxes.fn()), false);
    // A failed reading leaves the caller's message as it was, so the box is the one sign of what
    // went wrong.
    QCOMPARE(strErrorMessage, kBefore);
    // The count is compared first because QCOMPARE leaves the function when it fails, so front()
    // is not reached on an empty list.
    QCOMPARE(boxes.boxes().size(), std::size_t(1));
    QCOMPARE(boxes.boxes().front().text, expected_texts::kCheckFailed);
    QCOMPARE(boxes.boxes().front().style, int(platform::vbCritical));
}

// Two checks share one message. The first, of an empty response, sets it to "Nothing"; the second
// fails and leaves that in place, so a caller can hold a rejection together with the message of an
// earlier acceptance.
void TestAuthenticationCheck::failureAfterAcceptanceKeepsNothing() {
    MessageBoxRecorder boxes;
    QString strErrorMessage;
    QVERIFY(service::CheckAuthenticationStatus(QString(), strErrorMessage, boxes.fn()));
    QVERIFY(!service::CheckAuthenticationStatus(QStringLiteral("<hash><error/></hash>"),
                                                strErrorMessage, boxes.fn()));
    QCOMPARE(strErrorMessage, QStringLiteral("Nothing"));
    QCOMPARE(boxes.texts(), QStringList{expected_texts::kCheckFailed});
}

// No widget is created here, so a main without a GUI application is enough and the tests need no
// display.
QTEST_GUILESS_MAIN(TestAuthenticationCheck)
#include "test_authentication_check.moc"
