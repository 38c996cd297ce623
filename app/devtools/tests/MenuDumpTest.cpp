// The menu dump: entries numbered by their place (the third under the second top-level entry is
// 10203), captions without "&" and with '"' for an apostrophe, the file in ISO-8859-1 as the
// system's XML reader reads it, an empty bar as an empty tree, and a menu too deep for the
// numbers refused without touching the file.

#include "app/devtools/FMenuDump.h"

#include "base/utils/Rtl.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QProcess>
#include <QtWidgets/QMenu>
#include <QtWidgets/QMenuBar>
#include <QtXml/QDomDocument>

#include <gtest/gtest.h>

namespace {

// What the system's XML tool (an independent parser) reads at an XPath expression.
QString durchXmllint(const QString& datei, const QString& ausdruck)
{
    // If xmllint cannot be started, the output stays empty and the caller's comparison fails.
    // Trimming drops the line end that the tool prints after its result.
    QProcess p;
    p.start(QStringLiteral("xmllint"), {QStringLiteral("--xpath"), ausdruck, datei});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// The checks are EXPECT, because the ASSERT macros return without a value and do not compile in a
// function that returns a document.
QDomDocument lesen(const QString& datei)
{
    QFile f(datei);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QDomDocument doc;
    EXPECT_TRUE(bool(doc.setContent(f.readAll()))) << datei.toStdString();
    return doc;
}

// One dump is read three ways: as raw bytes for encoding, quoting and attribute order, which a
// parser would hide, then as a DOM for numbers and nesting, then by xmllint.
TEST(MenuDump, EntriesAreNumberedByTheirPlaceWithTheirCaptionsCleaned)
{
    qktest::TempFolder tmp;
    QMenuBar bar;
    QMenu* datei = bar.addMenu(QStringLiteral("&Datei"));
    datei->addAction(QStringLiteral("&Neu"));
    // The separator takes a place of its own, "-" with 10102, so the entry after it is 10103.
    datei->addSeparator();
    datei->addAction(QStringLiteral("Kunde's Übersicht"));
    QMenu* zwei = bar.addMenu(QStringLiteral("&Bearbeiten"));
    zwei->addAction(QStringLiteral("Eins"));
    zwei->addAction(QStringLiteral("Zwei"));
    QMenu* drei = zwei->addMenu(QStringLiteral("D&rei <&> 5 €"));
    drei->addAction(QStringLiteral("Tief"));
    const QString pfad = tmp.file(QStringLiteral("FibuMenu.xml"));
    DumpMenuToXML(bar, pfad);

    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray roh = f.readAll();
    EXPECT_TRUE(roh.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>"));
    // The literal is split after \xDC because a hex escape runs on through hex digits and would
    // swallow the "be" of "bersicht".
    EXPECT_TRUE(roh.contains("Kunde&quot;s \xDC" "bersicht")) << "the umlaut as one ISO-8859-1 byte";

    const QDomDocument doc = lesen(pfad);
    const QDomElement tree = doc.documentElement();
    EXPECT_EQ(tree.tagName(), QStringLiteral("Tree"));
    struct Erwartet {
        const char* count;
        QString name;
        int ebene;
    };
    // Each level appends two digits to the parent's number, starting from 1: 1 gives 102 for the
    // second menu, 10203 for its third entry and 1020301 for the first entry below that.
    const Erwartet erwartet[] = {
        {"101", QStringLiteral("Datei"), 1},        {"10101", QStringLiteral("Neu"), 2},
        {"10102", QStringLiteral("-"), 2},          {"10103", QStringLiteral("Kunde\"s Übersicht"), 2},
        {"102", QStringLiteral("Bearbeiten"), 1},   {"10201", QStringLiteral("Eins"), 2},
        {"10202", QStringLiteral("Zwei"), 2},       {"10203", QStringLiteral("Drei <> 5 €"), 2},
        {"1020301", QStringLiteral("Tief"), 3},
    };
    const QDomNodeList items = doc.elementsByTagName(QStringLiteral("item"));
    // This must stop the test on a mismatch, as the loop indexes erwartet by the item's position.
    ASSERT_EQ(items.size(), int(std::size(erwartet)));
    for (int i = 0; i < items.size(); ++i) {
        const QDomElement e = items.at(i).toElement();
        SCOPED_TRACE(erwartet[i].count);
        EXPECT_EQ(e.attribute(QStringLiteral("count")), QLatin1String(erwartet[i].count));
        EXPECT_EQ(e.attribute(QStringLiteral("name")), erwartet[i].name);
        int ebene = 0;
        // Counts the steps up to the root, 1 for a direct child of Tree, so a flat list with
        // correct numbers would still fail.
        for (QDomNode n = e; n != tree; n = n.parentNode())
            ++ebene;
        EXPECT_EQ(ebene, erwartet[i].ebene);
    }
    // name before count, as the file is written
    EXPECT_TRUE(roh.contains("<item name=\"Eins\" count=\"10201\"/>")) << roh.toStdString();
    EXPECT_EQ(durchXmllint(pfad, QStringLiteral("count(//item)")), QString::number(std::size(erwartet))) << "xmllint reads every entry";
    // ISO-8859-1 has no euro sign, so the name survives only if the file holds it as a character
    // reference.
    EXPECT_EQ(durchXmllint(pfad, QStringLiteral("string(/Tree/item[2]/item[3]/@name)")), QStringLiteral("Drei <> 5 €"));
}

TEST(MenuDump, AnEmptyBarGivesAnEmptyTreeAndATooDeepMenuLeavesTheFileAlone)
{
    qktest::TempFolder tmp;
    const QString pfad = tmp.file(QStringLiteral("FibuMenu.xml"));
    QMenuBar leer;
    DumpMenuToXML(leer, pfad);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Tree/>\r\n"));
    // The same QFile is opened again at the end, which fails while it is still open.
    f.close();
    EXPECT_TRUE(lesen(pfad).documentElement().childNodes().isEmpty());

    // Four levels fit (101010101); a fifth overflows the 32-bit number.
    QMenuBar tief;
    QMenu* m = tief.addMenu(QStringLiteral("1"));
    for (int i = 2; i <= 3; ++i)
        m = m->addMenu(QString::number(i));
    m->addAction(QStringLiteral("Blatt4"));
    const QByteArray vier = MenuXML(tief.actions());
    EXPECT_TRUE(vier.contains("count=\"101010101\"")) << vier.toStdString();
    // Turns the leaf into a submenu, owned by m because setMenu takes no ownership. Its entry
    // would be 10101010101, above the limit of 2147483647.
    m->actions().first()->setMenu(new QMenu(m));
    m->actions().first()->menu()->addAction(QStringLiteral("Blatt5"));
    EXPECT_THROW(DumpMenuToXML(tief, pfad), EIntOverflow);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<Tree/>\r\n")) << "nothing saved";
}

} // namespace
