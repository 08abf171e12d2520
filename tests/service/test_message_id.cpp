// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "service/MessageId.h"

#include "platform/Failure.h"

#include <QTest>

// Checks service::parseMessageId from both sides: texts it must turn into a 32-bit ID, and texts
// it must refuse by throwing platform::Failure. What is accepted is an optional single sign
// followed by ASCII digits, with a value from -2147483648 to 2147483647. Each test runs once per
// row of its data slot.
class TestMessageId : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void converts_data();
    void converts();
    void refuses_data();
    void refuses();
};

void TestMessageId::converts_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint32>("expected");

    QTest::newRow("zero") << QStringLiteral("0") << 0;
    QTest::newRow("plain") << QStringLiteral("42") << 42;
    QTest::newRow("negative") << QStringLiteral("-7") << -7;
    QTest::newRow("plus sign") << QStringLiteral("+5") << 5;
    // A signed zero is accepted and gives plain 0.
    QTest::newRow("minus zero") << QStringLiteral("-0") << 0;
    QTest::newRow("leading zeros") << QStringLiteral("007") << 7;
    QTest::newRow("largest") << QStringLiteral("2147483647") << 2147483647;
    QTest::newRow("smallest") << QStringLiteral("-2147483648") << qint32(-2147483647 - 1);
    // The length of the text says nothing about overflow: leading zeros of any number here must
    // not count against the range.
    QTest::newRow("largest behind many zeros")
        << QStringLiteral("00000000000000000000002147483647") << 2147483647;
    QTest::newRow("smallest behind zeros")
        << QStringLiteral("-0002147483648") << qint32(-2147483647 - 1);
}

void TestMessageId::converts() {
    QFETCH(QString, text);
    QFETCH(qint32, expected);
    QCOMPARE(service::parseMessageId(text), expected);
}

void TestMessageId::refuses_data() {
    QTest::addColumn<QString>("text");

    // Nothing is trimmed and no part of a text is taken, so a blank or newline on either side is
    // enough for a refusal.
    QTest::newRow("empty") << QString();
    QTest::newRow("blank") << QStringLiteral(" ");
    QTest::newRow("blank ahead") << QStringLiteral(" 42");
    QTest::newRow("blank behind") << QStringLiteral("42 ");
    QTest::newRow("newline behind") << QStringLiteral("42\n");
    QTest::newRow("blank inside") << QStringLiteral("4 2");
    QTest::newRow("sign alone") << QStringLiteral("-");
    QTest::newRow("two signs") << QStringLiteral("+-1");
    QTest::newRow("sign behind") << QStringLiteral("1-");
    QTest::newRow("fraction") << QStringLiteral("1.5");
    // Refused although its value is whole; the form of the text decides, not its value.
    QTest::newRow("zero fraction") << QStringLiteral("1.0");
    QTest::newRow("exponent") << QStringLiteral("1e3");
    QTest::newRow("hex") << QStringLiteral("0x1F");
    QTest::newRow("basic hex") << QStringLiteral("&H1F");
    QTest::newRow("group separator") << QStringLiteral("1,000");
    QTest::newRow("word") << QStringLiteral("abc");
    QTest::newRow("one past largest") << QStringLiteral("2147483648");
    QTest::newRow("one below smallest") << QStringLiteral("-2147483649");
    // Too large even for a 64-bit integer, so the refusal must not depend on a wider type holding
    // the value first.
    QTest::newRow("past 64 bits") << QStringLiteral("99999999999999999999999");
    // These are decimal digits in Unicode, so a check that asks for any digit would let them
    // through.
    QTest::newRow("Arabic-Indic digits") << QStringLiteral("\u0664\u0662");
    QTest::newRow("fullwidth digits") << QStringLiteral("\uff14\uff12");
    QTest::newRow("superscript digit") << QStringLiteral("4\u00b2");
}

// The macro passes for platform::Failure or a type derived from it, and fails if a value is
// returned.
void TestMessageId::refuses() {
    QFETCH(QString, text);
    QVERIFY_THROWS_EXCEPTION(platform::Failure, service::parseMessageId(text));
}

QTEST_GUILESS_MAIN(TestMessageId)
#include "test_message_id.moc"
