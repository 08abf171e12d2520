// SPDX-FileCopyrightText: 2026 corbisk
// SPDX-License-Identifier: GPL-3.0-or-later

#include "demo/LocalService.h"
#include "platform/xml/XmlDocument.h"
#include "tests/support/CanaryFiles.h"
#include "tests/support/HostileDocuments.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>

using platform::XmlDocument;
using platform::XmlNode;
using platform::XmlNodeList;

namespace {

// Stands for an absent value in compared lists, so that a node without a value and one whose value
// is an empty string do not look alike.
const QString kNull = QStringLiteral("<null>");

// Expects a node that exists: nodeValue() on a null node throws, as missingNodeFails() shows, so
// callers that may hold one test isNull() first.
QString describeValue(const XmlNode &node) {
    const std::optional<QString> value = node.nodeValue();
    return value ? *value : kNull;
}

// The value of each node's first child, which tells the nodes of a list apart in the fixtures.
QStringList firstChildValues(const XmlNodeList &list) {
    // Gives one entry per item of the list, so comparing the result checks the list's length and
    // order as well. An item without children gives "<empty>", one whose first child is an element
    // or an entity reference gives "<null>".
    QStringList out;
    for (int i = 0; i < list.length(); ++i) {
        const XmlNode first = list.item(i).childNodes().item(0);
        out << (first.isNull() ? QStringLiteral("<empty>") : describeValue(first));
    }
    return out;
}

// Every value reachable from `node` through child nodes, at any depth.
void collectValues(const XmlNode &node, QStringList &out) {
    // A child with a value is taken as it is and not entered; a child without one, an element or
    // an entity reference, is searched in turn. The recursion ends at a reference because its list
    // of children is empty.
    const XmlNodeList children = node.childNodes();
    for (int i = 0; i < children.length(); ++i) {
        const XmlNode child = children.item(i);
        if (const std::optional<QString> value = child.nodeValue())
            out << *value;
        else
            collectValues(child, out);
    }
}

// What a node shows through the general calls: its value, or for an element its children's,
// through childNodes() and item() alone.
QString shownByTheWalk(const XmlNode &node) {
    // Builds a text that shows the shape as well as the values: `<a>x<b/></a>` gives "(x,())". Two
    // nodes that print alike have the same values in the same nesting, though they need not be the
    // same node.
    if (node.isNull())
        return QStringLiteral("<none>");
    if (const std::optional<QString> value = node.nodeValue())
        return *value;
    const XmlNodeList children = node.childNodes();
    QStringList shown;
    // Stops at the first null item instead of asking for length(), since length() is one of the
    // answers this walk is used to check.
    for (int i = 0; children.item(i).isNull() == false; ++i)
        shown << shownByTheWalk(children.item(i));
    return QStringLiteral("(") + shown.join(QLatin1Char(',')) + QStringLiteral(")");
}

// Every node under `node`, itself included, in document order.
void collectNodes(const XmlNode &node, std::vector<XmlNode> &out) {
    // The node goes in before its children, which gives document order. A node with a value is a
    // leaf here, so its children are not asked for.
    out.push_back(node);
    if (node.nodeValue())
        return;
    const XmlNodeList children = node.childNodes();
    for (int i = 0; !children.item(i).isNull(); ++i)
        collectNodes(children.item(i), out);
}

// The number of nodes a list gives one item() at a time.
int itemsOf(const XmlNodeList &list) {
    // Counts by asking for items until one is null and never calls length(), so the result can be
    // held against length() as an independent count.
    int n = 0;
    while (!list.item(n).isNull())
        ++n;
    return n;
}

} // namespace

// Qt Test runs the private slots in the order declared here. A slot ending in `_data` is not a
// test itself: it fills the table for the slot of the same name, which then runs once per row. A
// new test has to be declared here for moc to see it.
class TestDocument : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void elementsByTagName_data();
    void elementsByTagName();
    void firstChildValue_data();
    void firstChildValue();
    void childNodesInOrder();
    void notWellFormedHasNoElements_data();
    void notWellFormedHasNoElements();
    void receivedBytesReadAsTheirText_data();
    void receivedBytesReadAsTheirText();
    void markupFloods_data();
    void markupFloods();
    void doctypeCommentsKeepThePage_data();
    void doctypeCommentsKeepThePage();
    void namespaceStacks_data();
    void namespaceStacks();
    void namespaceNamesAreRead_data();
    void namespaceNamesAreRead();
    void collidingNamesAreRead_data();
    void collidingNamesAreRead();
    void firstDescendantsOfEachNode_data();
    void firstDescendantsOfEachNode();
    void containsOnlyDescendants_data();
    void containsOnlyDescendants();
    void shortcutsAgreeWithTheWalk_data();
    void shortcutsAgreeWithTheWalk();
    void manyNamesKeepTheirElements_data();
    void manyNamesKeepTheirElements();
    void treesAfterOthersKeepTheirValues();
    void namesAreKeyedPerProcess_data();
    void namesAreKeyedPerProcess();
    void emptyElementsStayWithinMemory_data();
    void emptyElementsStayWithinMemory();
    void reloadReplacesTheDocument();
    void sameBodyIsParsedOncePerReuse_data();
    void sameBodyIsParsedOncePerReuse();
    void missingNodeFails();
    void externalEntitiesAreNeverRead_data();
    void externalEntitiesAreNeverRead();
    void externalEntitiesNeverReachTheNetwork();
    void entityBombStaysBounded_data();
    void entityBombStaysBounded();
};

void TestDocument::elementsByTagName_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("scope"); // empty: the whole document, else its first such element
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("expected");

    // The matches lie at different depths, and the expected order is that of the start tags: 1, 2
    // and 3 are nested in one another, 4 sits under `b`, and 5 follows it. A search level by level
    // would give 1 and 5 first.
    QTest::newRow("nested, in document order")
        << QStringLiteral("<r><a>1<a>2<a>3</a></a></a><b><a>4</a></b><a>5</a></r>") << QString()
        << QStringLiteral("a")
        << QStringList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                       QStringLiteral("4"), QStringLiteral("5")};
    QTest::newRow("the root itself") << QStringLiteral("<a>root</a>") << QString()
                                     << QStringLiteral("a") << QStringList{QStringLiteral("root")};
    QTest::newRow("letter case counts")
        << QStringLiteral("<r><A>upper</A><a>lower</a><Hash>x</Hash></r>") << QString()
        << QStringLiteral("a") << QStringList{QStringLiteral("lower")};
    // `ab` begins with the name asked for, so a comparison that stopped at the shorter length
    // would find it.
    QTest::newRow("no such element") << QStringLiteral("<r><ab>1</ab><b>2</b></r>") << QString()
                                     << QStringLiteral("a") << QStringList();
    QTest::newRow("prefixed name matches with its prefix")
        << QStringLiteral("<r xmlns:p='urn:p'><p:a>pre</p:a><a>plain</a></r>") << QString()
        << QStringLiteral("p:a") << QStringList{QStringLiteral("pre")};
    QTest::newRow("local name alone leaves the prefixed one out")
        << QStringLiteral("<r xmlns:p='urn:p'><p:a>pre</p:a><a>plain</a></r>") << QString()
        << QStringLiteral("a") << QStringList{QStringLiteral("plain")};
    // On `a` the prefix `p` means urn:a again, so p:x and q:x are two different attributes. Had
    // the inner binding to urn:b stayed in force, both would expand to the same name and the
    // document would be refused as having a duplicate attribute.
    QTest::newRow("a binding shadowed inside an element, restored after it")
        << QStringLiteral("<r xmlns:p='urn:a' xmlns:q='urn:b'><s xmlns:p='urn:b'/>"
                          "<a p:x='1' q:x='2'>restored</a></r>")
        << QString() << QStringLiteral("a") << QStringList{QStringLiteral("restored")};
    QTest::newRow("default namespace has no prefix")
        << QStringLiteral("<r xmlns='urn:d'><a>d</a></r>") << QString() << QStringLiteral("a")
        << QStringList{QStringLiteral("d")};
    // The scope is the first `a`, the outermost one. It has the name searched for but must not
    // appear in its own result.
    QTest::newRow("on an element: descendants only, not itself")
        << QStringLiteral("<a>outer<a>inner<a>deep</a></a></a>") << QStringLiteral("a")
        << QStringLiteral("a") << QStringList{QStringLiteral("inner"), QStringLiteral("deep")};
    // There is an `id` on either side of `m`, so a search that began too early or ran on past the
    // end tag of `m` would show "before" or "after".
    QTest::newRow("on an element: nothing outside it")
        << QStringLiteral("<r><id>before</id><m><x><id>nested</id></x><id>own</id></m>"
                          "<id>after</id></r>")
        << QStringLiteral("m") << QStringLiteral("id")
        << QStringList{QStringLiteral("nested"), QStringLiteral("own")};
    QTest::newRow("non-ASCII name")
        << QStringLiteral("<r><\u00e9t\u00e9>summer</\u00e9t\u00e9></r>") << QString()
        << QStringLiteral("\u00e9t\u00e9") << QStringList{QStringLiteral("summer")};
}

void TestDocument::elementsByTagName() {
    QFETCH(QString, body);
    QFETCH(QString, scope);
    QFETCH(QString, name);
    QFETCH(QStringList, expected);

    XmlDocument doc;
    QVERIFY(doc.loadXML(body));
    // With a scope the search starts from that element, which has to exist in the body: item(0) of
    // an empty list is null, and searching from a null node throws.
    const XmlNodeList list =
        scope.isEmpty() ? doc.getElementsByTagName(name)
                        : doc.getElementsByTagName(scope).item(0).getElementsByTagName(name);
    QCOMPARE(firstChildValues(list), expected);
}

// Each body holds exactly one `v`, which the test checks before it looks at that element's first
// child.
void TestDocument::firstChildValue_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("expected"); // kNull: the first child has no value

    QTest::newRow("text") << QStringLiteral("<v>hello</v>") << QStringLiteral("hello");
    QTest::newRow("predefined escapes")
        << QStringLiteral("<v>&amp; &lt; &gt; &quot; &apos;</v>") << QStringLiteral("& < > \" '");
    QTest::newRow("decimal character reference")
        << QStringLiteral("<v>caf&#233;</v>") << QStringLiteral("caf\u00e9");
    // U+1F600 does not fit in one UTF-16 unit, so the value is a surrogate pair of two QChars.
    QTest::newRow("hex reference outside the BMP")
        << QStringLiteral("<v>&#x1F600;</v>") << QStringLiteral("\U0001F600");
    QTest::newRow("literal non-ASCII") << QStringLiteral("<v>\u65e5\u672c \U0001F600</v>")
                                       << QStringLiteral("\u65e5\u672c \U0001F600");
    QTest::newRow("blanks kept") << QStringLiteral("<v>  two  words \n\t</v>")
                                 << QStringLiteral("  two  words \n\t");
    QTest::newRow("blank-only text kept") << QStringLiteral("<v> </v>") << QStringLiteral(" ");
    QTest::newRow("CDATA, markup not read")
        << QStringLiteral("<v><![CDATA[<b>&amp;</b>]]></v>") << QStringLiteral("<b>&amp;</b>");
    // CDATA and the text beside it stay two nodes. This row and the next expect only the part that
    // comes first, so joining the two would fail both.
    QTest::newRow("CDATA, then text")
        << QStringLiteral("<v><![CDATA[cd]]>text</v>") << QStringLiteral("cd");
    QTest::newRow("text, then CDATA")
        << QStringLiteral("<v>text<![CDATA[cd]]></v>") << QStringLiteral("text");
    // The minor version may have more than one digit. The row "version 1.x" of
    // notWellFormedHasNoElements_data() is the counterpart that must be refused.
    QTest::newRow("declared version 1.10")
        << QStringLiteral("<?xml version='1.10'?><v>ten</v>") << QStringLiteral("ten");
    // The value of a comment is all that stands between its delimiters, the blanks included.
    QTest::newRow("comment first")
        << QStringLiteral("<v><!-- note -->text</v>") << QStringLiteral(" note ");
    // The value of an instruction is its data; the target and the blank after it are left out.
    QTest::newRow("processing instruction first")
        << QStringLiteral("<v><?target data?>text</v>") << QStringLiteral("data");
    QTest::newRow("element first") << QStringLiteral("<v><b>bold</b></v>") << kNull;
    // The reference is kept as a node without a value. Its replacement text, "expanded", must not
    // show up as the text of `v`.
    QTest::newRow("internal entity stays a reference")
        << QStringLiteral("<!DOCTYPE v [<!ENTITY e 'expanded'>]><v>&e;</v>") << kNull;
    QTest::newRow("byte-order mark ahead")
        << QStringLiteral("\uFEFF<v>bom</v>") << QStringLiteral("bom");
    // The text is decoded already; the declaration must not make the parser decode it again.
    QTest::newRow("declared Latin-1")
        << QStringLiteral("<?xml version='1.0' encoding='ISO-8859-1'?><v>\u00e9\u20ac</v>")
        << QStringLiteral("\u00e9\u20ac");
    QTest::newRow("declared UTF-16")
        << QStringLiteral("<?xml version='1.0' encoding='UTF-16'?><v>\u00e9</v>")
        << QStringLiteral("\u00e9");
}

void TestDocument::firstChildValue() {
    QFETCH(QString, body);
    QFETCH(QString, expected);

    XmlDocument doc;
    doc.setAsync(QStringLiteral("false"));
    QVERIFY(doc.loadXML(body));
    const XmlNodeList found = doc.getElementsByTagName(QStringLiteral("v"));
    // Makes sure that item(0) is the one `v` meant, and that a failed search shows as a wrong
    // count and not as an exception from a null node.
    QCOMPARE(found.length(), 1);
    QCOMPARE(describeValue(found.item(0).childNodes().item(0)), expected);
}

void TestDocument::childNodesInOrder() {
    XmlDocument doc;
    // The root gets one child of each kind: text, comment, instruction, element, CDATA section and
    // entity reference. The entity and the element are both named `e`, so a search that confused
    // the two kinds of name would be noticed further down.
    QVERIFY(doc.loadXML(QStringLiteral("<!DOCTYPE r [<!ENTITY e 'x'>]>"
                                       "<r>t<!--c--><?p d?><e>inner</e><![CDATA[cd]]>&e;</r>")));
    const XmlNode root = doc.getElementsByTagName(QStringLiteral("r")).item(0);
    const XmlNodeList children = root.childNodes();
    QStringList values;
    for (int i = 0; i < children.length(); ++i)
        values << describeValue(children.item(i));
    // The kNull at index 3 is the element, whose text "inner" belongs to its own child; the one at
    // index 5 is the entity reference.
    QCOMPARE(values, (QStringList{QStringLiteral("t"), QStringLiteral("c"), QStringLiteral("d"),
                                  kNull, QStringLiteral("cd"), kNull}));
    // An index equal to the length gives a null node and does not throw.
    QVERIFY(children.item(children.length()).isNull());
    // An entity reference's children would be the declarations of the document type.
    QCOMPARE(children.item(5).childNodes().length(), 0);
    QCOMPARE(children.item(5).getElementsByTagName(QStringLiteral("e")).length(), 0);

    // `empty` is the text node "inner". It exists, so asking for its children or descendants gives
    // empty lists, unlike the same calls on a null node, which throw.
    const XmlNode empty =
        doc.getElementsByTagName(QStringLiteral("e")).item(0).childNodes().item(0);
    QCOMPARE(empty.childNodes().length(), 0); // a text node has no children
    QCOMPARE(empty.getElementsByTagName(QStringLiteral("r")).length(), 0);
}

// Each body must be refused. `name` is an element the text seems to contain, so that the test can
// tell a tree that was thrown away from one kept up to the point of the error.
void TestDocument::notWellFormedHasNoElements_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("name"); // an element name the text appears to hold

    QTest::newRow("empty") << QString() << QStringLiteral("a");
    QTest::newRow("blanks") << QStringLiteral(" \n ") << QStringLiteral("a");
    QTest::newRow("byte-order mark alone") << QStringLiteral("\uFEFF") << QStringLiteral("a");
    QTest::newRow("plain text") << QStringLiteral("Service Unavailable") << QStringLiteral("a");
    // HTML lets `br` stand without an end tag; XML does not, so the `</body>` that follows is a
    // mismatch.
    QTest::newRow("HTML page") << QStringLiteral("<html><body><p>Over capacity<br></body></html>")
                               << QStringLiteral("html");
    QTest::newRow("cut short") << QStringLiteral("<hash><error>Could not auth")
                               << QStringLiteral("hash");
    QTest::newRow("two roots") << QStringLiteral("<hash/><hash/>") << QStringLiteral("hash");
    QTest::newRow("mismatched end tag") << QStringLiteral("<a><b></a></b>") << QStringLiteral("a");
    // XML predefines amp, lt, gt, quot and apos; nbsp is an entity of HTML and has no declaration
    // here.
    QTest::newRow("undeclared entity") << QStringLiteral("<a>&nbsp;</a>") << QStringLiteral("a");
    QTest::newRow("undeclared prefix") << QStringLiteral("<p:a>x</p:a>") << QStringLiteral("p:a");
    QTest::newRow("version 1.x") << QStringLiteral("<?xml version='1.x'?><a/>")
                                 << QStringLiteral("a");
    // This row and the two after it concern the names that the Namespaces recommendation reserves:
    // `xmlns` may not be declared, and `xml` and its namespace name may be bound only to each
    // other.
    QTest::newRow("prefix xmlns declared")
        << QStringLiteral("<r xmlns:xmlns='urn:x'><a/></r>") << QStringLiteral("a");
    QTest::newRow("prefix xml bound to another name")
        << QStringLiteral("<r xmlns:xml='urn:x'><a/></r>") << QStringLiteral("a");
    QTest::newRow("another prefix bound to the xml name")
        << QStringLiteral("<r xmlns:p='http://www.w3.org/XML/1998/namespace'><a/></r>")
        << QStringLiteral("a");
    QTest::newRow("undeclared attribute prefix")
        << QStringLiteral("<r><a p:x='1'/></r>") << QStringLiteral("a");
    // p and q both stand for urn:a, so p:x and q:x are the same attribute written twice, though
    // the names differ as text.
    QTest::newRow("two attributes with one expanded name")
        << QStringLiteral("<r xmlns:p='urn:a' xmlns:q='urn:a'><a p:x='1' q:x='2'/></r>")
        << QStringLiteral("a");
    // Outside `a` the two prefixes differ. The declaration on `a` itself rebinds p to urn:b, which
    // is what q means, so the duplicate exists only once the element's own declarations are
    // applied.
    QTest::newRow("two attributes with one expanded name under a shadowing binding")
        << QStringLiteral("<r xmlns:p='urn:a' xmlns:q='urn:b'><a xmlns:p='urn:b' p:x='1' q:x='2'/>"
                          "</r>")
        << QStringLiteral("a");
    // The binding of p ends with the element `s` that declares it, so `p:a` after it uses an
    // undeclared prefix.
    QTest::newRow("prefix used after its binding's element")
        << QStringLiteral("<r><s xmlns:p='urn:a'/><p:a/></r>") << QStringLiteral("p:a");
    QTest::newRow("bare ampersand") << QStringLiteral("<a>Tom & Jerry</a>") << QStringLiteral("a");
    QTest::newRow("NUL character")
        << QStringLiteral("<a>x") + QChar(u'\0') + QStringLiteral("y</a>") << QStringLiteral("a");
}

void TestDocument::notWellFormedHasNoElements() {
    QFETCH(QString, body);
    QFETCH(QString, name);

    XmlDocument doc;
    QVERIFY(!doc.loadXML(body));
    // Where the error comes late, as in "cut short", start tags have already been read by then.
    // None of those elements may be handed out: a failed load leaves a document with no elements.
    QCOMPARE(doc.getElementsByTagName(name).length(), 0);
}

namespace {

// Returns `times` copies of the bytes end to end. Multi-byte characters in the piece stay whole,
// since the copies are joined without anything between them.
QByteArray repeated(const QByteArray &piece, int times) {
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// A body is read from its bytes as they arrived where they are valid UTF-8, and otherwise as the
// text the request object decodes them to, each bad sequence a U+FFFD; either way it reads as
// that text read, and the encoding a declaration names is never used.
void TestDocument::receivedBytesReadAsTheirText_data() {
    // `bytes` go to the parser as received and also, decoded by Qt, as text. `readable` is the
    // result expected of both loads, and `value` is compared only where that is true.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<QString>("value"); // of the first child of the one `v`

    // U+FFFD, which decoding puts in place of bytes that are not valid UTF-8.
    const QString replaced(1, QChar(0xFFFD));
    QTest::newRow("ASCII") << QByteArray("<v>plain</v>") << true << QStringLiteral("plain");
    QTest::newRow("two-, three- and four-byte characters")
        << QByteArray("<v>caf\xC3\xA9 \xE6\x97\xA5 \xF0\x9F\x98\x80</v>") << true
        << QStringLiteral("caf\u00e9 \u65e5 \U0001F600");
    QTest::newRow("byte-order mark")
        << QByteArray("\xEF\xBB\xBF<v>bom</v>") << true << QStringLiteral("bom");
    // Decoding drops the first; the one left is the text's own, which the parser skips.
    QTest::newRow("two byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF<v>bom</v>") << true << QStringLiteral("bom");
    // Decoding drops one mark and the parser skips one. The third is then text ahead of the root
    // element, which is not well formed.
    QTest::newRow("three byte-order marks")
        << QByteArray("\xEF\xBB\xBF\xEF\xBB\xBF\xEF\xBB\xBF<v>bom</v>") << false << QString();
    QTest::newRow("declared Latin-1, written in UTF-8")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><v>\xC3\xA9</v>") << true
        << QStringLiteral("\u00e9");
    // The byte E9 would be é if the declared encoding were used. As UTF-8 it begins a three-byte
    // character that the `<` after it cuts off, so it becomes one U+FFFD and the end tag is still
    // read.
    QTest::newRow("declared Latin-1, written in Latin-1")
        << QByteArray("<?xml version='1.0' encoding='ISO-8859-1'?><v>caf\xE9</v>") << true
        << QStringLiteral("caf") + replaced;
    QTest::newRow("declared UTF-16, written in UTF-8")
        << QByteArray("<?xml version='1.0' encoding='UTF-16'?><v>\xC3\xA9</v>") << true
        << QStringLiteral("\u00e9");
    QTest::newRow("lone continuation byte")
        << QByteArray("<v>a\x80z</v>") << true << QStringLiteral("a") + replaced + u'z';
    // Neither byte belongs to a valid sequence, so two replacements come out, not one "/", which
    // is what the pair would mean if overlong forms were accepted.
    QTest::newRow("overlong form") << QByteArray("<v>\xC0\xAF</v>") << true << replaced + replaced;
    // A surrogate may not be written in UTF-8. The three bytes are replaced one by one, hence
    // three U+FFFD.
    QTest::newRow("surrogate written in UTF-8")
        << QByteArray("<v>\xED\xA0\x80</v>") << true << replaced + replaced + replaced;
    // The two bytes begin a three-byte character that never ends. What replaces them is text after
    // the root element, which makes an otherwise complete document unreadable.
    QTest::newRow("sequence cut short after the root")
        << QByteArray("<v>x</v>\xE2\x82") << false << QString();
    QTest::newRow("bad byte in a name") << QByteArray("<v\xFF>x</v\xFF>") << false << QString();
    // The bytes are valid UTF-8, so nothing is replaced; the refusal comes from XML, which does
    // not allow U+FFFE as a character.
    QTest::newRow("U+FFFE, no character of XML")
        << QByteArray("<v>\xEF\xBF\xBE</v>") << false << QString();
    // The size is passed because the bytes go on past a NUL; built from the bare literal, the
    // array would end at it. The UTF-16 rows below need theirs for the same reason.
    QTest::newRow("NUL byte") << QByteArray("<v>a\0z</v>", 11) << false << QString();
    // Expat takes these for UTF-16 whatever it is told; a body is UTF-8, and they hold NUL.
    QTest::newRow("UTF-16LE without a mark")
        << QByteArray("<\0v\0>\0x\0<\0/\0v\0>\0", 16) << false << QString();
    QTest::newRow("UTF-16BE without a mark")
        << QByteArray("\0<\0v\0>\0x\0<\0/\0v\0>", 16) << false << QString();
    QTest::newRow("UTF-8 mark, then UTF-16LE")
        << QByteArray("\xEF\xBB\xBF<\0v\0>\0x\0<\0/\0v\0>\0", 19) << false << QString();
    // FF and FE occur nowhere in valid UTF-8, so the mark is not taken as a sign of UTF-16. The
    // NUL bytes that follow rule the body out in any case.
    QTest::newRow("UTF-16LE with its mark")
        << QByteArray("\xFF\xFE<\0v\0>\0x\0<\0/\0v\0>\0", 18) << false << QString();
    QTest::newRow("empty") << QByteArray() << false << QString();
    // Long enough that the parser takes it in several pieces: some character is split at every
    // boundary a piece could have.
    QTest::newRow("characters across the pieces the parser takes")
        << "<v>" + repeated("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", 40000) + "</v>" << true
        << QString::fromUtf8(repeated("\xC3\xA9\xE6\x97\xA5\xF0\x9F\x98\x80", 40000));
}

void TestDocument::receivedBytesReadAsTheirText() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, readable);
    QFETCH(QString, value);

    XmlDocument received;
    // This load takes the bytes; the one further down takes the text that QString::fromUtf8()
    // makes of them. Comparing both against the same expectations ties the two ways in to one
    // another, for refused bodies too.
    QCOMPARE(received.loadXML(platform::ResponseBody::fromBytes(bytes.toStdString())), readable);
    const XmlNodeList found = received.getElementsByTagName(QStringLiteral("v"));
    // A refused body must give no `v` at all, not even one whose end tag was read before the
    // error.
    QCOMPARE(found.length(), readable ? 1 : 0);
    if (readable)
        QCOMPARE(describeValue(found.item(0).childNodes().item(0)), value);

    XmlDocument decoded;
    QCOMPARE(decoded.loadXML(QString::fromUtf8(bytes)), readable);
    if (readable)
        QCOMPARE(
            describeValue(
                decoded.getElementsByTagName(QStringLiteral("v")).item(0).childNodes().item(0)),
            value);
}

namespace {

// Joins `count` copies of `form`, with the numbers from 0 put in for %1: two copies of the default
// give ` a0="v" a1="v"`. The numbers keep the names distinct, and a form may just as well be a
// declaration, as some rows below use it.
QString attributes(int count, const QString &form = QStringLiteral(" a%1=\"v\"")) {
    QString out;
    for (int i = 0; i < count; ++i)
        out += form.arg(i);
    return out;
}

} // namespace

// Floods of attributes and declarations that a quadratic check would take minutes over. A
// start tag with 120,000 attributes stays unreadable: the parser may allocate only a few times
// the text it has read, and that one tag takes more.
void TestDocument::markupFloods_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<bool>("readable");

    // This row and the next lie on either side of 256 attributes and are both read, so crossing
    // that count must not change the answer.
    QTest::newRow("256 attributes")
        << QStringLiteral("<r%1><m>x</m></r>").arg(attributes(256)) << true;
    QTest::newRow("257 attributes")
        << QStringLiteral("<r%1><m>x</m></r>").arg(attributes(257)) << true;
    QTest::newRow("120,000 attributes on the root")
        << QStringLiteral("<r%1><m>x</m></r>").arg(attributes(120000)) << false;
    // The start tags of `r` and `m` come before the oversized one and are fine in themselves. The
    // refusal still covers the whole document, so the test expects no `m`.
    QTest::newRow("120,000 attributes deep inside")
        << QStringLiteral("<r><m><n%1/></m></r>").arg(attributes(120000, QStringLiteral(" a%1=''")))
        << false;
    // A '>' inside a quoted value does not end the tag. Code that looked for the end of the tag
    // without minding quotes would stop in the first value.
    QTest::newRow("257 attributes whose values are '>'")
        << QStringLiteral("<r%1><m>x</m></r>").arg(attributes(257, QStringLiteral(" a%1=\">\"")))
        << true;
    // The one arg() call fills both places marked %1, which puts 1,000 '=' in a double-quoted
    // value and 1,000 in a single-quoted one, though the tag has only two attributes.
    QTest::newRow("'=' inside values")
        << QStringLiteral("<r a=\"%1\" b='%1'><m>x</m></r>").arg(QString(1000, QLatin1Char('=')))
        << true;
    QTest::newRow("'=' in comments, CDATA and instructions")
        << QStringLiteral("<r><!--%1--><m><![CDATA[%1]]></m><?pi %1?></r>")
               .arg(QString(1000, QLatin1Char('=')))
        << true;
    // One attribute list declares 300 attributes with default values; the next row spreads as many
    // over 300 lists. The root writes none of them itself, so attributes can be many without
    // appearing in a start tag.
    QTest::newRow("300 declared defaults")
        << QStringLiteral("<!DOCTYPE r [<!ATTLIST r%1>]><r><m>x</m></r>")
               .arg(attributes(300, QStringLiteral(" a%1 CDATA 'v'")))
        << true;
    QTest::newRow("many attribute lists, one default each")
        << QStringLiteral("<!DOCTYPE r [%1]><r><m>x</m></r>")
               .arg(attributes(300, QStringLiteral("<!ATTLIST r a%1 CDATA 'v'>")))
        << true;
    // The innermost `m` 257 and 258 elements deep.
    QTest::newRow("elements 257 deep")
        << QStringLiteral("%1<m>x</m>%2")
               .arg(QStringLiteral("<d>").repeated(256), QStringLiteral("</d>").repeated(256))
        << true;
    QTest::newRow("elements 258 deep")
        << QStringLiteral("%1<m>x</m>%2")
               .arg(QStringLiteral("<d>").repeated(257), QStringLiteral("</d>").repeated(257))
        << false;
    // a7 is already among a0 to a9999, and its second use comes last, so the duplicate is found
    // only if the names are still compared at that number of attributes.
    QTest::newRow("duplicate attribute among 10,000")
        << QStringLiteral("<r%1 a7=''><m>x</m></r>").arg(attributes(10000)) << false;
}

void TestDocument::markupFloods() {
    QFETCH(QString, body);
    QFETCH(bool, readable);

    XmlDocument doc;
    QCOMPARE(doc.loadXML(body), readable);
    QCOMPARE(doc.getElementsByTagName(QStringLiteral("m")).length(), readable ? 1 : 0);
}

namespace {

// The messages of a list read as the list reader reads them: each one's first id and text.
QStringList messagesOf(const XmlDocument &doc) {
    // Each entry is the id, a blank and the text, as in "11 one". A message has to contain both
    // elements, each with a first child that has a value: a missing one throws platform::Failure
    // here instead of giving a shorter list.
    QStringList out;
    const XmlNodeList messages = doc.getElementsByTagName(QStringLiteral("direct_message"));
    for (int i = 0; i < messages.length(); ++i) {
        const XmlNode message = messages.item(i);
        out << platform::valueAsText(message.getElementsByTagName(QStringLiteral("id"))
                                         .item(0)
                                         .childNodes()
                                         .item(0)
                                         .nodeValue()) +
                   QLatin1Char(' ') +
                   platform::valueAsText(message.getElementsByTagName(QStringLiteral("text"))
                                             .item(0)
                                             .childNodes()
                                             .item(0)
                                             .nodeValue());
    }
    return out;
}

// The small list that the larger bodies are built around. messagesOf() reads it back as "11 one"
// and "22 two", which the callers spell out as their expected result.
std::string twoMessages() {
    std::vector<demo::StoredMessage> messages(2);
    messages[0].id = 11;
    messages[0].text = "one";
    messages[1].id = 22;
    messages[1].text = "two";
    return demo::LocalService::listDocument(messages);
}

// The size is passed so that the whole string is converted, even if it holds a NUL.
QString fromUtf8(const std::string &text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// Reads one figure of this process from Linux's /proc. `key` includes the colon: from a line such
// as "VmRSS:   1234 kB" the key is cut off, the rest trimmed, and the first word gives 1234. The
// result is -1 if the file cannot be opened or has no such line. Builds with the address sanitizer
// leave out the callers, hence the attribute.
[[maybe_unused]] long statusKilobytes(const char *key) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qsizetype(std::strlen(key))).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

} // namespace

// A list in the comment of a document type is still the list: a quote or '=' in a comment is
// text, not markup.
void TestDocument::doctypeCommentsKeepThePage_data() {
    QTest::addColumn<QString>("comment");
    QTest::newRow("an apostrophe") << QStringLiteral(" the service's own notes ");
    QTest::newRow("300 '='") << QString(300, QLatin1Char('='));
}

void TestDocument::doctypeCommentsKeepThePage() {
    QFETCH(QString, comment);
    // The same page is read twice, once as it is and once with the document type and its comment
    // added, so that the comment is the only difference between the two readings.
    const std::string page = hostile_documents::fullPage();

    XmlDocument plain;
    QVERIFY(plain.loadXML(fromUtf8(page)));
    XmlDocument doc;
    QVERIFY(
        doc.loadXML(fromUtf8(hostile_documents::commentedDoctype(page, comment.toStdString()))));
    const QStringList messages = messagesOf(doc);
    // Without this count, two empty lists would compare equal below and a page lost in both
    // readings would pass.
    QCOMPARE(messages.size(), 200);
    QCOMPARE(messages, messagesOf(plain));
}

// The prefixes in scope at once cost expat some eleven bytes of its own per byte that declares
// them, more than its allocation limit allows once past the first MiB: a stack of a few thousand
// declarations is read, one of 63,750 (250 elements declaring 255 prefixes each) is refused whole,
// which no service sends. Raising the limit would let every other shape take as much.
void TestDocument::namespaceStacks_data() {
    QTest::addColumn<int>("levels");
    QTest::addColumn<bool>("readable");
    // 10 times 255 makes 2,550 declarations in scope at the innermost level, few enough to be
    // read.
    QTest::newRow("10 levels of 255 prefixes") << 10 << true;
    QTest::newRow("250 levels of 255 prefixes") << 250 << false;
}

void TestDocument::namespaceStacks() {
    QFETCH(int, levels);
    QFETCH(bool, readable);
    const QString body =
        fromUtf8(hostile_documents::namespaceStack(twoMessages(), 1'500'000, levels));
    // The document has to be well over a MiB long, because the allocation limit bears on the
    // parser only beyond that. A shorter body could pass the first row without having met the
    // limit.
    QVERIFY(body.size() >= 1'500'000);
    XmlDocument doc;
    QCOMPARE(doc.loadXML(body), readable);
    const QStringList listed{QStringLiteral("11 one"), QStringLiteral("22 two")};
    // A refusal must leave nothing of the list, not the part of it that had been read.
    QCOMPARE(messagesOf(doc), readable ? listed : QStringList());
}

// A namespace name is any text: XML holds no other name to a URI's grammar.
void TestDocument::namespaceNamesAreRead_data() {
    // The name goes into an attribute value, so an ampersand in it has to be written as `&amp;`.
    QTest::addColumn<QString>("name"); // as written in the attribute
    QTest::newRow("a query and a fragment")
        << QStringLiteral("http://example.org/ns?a=1&amp;b=2#frag");
    QTest::newRow("a reference to '#'") << QStringLiteral("urn:a&#35;b#c");
    QTest::newRow("a space") << QStringLiteral("a b");
    QTest::newRow("a relative reference") << QStringLiteral("../ns");
    QTest::newRow("a non-ASCII name") << QStringLiteral("urn:\u00e9t\u00e9");
}

void TestDocument::namespaceNamesAreRead() {
    QFETCH(QString, name);
    XmlDocument doc;
    // The one arg() call puts the name in both declarations, so `p:m` and `m` have the same
    // expanded name. They must still be found apart, because the lookup goes by the name as
    // written in the tag, prefix included.
    QVERIFY(doc.loadXML(
        QStringLiteral("<r xmlns:p='%1' xmlns='%1'><p:m>one</p:m><m>two</m></r>").arg(name)));
    QCOMPARE(firstChildValues(doc.getElementsByTagName(QStringLiteral("p:m"))),
             QStringList{QStringLiteral("one")});
    QCOMPARE(firstChildValues(doc.getElementsByTagName(QStringLiteral("m"))),
             QStringList{QStringLiteral("two")});
}

namespace {

// The peak of resident memory a reading of `body` adds, in a child process; -1 when it fails.
[[maybe_unused]] long peakKilobytesOfReading(const std::string &body,
                                             const std::function<bool(const XmlDocument &)> &read) {
    // The reading is done in a child so that its peak is not mixed with memory this process has
    // used before. The child leaves through _exit(), which runs none of the exit handlers and
    // flushes none of the buffers it inherited from the test program.
    const pid_t child = fork();
    if (child == 0) {
        // The body is copied before the first measurement, so the copy belongs to the starting
        // figure and not to what the reading adds.
        const platform::ResponseBody received = platform::ResponseBody::fromBytes(body);
        const long before = statusKilobytes("VmRSS:");
        // Writing 5 to clear_refs sets the peak, VmHWM, back to the memory resident now. Without
        // this the peak would still be that of the parent's earlier work, and the difference from
        // `before` would say nothing of this reading.
        QFile peak(QStringLiteral("/proc/self/clear_refs"));
        if (!peak.open(QIODevice::WriteOnly) || peak.write("5") != 1)
            _exit(2);
        peak.close();
        XmlDocument doc;
        if (!doc.loadXML(received) || !read(doc))
            _exit(3);
        // An exit status holds only 8 bits, so the figure is sent in MiB, plus 10 to keep it clear
        // of the failure codes 2 and 3, and capped at 250. An added 5,120 kB is 5 MiB and leaves
        // as 15; the parent takes off the 10 and returns 5 * 1024 = 5,120.
        const long added = statusKilobytes("VmHWM:") - before;
        // The figure goes back as the exit status, in MiB.
        _exit(int(std::min(added / 1024 + 10, 250L)));
    }
    int status = 0;
    // A child ended by a signal and one that left with a failure code below 10 both count as
    // failed. Zero growth arrives as 10 and is a valid result.
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) < 10)
        return -1;
    return long(WEXITSTATUS(status) - 10) * 1024;
}

} // namespace

// Names chosen so that a hash anyone can compute puts them all on one slot of a table, each
// used again and again: as element names after the list, and as namespace prefixes around it. The
// list is read, within the memory the same document with ordinary names takes; the time it takes is
// the bench's to measure.
void TestDocument::collidingNamesAreRead_data() {
    // The rows with ordinary names are the yardstick: both kinds go through the same checks and
    // are held to the same memory limit.
    QTest::addColumn<bool>("asPrefixes");
    QTest::addColumn<bool>("colliding");
    QTest::newRow("colliding element names") << false << true;
    QTest::newRow("ordinary element names") << false << false;
    QTest::newRow("colliding prefixes") << true << true;
    QTest::newRow("ordinary prefixes") << true << false;
}

void TestDocument::collidingNamesAreRead() {
    QFETCH(bool, asPrefixes);
    QFETCH(bool, colliding);
    constexpr int kNames = 2000;
    constexpr std::size_t kBytes = 1'000'000;
    const std::vector<std::string> names = colliding ? hostile_documents::collidingNames(kNames, 12)
                                                     : hostile_documents::ordinaryNames(kNames);
    const std::string body = asPrefixes
                                 ? hostile_documents::declaredPrefixes(twoMessages(), names, kBytes)
                                 : hostile_documents::namedElements(twoMessages(), names, kBytes);
    // The list comes first or lies innermost, depending on the shape; in both it has to be found
    // whole among the other names.
    const QStringList listed{QStringLiteral("11 one"), QStringLiteral("22 two")};
    XmlDocument doc;
    QVERIFY(doc.loadXML(platform::ResponseBody::fromBytes(body)));
    QCOMPARE(messagesOf(doc), listed);
    // Looks up the last of the names as well, which shows that the elements after the list were
    // read and can be found. Prefixes are not element names, so there is nothing of that kind to
    // look up for them.
    if (!asPrefixes)
        QVERIFY(doc.getElementsByTagName(QString::fromStdString(names.back())).length() > 0);
#if !defined(__SANITIZE_ADDRESS__)
    // Measured only without the address sanitizer, whose own bookkeeping would be counted too. The
    // lambda reads the list inside the child, so the memory of searching is part of the peak along
    // with that of parsing.
    const long peak = peakKilobytesOfReading(
        body, [&listed](const XmlDocument &read) { return messagesOf(read) == listed; });
    QVERIFY(peak >= 0);
    // The limit is ten times the body plus 1 MiB: for 1,000,000 bytes that is 9,765 + 1,024 =
    // 10,789 kB. The extra MiB leaves room for small fixed costs. A failure prints the measured
    // figure.
    QVERIFY2(peak <= long(body.size()) * 10 / 1024 + 1024, qPrintable(QString::number(peak)));
#endif
}

// The first descendant of each name for each node of a list, nested nodes included: what a
// search from each node finds.
void TestDocument::firstDescendantsOfEachNode_data() {
    // Each entry of `expected` belongs to one listed node and holds one word per name, in the
    // order of `names`. A "-" means that the node has no descendant of that name.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("listed");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<int>("count");
    QTest::addColumn<QStringList>("expected"); // per node, per name: the first child's value

    const QStringList idText{QStringLiteral("id"), QStringLiteral("text")};
    // The second `m` has its text before its id. The result still reads "2 b", since the order of
    // the names decides and not that of the document.
    QTest::newRow("flat") << QStringLiteral("<r><m><id>1</id><text>a</text></m>"
                                            "<m><text>b</text><id>2</id></m></r>")
                          << QStringLiteral("m") << idText << 2
                          << QStringList{QStringLiteral("1 a"), QStringLiteral("2 b")};
    // The outer `m` has an id of its own, 2, but the inner one's 1 comes earlier in the document
    // and so is its first descendant. The inner `m` has no text, and the outer one's must not be
    // lent to it.
    QTest::newRow("nested, the inner one's come first")
        << QStringLiteral("<r><m><m><id>1</id></m><id>2</id><text>a</text></m></r>")
        << QStringLiteral("m") << idText << 2
        << QStringList{QStringLiteral("1 a"), QStringLiteral("1 -")};
    // The outer `m` takes its own id, 1, but the text "b" of the inner one, which comes before its
    // own "a". A node's two answers can thus come from different depths.
    QTest::newRow("nested, the outer one's before the inner one")
        << QStringLiteral("<r><m><id>1</id><m><text>b</text><id>2</id></m><text>a</text></m></r>")
        << QStringLiteral("m") << idText << 2
        << QStringList{QStringLiteral("1 b"), QStringLiteral("2 b")};
    // One id, 3, is the first for three nested nodes at once, while the text after the inner ones
    // belongs to the outermost alone. The sibling starts afresh and takes nothing from them.
    QTest::newRow("three deep, then a sibling")
        << QStringLiteral("<r><m><m><m><id>3</id></m></m><text>t</text></m>"
                          "<m><id>4</id><text>u</text></m></r>")
        << QStringLiteral("m") << idText << 4
        << QStringList{QStringLiteral("3 t"), QStringLiteral("3 -"), QStringLiteral("3 -"),
                       QStringLiteral("4 u")};
    QTest::newRow("a name no element has")
        << QStringLiteral("<r><m><id>1</id></m></r>") << QStringLiteral("m") << idText << 1
        << QStringList{QStringLiteral("1 -")};
    // Each `m` is both a listed node and a possible answer. The inner one answers for the outer
    // one and has no answer itself.
    QTest::newRow("the listed name itself: descendants only")
        << QStringLiteral("<r><m>x<m>y</m></m></r>") << QStringLiteral("m")
        << QStringList{QStringLiteral("m")} << 2
        << QStringList{QStringLiteral("y"), QStringLiteral("-")};
    // Three nodes match but a count of 2 is passed, so the result must end after the second.
    QTest::newRow("only the first nodes asked for")
        << QStringLiteral("<r><m><id>1</id></m><m><id>2</id></m><m><id>3</id></m></r>")
        << QStringLiteral("m") << QStringList{QStringLiteral("id")} << 2
        << QStringList{QStringLiteral("1"), QStringLiteral("2")};
    // The first child of `id` is the element `b`, and the "1" after it is not looked for: the
    // first child counts, not the first value.
    QTest::newRow("an element before its value")
        << QStringLiteral("<r><m><id><b/>1</id></m></r>") << QStringLiteral("m")
        << QStringList{QStringLiteral("id")} << 1 << QStringList{QStringLiteral("<element>")};
}

void TestDocument::firstDescendantsOfEachNode() {
    QFETCH(QString, body);
    QFETCH(QString, listed);
    QFETCH(QStringList, names);
    QFETCH(int, count);
    QFETCH(QStringList, expected);

    XmlDocument doc;
    QVERIFY(doc.loadXML(body));
    const XmlNodeList list = doc.getElementsByTagName(listed);
    // Indexed as firsts[i][k]: i is the node's place in the list and k the place of the name in
    // `names`.
    const std::vector<std::vector<XmlNode>> firsts = list.firstDescendantsNamed(names, count);
    QStringList seen;
    for (std::size_t i = 0; i < firsts.size(); ++i) {
        QStringList values;
        for (std::size_t k = 0; k < firsts[i].size(); ++k) {
            const XmlNode &first = firsts[i][k];
            // The same node a search from the listed node finds.
            const XmlNode searched =
                list.item(int(i)).getElementsByTagName(names[qsizetype(k)]).item(0);
            // The plain search is the reference: both have to agree first on whether there is such
            // a descendant, and then on what it holds.
            QCOMPARE(first.isNull(), searched.isNull());
            if (first.isNull()) {
                values << QStringLiteral("-");
                continue;
            }
            // A found element needs at least one child, as those in the rows have; nodeValue() on
            // a null child would throw.
            const XmlNode child = first.childNodes().item(0);
            QCOMPARE(child.nodeValue(), searched.childNodes().item(0).nodeValue());
            const std::optional<QString> value = child.nodeValue();
            values << (value ? *value : QStringLiteral("<element>"));
        }
        seen << values.join(QLatin1Char(' '));
    }
    QCOMPARE(seen, expected);
}

// Whether a node lies inside an element: its descendants at any depth, and nothing before, after
// or above it, nor the element itself, nor a node of another document.
void TestDocument::containsOnlyDescendants_data() {
    // The test looks up the first element called `outer` and the first called `inner`, then asks
    // whether the one contains the other.
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("outer"); // the first element of each name
    QTest::addColumn<QString>("inner");
    QTest::addColumn<bool>("contains");
    QTest::newRow("a child") << QStringLiteral("<r><a><c/></a></r>") << QStringLiteral("a")
                             << QStringLiteral("c") << true;
    // An empty `b` comes before the one that holds `c`, so looking only into the first child would
    // miss it.
    QTest::newRow("a grandchild after a child")
        << QStringLiteral("<r><a><b/><b><c/></b></a></r>") << QStringLiteral("a")
        << QStringLiteral("c") << true;
    // `c` is the last node inside `a` and `d` follows straight after the end tags: the far edge of
    // what `a` contains. The two rows after this one test the near side of the same edge, where
    // `c` comes just after `a` has ended.
    QTest::newRow("the last descendant") << QStringLiteral("<r><a><b><b><c/></b></b></a><d/></r>")
                                         << QStringLiteral("a") << QStringLiteral("c") << true;
    QTest::newRow("the next sibling")
        << QStringLiteral("<r><a/><c/></r>") << QStringLiteral("a") << QStringLiteral("c") << false;
    QTest::newRow("the sibling after its children")
        << QStringLiteral("<r><a><b>t</b></a><c/></r>") << QStringLiteral("a")
        << QStringLiteral("c") << false;
    QTest::newRow("the sibling before")
        << QStringLiteral("<r><c/><a/></r>") << QStringLiteral("a") << QStringLiteral("c") << false;
    QTest::newRow("its parent") << QStringLiteral("<r><c><a/></c></r>") << QStringLiteral("a")
                                << QStringLiteral("c") << false;
    // `outer` and `inner` name the same element here. It has a child, so the answer does not come
    // merely from its being empty.
    QTest::newRow("itself") << QStringLiteral("<r><a><c/></a></r>") << QStringLiteral("a")
                            << QStringLiteral("a") << false;
}

void TestDocument::containsOnlyDescendants() {
    QFETCH(QString, body);
    QFETCH(QString, outer);
    QFETCH(QString, inner);
    QFETCH(bool, contains);
    XmlDocument doc;
    QVERIFY(doc.loadXML(body));
    const XmlNode container = doc.getElementsByTagName(outer).item(0);
    const XmlNode node = doc.getElementsByTagName(inner).item(0);
    QVERIFY(!container.isNull() && !node.isNull());
    QCOMPARE(container.contains(node), contains);
    // The second document is read from the same text, so its `inner` element stands at the same
    // place in a tree of the same shape. It must not count as contained, which a comparison of
    // positions alone could not tell.
    XmlDocument other;
    QVERIFY(other.loadXML(body));
    QVERIFY(!container.contains(other.getElementsByTagName(inner).item(0)));
    // Asking about a null node gives false and does not throw.
    QVERIFY(!container.contains(XmlNode()));
}

// firstChild() and the length of a document's list are answered without the walk that
// childNodes().item(0) and item() take: both give what the walk gives, on every node.
void TestDocument::shortcutsAgreeWithTheWalk_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QStringList>("names"); // counted over the document and under each element

    // `p:a` beside `a` tells names with a prefix from plain ones, and no body has an element
    // called `none`, so a count of zero is checked as well.
    const QStringList names{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("p:a"),
                            QStringLiteral("r"), QStringLiteral("none")};
    QTest::newRow("empty elements and text")
        << QStringLiteral("<r><a/><a></a><a>t</a><b><a/></b></r>") << names;
    // The `a` elements begin in turn with a comment, an instruction, a CDATA section, an entity
    // reference, an element and blank text. Only the reference and the element have no value.
    QTest::newRow("every kind of first child")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY e 'x'>]><r><a><!--c--></a><a><?p d?></a>"
                          "<a><![CDATA[cd]]></a><a>&e;</a><a><b/></a><a>\n  </a></r>")
        << names;
    // A parser may hand over such text in several pieces, at line ends and at references. Both
    // ways of asking must agree on where the first text node begins and ends.
    QTest::newRow("text split by newlines and references")
        << QStringLiteral("<r><a>one\ntwo&amp;three\r\nfour</a><a>\n\n  \n</a></r>") << names;
    QTest::newRow("nested same names")
        << QStringLiteral("<r><a><a><a>deep</a></a>x</a><a/></r>") << names;
    // Inside `b` the prefix p is bound to another namespace. `p:a` is counted by its written name
    // there too, so the document has two of them.
    QTest::newRow("prefixes beside plain names")
        << QStringLiteral("<r xmlns:p='urn:p' xmlns='urn:d'><p:a>1</p:a><a>2</a>"
                          "<b xmlns:p='urn:q'><p:a>3</p:a></b></r>")
        << names;
    // Every third round adds an `a` with text and the other rounds an empty `a` inside a `b`. That
    // makes 300 `a`, 200 of them one level deeper, and 200 `b`.
    QString many = QStringLiteral("<r>");
    for (int i = 0; i < 300; ++i)
        many += i % 3 == 0 ? QStringLiteral("<a>%1</a>").arg(i) : QStringLiteral("<b><a/></b>");
    many += QStringLiteral("</r>");
    QTest::newRow("more elements of a name than a count keeps") << many << names;
}

void TestDocument::shortcutsAgreeWithTheWalk() {
    QFETCH(QString, body);
    QFETCH(QStringList, names);

    XmlDocument doc;
    QVERIFY(doc.loadXML(body));
    std::vector<XmlNode> nodes;
    collectNodes(doc.getElementsByTagName(QStringLiteral("r")).item(0), nodes);
    QVERIFY(nodes.size() > 1);
    for (const XmlNode &node : nodes) {
        QCOMPARE(shownByTheWalk(node.firstChild()), shownByTheWalk(node.childNodes().item(0)));
        // Also true for an entity reference, which has no value either; a search under it is
        // allowed and finds nothing.
        const bool element = !node.nodeValue();
        for (const QString &name : names) {
            if (element) {
                // The length and the items are taken from two separate lists, so neither can rest
                // on what the other has already worked out.
                const XmlNodeList under = node.getElementsByTagName(name);
                QCOMPARE(under.length(), itemsOf(node.getElementsByTagName(name)));
            }
        }
    }
    for (const QString &name : names) {
        const int walked = itemsOf(doc.getElementsByTagName(name));
        QCOMPARE(doc.getElementsByTagName(name).length(), walked);
        // Counted after some were read, and read after the count, the list is the same.
        const XmlNodeList list = doc.getElementsByTagName(name);
        const XmlNode second = list.item(1);
        QCOMPARE(list.length(), walked);
        QCOMPARE(shownByTheWalk(list.item(1)), shownByTheWalk(second));
        QCOMPARE(itemsOf(list), walked);
    }
}

// Element names are numbered through a small table of names seen lately before the full one:
// names that share its slots, more names than it holds, and a name written with a prefix beside
// the same local name keep each their own elements.
void TestDocument::manyNamesKeepTheirElements_data() {
    // The body gets names times rounds plain elements: 8 * 50 = 400, 1500 * 3 = 4,500 and 40 * 5 =
    // 200, the last with as many prefixed ones beside them.
    QTest::addColumn<int>("names");
    QTest::addColumn<int>("rounds");
    QTest::addColumn<bool>("prefixed");
    QTest::newRow("a few names, often") << 8 << 50 << false;
    QTest::newRow("more names than the table has slots") << 1500 << 3 << false;
    QTest::newRow("prefixed names beside plain ones") << 40 << 5 << true;
}

void TestDocument::manyNamesKeepTheirElements() {
    QFETCH(int, names);
    QFETCH(int, rounds);
    QFETCH(bool, prefixed);

    // Names alike in size, first, middle and last byte: n0000x, n0001x, ...
    const auto nameOf = [](int n) {
        // The number is padded with zeros to four digits, so 7 gives n0007x. Four digits suffice
        // for the largest row, whose highest number is 1499.
        return QStringLiteral("n%1x").arg(n, 4, 10, QLatin1Char('0'));
    };
    QString body = QStringLiteral("<r xmlns:p='urn:p'>");
    std::vector<int> expected(std::size_t(names), 0);
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < names; ++i) {
            // Each round in another order, so that names follow different names each time.
            const int n = (i * (2 * round + 1)) % names;
            // Counted as they are written, because a round need not use each name once. With 1,500
            // names the second round steps by 3, so it writes 500 of them three times and leaves
            // out the rest. The first round steps by 1 and writes each name once, so no count is
            // zero and item(0) below exists.
            ++expected[std::size_t(n)];
            body += QStringLiteral("<%1>%2</%1>").arg(nameOf(n)).arg(n);
            if (prefixed)
                body += QStringLiteral("<p:%1>p%2</p:%1>").arg(nameOf(n)).arg(n);
        }
    }
    body += QStringLiteral("</r>");
    XmlDocument doc;
    QVERIFY(doc.loadXML(body));
    for (int n = 0; n < names; ++n) {
        const XmlNodeList plain = doc.getElementsByTagName(nameOf(n));
        QCOMPARE(plain.length(), expected[std::size_t(n)]);
        QCOMPARE(itemsOf(plain), expected[std::size_t(n)]);
        // The text of an element is its name's number, so a list filed under the wrong name shows
        // here even if its length happens to match.
        QCOMPARE(describeValue(plain.item(0).firstChild()), QString::number(n));
        if (prefixed) {
            // The prefixed elements were written as often as the plain ones, so the counts alone
            // cannot tell them apart; the "p" before the number in their text does.
            const XmlNodeList withPrefix =
                doc.getElementsByTagName(QStringLiteral("p:") + nameOf(n));
            QCOMPARE(withPrefix.length(), expected[std::size_t(n)]);
            QCOMPARE(describeValue(withPrefix.item(0).firstChild()), QStringLiteral("p%1").arg(n));
        }
    }
}

// A tree fills the storage a tree that went before it left: what a live document holds stays
// its own while others come and go, the longer and the shorter ones.
void TestDocument::treesAfterOthersKeepTheirValues() {
    // Builds `count` elements `v` whose text is the word and a running number, so that a value
    // shows which document it came from as well as its place.
    const auto page = [](const QString &word, int count) {
        QString body = QStringLiteral("<r>");
        for (int i = 0; i < count; ++i)
            body += QStringLiteral("<v>%1 %2</v>").arg(word).arg(i);
        return body + QStringLiteral("</r>");
    };
    const auto values = [](const XmlDocument &doc) {
        QStringList out;
        const XmlNodeList list = doc.getElementsByTagName(QStringLiteral("v"));
        for (int i = 0; i < list.length(); ++i)
            out << describeValue(list.item(i).firstChild());
        return out;
    };
    // Declared outside the block so that the strings outlive `first`. They are checked only after
    // other trees have been built, when text that still lay in storage given up by the first tree
    // could have been overwritten.
    QStringList firstValues;
    {
        XmlDocument first;
        QVERIFY(first.loadXML(page(QStringLiteral("first"), 70000)));
        firstValues = values(first);
    }
    // This short tree is built once the long one is gone, and it stays alive while `third` and
    // `fourth` come and go. Its three values are read again after them.
    XmlDocument second;
    QVERIFY(second.loadXML(page(QStringLiteral("second"), 3)));
    {
        // As long as the first tree, but built while `second` is alive, so it must not take over
        // anything that one holds. Its last value, number 69,999, shows that it was filled to the
        // end.
        XmlDocument third;
        QVERIFY(third.loadXML(page(QStringLiteral("third"), 70000)));
        QCOMPARE(values(third).size(), 70000);
        QCOMPARE(values(third).back(), QStringLiteral("third 69999"));
        XmlDocument fourth;
        QVERIFY(fourth.loadXML(page(QStringLiteral("fourth"), 2)));
        QCOMPARE(values(fourth),
                 (QStringList{QStringLiteral("fourth 0"), QStringLiteral("fourth 1")}));
    }
    QCOMPARE(firstValues.size(), 70000);
    QCOMPARE(firstValues.back(), QStringLiteral("first 69999"));
    QCOMPARE(values(second), (QStringList{QStringLiteral("second 0"), QStringLiteral("second 1"),
                                          QStringLiteral("second 2")}));
    // One more tree after the long and the short one have been destroyed. `second` is then checked
    // a last time, since this load too could have written over it.
    XmlDocument fifth;
    QVERIFY(fifth.loadXML(page(QStringLiteral("fifth"), 1)));
    QCOMPARE(values(fifth), QStringList{QStringLiteral("fifth 0")});
    QCOMPARE(values(second).back(), QStringLiteral("second 2"));
}

// A service that learns how one run of the program hashes names learns nothing of the next: two
// processes hash the same names differently, even where Qt's own per-process hash key is fixed
// with QT_HASH_SEED (Qt mixes it into every keyed hash, which would hide a key of ours that is the
// same in every process).
void TestDocument::namesAreKeyedPerProcess_data() {
    QTest::addColumn<bool>("qtKeyFixed");
    QTest::newRow("as a program starts") << false;
    QTest::newRow("Qt's own hash key fixed") << true;
}

void TestDocument::namesAreKeyedPerProcess() {
    QFETCH(bool, qtKeyFixed);
    const QStringList names{QStringLiteral("direct_message"), QStringLiteral("id"),
                            QStringLiteral("aaaaaaa")};
    QList<QStringList> hashes;
    for (int run = 0; run < 2; ++run) {
        QProcess probe;
        // Starts from this process's environment so that the probe can find its libraries, and
        // then sets or removes the one variable. Removing it matters when the tests themselves are
        // run with QT_HASH_SEED set.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        if (qtKeyFixed)
            environment.insert(QStringLiteral("QT_HASH_SEED"), QStringLiteral("0"));
        else
            environment.remove(QStringLiteral("QT_HASH_SEED"));
        probe.setProcessEnvironment(environment);
        probe.start(QStringLiteral(QUILLORY_NAME_HASH_PROBE), names);
        // Also false when the probe could not be started, so a wrong path fails here and not later
        // with an empty result.
        QVERIFY(probe.waitForFinished());
        QCOMPARE(probe.exitStatus(), QProcess::NormalExit);
        QCOMPARE(probe.exitCode(), 0);
        // The probe prints one number a line. The last line end leaves an empty piece behind it,
        // which is skipped so that the number of hashes matches the number of names.
        hashes << QString::fromLatin1(probe.readAllStandardOutput())
                      .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        QCOMPARE(hashes.back().size(), names.size());
    }
    // Each name is compared with itself across the two runs, and one equal pair is enough to fail,
    // with that name as the message.
    for (qsizetype i = 0; i < names.size(); ++i)
        QVERIFY2(hashes[0][i] != hashes[1][i], qPrintable(names[i]));
}

// 31 MB of empty elements after a list, read in a child process whose address space may grow by
// 300 MB at most; once the document is gone, its memory is the system's again. That holds also
// where the allocator would keep what is freed, as it does with its heap's top held by anything
// allocated after the parse, or once large blocks are no longer mapped on their own.
void TestDocument::emptyElementsStayWithinMemory_data() {
    QTest::addColumn<bool>("allocatorKeepsFreedMemory");
    QTest::newRow("as the allocator starts") << false;
#ifdef __GLIBC__
    QTest::newRow("the allocator keeping what is freed") << true;
#endif
}

void TestDocument::emptyElementsStayWithinMemory() {
#if defined(__SANITIZE_ADDRESS__)
    QSKIP("the address sanitizer reserves far more address space than any limit allows");
#else
    QFETCH(bool, allocatorKeepsFreedMemory);
    // The body is made before the fork, so the child has it from the start and it counts neither
    // towards the 300 MB nor towards the growth measured.
    const QString body = fromUtf8(hostile_documents::emptyElements(twoMessages(), 31'000'000));
    const pid_t child = fork();
    QVERIFY(child >= 0);
    if (child == 0) {
#ifdef __GLIBC__
        // Blocks under 32 MiB now come from the heap instead of being mapped on their own, and the
        // heap's top is handed back only once over 1 GiB of it is free. Memory that is merely
        // freed would then stay with the process. mallopt() returns 0 when it fails.
        if (allocatorKeepsFreedMemory &&
            (mallopt(M_MMAP_THRESHOLD, 32 << 20) == 0 || mallopt(M_TRIM_THRESHOLD, 1 << 30) == 0))
            _exit(6);
#else
        Q_UNUSED(allocatorKeepsFreedMemory);
#endif
        // The exit codes tell the stages apart: 2 for the measurement or the limit, 3 for an
        // exception, 4 for a wrong list, 5 for memory not given back and 6 for the allocator's
        // settings. The parent compares the code with 0, so a failure shows which it was.
        const long before = statusKilobytes("VmRSS:");
        rlimit limit{};
        const auto size = static_cast<rlim_t>(statusKilobytes("VmSize:")) * 1024;
        // The limit is the address space in use now plus 300 MiB, so the size of the test program
        // itself does not matter.
        limit.rlim_cur = limit.rlim_max = size + (rlim_t(300) << 20);
        if (before < 0 || setrlimit(RLIMIT_AS, &limit) != 0)
            _exit(2);
        bool listed = false;
        // An allocation refused by the limit can arrive as std::bad_alloc, which becomes code 3.
        // The block also ends the life of `doc`, so its memory must be back with the system before
        // the last measurement.
        try {
            XmlDocument doc;
            listed = doc.loadXML(body) &&
                     messagesOf(doc) ==
                         QStringList({QStringLiteral("11 one"), QStringLiteral("22 two")});
        } catch (...) {
            _exit(3);
        }
        if (!listed)
            _exit(4);
        // Growth under 20 MiB passes, which is less than the 31 MB of the body alone.
        _exit(statusKilobytes("VmRSS:") - before < 20 * 1024 ? 0 : 5);
    }
    int status = 0;
    QCOMPARE(waitpid(child, &status, 0), child);
    // Checked before the exit code, which means nothing for a process ended by a signal.
    QVERIFY2(WIFEXITED(status), "the child was killed");
    QCOMPARE(WEXITSTATUS(status), 0);
#endif
}

// The sign-in reads one answer with the check and with the reader: one parse serves both, and
// a different body is parsed afresh, one of the same size too.
void TestDocument::sameBodyIsParsedOncePerReuse_data() {
    QTest::addColumn<bool>("asBytes");
    QTest::newRow("text") << false;
    QTest::newRow("bytes") << true;
}

void TestDocument::sameBodyIsParsedOncePerReuse() {
    QFETCH(bool, asBytes);
    // Makes a new body from the text at each call, of the kind the row asks for, so the loads
    // below do not all share one object.
    const auto body = [asBytes](const char *text) {
        return asBytes ? platform::ResponseBody::fromBytes(text)
                       : platform::ResponseBody(QString::fromUtf8(text));
    };
    const platform::ResponseBody one = body("<r><m>one</m></r>");
    {
        // Lives to the end of the block. The load after the block takes the same body once it is
        // gone and has to work just as well.
        const platform::XmlParseReuse reuse;
        XmlDocument check;
        QVERIFY(check.loadXML(one));
        XmlDocument reader;
        // Loads a copy of the body that `check` has read, while `check` is still alive: the second
        // document must show the whole content as well.
        QVERIFY(reader.loadXML(platform::ResponseBody(one)));
        QCOMPARE(firstChildValues(reader.getElementsByTagName(QStringLiteral("m"))),
                 QStringList{QStringLiteral("one")});
        XmlDocument other;
        // "two" is as long as "one", so the bodies have equal sizes. Telling them apart by size
        // would give this document the first one's text.
        QVERIFY(other.loadXML(body("<r><m>two</m></r>")));
        QCOMPARE(firstChildValues(other.getElementsByTagName(QStringLiteral("m"))),
                 QStringList{QStringLiteral("two")});
        XmlDocument again;
        // The first text once more, in a new body and after a different one came between.
        QVERIFY(again.loadXML(body("<r><m>one</m></r>")));
        QCOMPARE(firstChildValues(again.getElementsByTagName(QStringLiteral("m"))),
                 QStringList{QStringLiteral("one")});
        XmlDocument broken;
        // A body that was refused is refused again when another document loads it: the earlier
        // attempt must not make the second look like a success.
        QVERIFY(!broken.loadXML(body("<r>")));
        QVERIFY(!XmlDocument().loadXML(body("<r>")));
        XmlDocument none;
        // A body made from an empty text and one made from nothing are both refused, right after
        // the loads that succeeded.
        QVERIFY(!none.loadXML(body("")));
        QVERIFY(!none.loadXML(platform::ResponseBody()));
    }
    XmlDocument after;
    QVERIFY(after.loadXML(one));
    QCOMPARE(firstChildValues(after.getElementsByTagName(QStringLiteral("m"))),
             QStringList{QStringLiteral("one")});
}

void TestDocument::reloadReplacesTheDocument() {
    XmlDocument doc;
    QVERIFY(doc.loadXML(QStringLiteral("<a>first</a>")));
    // A failed load also gives up the document that was there before, so neither "first" nor
    // "broken" may be found. The same object can then be loaded again.
    QVERIFY(!doc.loadXML(QStringLiteral("<a>broken")));
    QCOMPARE(doc.getElementsByTagName(QStringLiteral("a")).length(), 0);
    QVERIFY(doc.loadXML(QStringLiteral("<r><a>second</a></r>")));
    QCOMPARE(firstChildValues(doc.getElementsByTagName(QStringLiteral("a"))),
             QStringList{QStringLiteral("second")});
}

void TestDocument::missingNodeFails() {
    XmlDocument doc;
    QVERIFY(doc.loadXML(QStringLiteral("<r><e/></r>")));
    const XmlNodeList list = doc.getElementsByTagName(QStringLiteral("e"));
    QVERIFY(!list.item(0).isNull());
    // An index past the end or below zero gives a null node; the failure comes only when something
    // is asked of that node.
    QVERIFY(list.item(1).isNull());
    QVERIFY(list.item(-1).isNull());

    // `e` is empty, so its first child is null. Each call below must throw and not answer with an
    // empty list or value, which would look like an element that is there but empty.
    const XmlNode missing = list.item(0).childNodes().item(0);
    QVERIFY(missing.isNull());
    QVERIFY_THROWS_EXCEPTION(platform::Failure, missing.childNodes());
    QVERIFY_THROWS_EXCEPTION(platform::Failure, missing.nodeValue());
    QVERIFY_THROWS_EXCEPTION(platform::Failure, missing.getElementsByTagName(QStringLiteral("e")));
    QVERIFY_THROWS_EXCEPTION(platform::Failure, platform::valueAsText(std::nullopt));
    // An absent value throws, but a value that is an empty string is passed on as it is. Callers
    // can therefore tell a missing element from an empty one.
    QCOMPARE(platform::valueAsText(QString()), QString());
}

void TestDocument::externalEntitiesAreNeverRead_data() {
    QTest::addColumn<QString>("body"); // @text@: a text file, @dtd@: a DTD declaring `e`

    QTest::newRow("general entity, file URL")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM 'file://@text@'>]><r>&e;</r>");
    QTest::newRow("general entity, plain path")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM '@text@'>]><r><v>&e;</v></r>");
    QTest::newRow("public identifier")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY e PUBLIC '-//x//y' '@text@'>]><r>&e;</r>");
    // Here the outside file would declare `e` itself, so a parser that fetched it would have the
    // declaration that the reference in `r` needs. The next row tries the same through the
    // external subset.
    QTest::newRow("parameter entity")
        << QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM '@dtd@'> %p;]><r>&e;</r>");
    QTest::newRow("external subset") << QStringLiteral("<!DOCTYPE r SYSTEM '@dtd@'><r>&e;</r>");
}

void TestDocument::externalEntitiesAreNeverRead() {
    QFETCH(QString, body);

    // Made anew for each row, so an opening noticed at the end belongs to this body. The paths are
    // known only now, which is why the rows carry placeholders.
    testing_support::CanaryFiles bait;
    QVERIFY(bait.isValid());

    XmlDocument doc;
    body.replace(QStringLiteral("@text@"), bait.textPath())
        .replace(QStringLiteral("@dtd@"), bait.dtdPath());
    // The result is left open: refusing the document and reading it with the reference unresolved
    // are both acceptable. What counts is that the text never appears and the files are not
    // opened.
    doc.loadXML(body);
    QStringList values;
    // A refused document has no `r`, so the loop then collects nothing and only the check on the
    // files remains.
    const XmlNodeList roots = doc.getElementsByTagName(QStringLiteral("r"));
    for (int i = 0; i < roots.length(); ++i)
        collectValues(roots.item(i), values);
    for (const QString &value : values)
        QVERIFY2(!value.contains(bait.canary()), qPrintable(value));
    // Seeing the value is not the only way to notice a read: a DTD loaded but not substituted
    // shows nothing.
    QVERIFY(!bait.wasOpened());
}

void TestDocument::externalEntitiesNeverReachTheNetwork() {
    QTcpServer server;
    // Without a port given, the system picks a free one, so runs side by side do not collide. The
    // documents below are given that port.
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString address = QStringLiteral("http://127.0.0.1:%1/e.dtd").arg(server.serverPort());
    // The three ways a document can name an outside resource: a general entity used in the
    // content, a parameter entity used in the document type, and the external subset.
    const QStringList bodies = {
        QStringLiteral("<!DOCTYPE r [<!ENTITY e SYSTEM '%1'>]><r>&e;</r>").arg(address),
        QStringLiteral("<!DOCTYPE r [<!ENTITY % p SYSTEM '%1'> %p;]><r/>").arg(address),
        QStringLiteral("<!DOCTYPE r SYSTEM '%1'><r/>").arg(address),
    };
    int connections = 0;
    // Runs on this thread when processEvents() is called. It takes all waiting connections, counts
    // them and breaks each off, so the loading thread would get an error at once.
    connect(&server, &QTcpServer::newConnection, &server, [&] {
        while (QTcpSocket *socket = server.nextPendingConnection()) {
            ++connections;
            socket->abort();
            socket->deleteLater();
        }
    });

    // Loaded on another thread so that the server can turn a fetch away at once; otherwise a
    // parser that did connect would sit waiting for an answer until its own time-out.
    std::unique_ptr<QThread> loader(QThread::create([bodies] {
        for (const QString &body : bodies) {
            XmlDocument doc;
            doc.loadXML(body);
        }
    }));
    loader->start();
    // Waits for the loader 10 ms at a time and handles events in between. Waiting for it without a
    // break would keep the server from accepting anything.
    while (!loader->wait(QDeadlineTimer(10)))
        QCoreApplication::processEvents();
    // One more pass for a connection that came in after the last round of events, just before the
    // loader ended; the count is read only then.
    QCoreApplication::processEvents();
    QCOMPARE(connections, 0);
    QVERIFY(!server.hasPendingConnections());
}

void TestDocument::entityBombStaysBounded_data() {
    QTest::addColumn<QString>("body");

    // Each level is ten references to the one below: l1 is ten copies of l0, l2 a hundred, and l10
    // stands for ten thousand million. The declarations stay short because each adds only ten
    // references.
    QString declarations = QStringLiteral("<!ENTITY l0 'lollollollollollollollollollol'>");
    for (int level = 1; level <= 10; ++level) {
        QString refs;
        for (int k = 0; k < 10; ++k)
            refs += QStringLiteral("&l%1;").arg(level - 1);
        declarations += QStringLiteral("<!ENTITY l%1 '%2'>").arg(level).arg(refs);
    }
    QTest::newRow("in content")
        << QStringLiteral("<!DOCTYPE r [%1]><r><v>&l10;</v></r>").arg(declarations);
    // In an attribute value a reference cannot stay behind as a node of its own, so this reaches
    // the expansion by another way than the row above.
    QTest::newRow("in an attribute")
        << QStringLiteral("<!DOCTYPE r [%1]><r a='&l10;'><v>x</v></r>").arg(declarations);
    // a and b refer to each other, so the expansion has no end at all; no limit on size alone
    // describes it.
    QTest::newRow("recursive") << QStringLiteral(
        "<!DOCTYPE r [<!ENTITY a '&b;'><!ENTITY b '&a;'>]><r><v>&a;</v></r>");
}

// Fully expanded, the first two would be some 30 GB of text; a parser without limits would run out
// of memory or time here instead of answering.
void TestDocument::entityBombStaysBounded() {
    QFETCH(QString, body);

    XmlDocument doc;
    // Refusing the document is as good an outcome as reading it, so the result is not checked.
    doc.loadXML(body);
    QStringList values;
    const XmlNodeList roots = doc.getElementsByTagName(QStringLiteral("r"));
    for (int i = 0; i < roots.length(); ++i)
        collectValues(roots.item(i), values);
    // Holds each single value to the length of the whole body, which an expansion of even a few
    // levels would exceed.
    for (const QString &value : values)
        QVERIFY(value.size() <= body.size());
}

// Creates a QCoreApplication but no windows: the server test needs it for processEvents(), and the
// tests run where there is no display.
QTEST_GUILESS_MAIN(TestDocument)
#include "test_document.moc"
