/*
 * Exercises the conversion between RTF, QTextDocument, plain text and HTML. The round-trip tests
 * build a document or an RTF string, send it through WriteRtf and ReadRtf, and compare the bytes
 * of a second save as well as the plain text, so a loss in either direction shows up. The picture
 * tests share one small generated PNG, a helper that collects image formats from a document, and
 * the expected text box. The utility tests work on RTF byte strings and check them mainly through
 * RTFToPlain. Every test builds its own input, and one changes the process-wide TMPDIR for the
 * duration of a single call.
 */
#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/RtfIO.h"
#include "base/controls/tests/ControlsTestSupport.h"
#include "tests/TestSupport.h"

#include <QtCore/QFile>
#include <QtCore/QUrl>
#include <QtGui/QImage>
#include <QtGui/QTextBlock>
#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextTable>

#include "base/utils/Rtl.h"

#include <functional>

#include <gtest/gtest.h>

namespace {

// A document with every kind of formatting the writer knows.
void BuildRichDocument(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
    // Braces and the backslash are RTF syntax, so this text comes back intact only if the writer
    // escapes them and the reader undoes it.
    c.insertText(QStringLiteral("Rechnung Nr. 4711 {vorläufig} \\ Pfad"), plain);
    QTextCharFormat bold = plain;
    bold.setFontWeight(QFont::Bold);
    bold.setForeground(QColor(200, 0, 0));
    c.insertText(QStringLiteral(" Fällig: 1.234,56 €"), bold);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    c.insertBlock(centred, plain);
    QTextCharFormat italic = plain;
    italic.setFontItalic(true);
    italic.setFontFamilies({QStringLiteral("Courier New")});
    italic.setFontPointSize(12);
    // Greek letters and the check mark do not exist in code page 1252, so they need Unicode
    // escapes, while the umlauts and the euro sign would fit the code page.
    c.insertText(QStringLiteral("Grüße – ΑΒΓ ✓"), italic);
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Konto"), plain);
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Saldo"), plain);
    t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("2800"), plain);
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("-17,50"), plain);
    // insertTable leaves the cursor in the first cell. Without this move the closing text would
    // land in front of "Konto" instead of in the block after the table.
    c.movePosition(QTextCursor::End);
    c.insertText(QStringLiteral("Ende"), plain);
}

} // namespace

TEST(RtfIO, WrittenTextsReadBackUnchanged)
{
    QTextDocument doc;
    BuildRichDocument(doc);
    const QByteArray rtf = WriteRtf(doc);
    QTextDocument back;
    ReadRtf(rtf, back);
    // Comparing a second save with the first covers formatting that the plain text cannot show:
    // whatever the reader drops or changes makes the bytes differ.
    EXPECT_EQ(WriteRtf(back), rtf) << rtf.constData() << "\n----\n" << WriteRtf(back).constData();
    EXPECT_EQ(DocumentToPlain(back, true), DocumentToPlain(doc, true));
    // The fixed string guards against both documents being converted wrongly in the same way,
    // which the comparison above would accept. It also pins the layout: cells are joined by " | ",
    // rows end with CR LF, and the last paragraph has no line break after it.
    EXPECT_EQ(DocumentToPlain(back, true),
              QStringLiteral("Rechnung Nr. 4711 {vorläufig} \\ Pfad Fällig: 1.234,56 €\r\n"
                             "Grüße – ΑΒΓ ✓\r\nKonto | Saldo\r\n2800 | -17,50\r\nEnde"));
    // Formatting survives too.
    const QTextBlock first = back.begin();
    // The fragments are searched because the first block holds a plain run followed by the bold
    // red one.
    bool sawBoldRed = false;
    for (auto it = first.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold &&
            it.fragment().charFormat().foreground().color() == QColor(200, 0, 0))
            sawBoldRed = true;
    EXPECT_TRUE(sawBoldRed);
    // The mask removes vertical and other alignment bits, so just the horizontal part is compared.
    EXPECT_EQ(first.next().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
}

TEST(RtfIO, ForeignRtfKeepsItsText)
{
    struct Case {
        const char* rtf;
        const char* plain;
    };
    const Case cases[] = {
        {R"({\rtf1\ansi\ansicpg1252\deff0{\fonttbl{\f0\fswiss Arial;}{\f1\fmodern Courier New;}}
{\colortbl ;\red255\green0\blue0;}
{\*\generator Riched20 10.0;}\viewkind4\uc1\pard\f0\fs20 Sehr geehrte Damen und Herren,\par
\b fett\b0 , \i kursiv\i0 , \cf1 rot\cf0  und \f1 Schreibmaschine\f0 .\par
Stra\'dfe \'e4\'f6\'fc \u8364?uro\par
})",
         "Sehr geehrte Damen und Herren,\r\nfett, kursiv, rot und Schreibmaschine.\r\nStraße äöü €uro\r\n"},
        {R"({\rtf1\ansi{\fonttbl\f0 Arial;}\trowd\cellx1000\cellx2000\intbl A1\cell B1\cell\row\trowd\cellx1000\cellx2000\intbl A2\cell B2\cell\row\pard Danach\par})",
         "A1 | B1\r\nA2 | B2\r\nDanach\r\n"},
        {R"({\rtf1{\info{\title Geheim}}{\*\unknowndest nie}{\pict\pngblip 89504e47}Text\uc2\u946 xxnach})",
         " ______\r\n|  Grafik  |\r\n ¯¯¯¯¯¯Textβnach"},
        {"{\\rtf1 unbalanced {\\b group", "unbalanced group"},
        {"{\\rtf1 A{\\pict\\pngblip\\bin2147483647 xx}B}", "A ______\r\n|  Grafik  |\r\n ¯¯¯¯¯¯"},
        {"kein rtf", "kein rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RTFToPlain(QByteArray(c.rtf), true), QString::fromUtf8(c.plain)) << c.rtf;
}

namespace {

QByteArray SmallPng() { return ctltest::PngBytes(QSize(3, 2), QColor(200, 0, 0)); }

// The pictures of a document, in order (the blocks of table cells included).
std::vector<QTextImageFormat> Pictures(const QTextDocument& doc)
{
    std::vector<QTextImageFormat> result;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat f = it.fragment().charFormat();
            // Qt stores an image as one character and merges neighbours of equal format into one
            // fragment. Counting characters keeps two identical adjacent pictures as two entries,
            // where counting fragments would give one.
            for (int i = 0; f.isImageFormat() && i < it.fragment().length(); ++i)
                result.push_back(f.toImageFormat());
        }
    }
    return result;
}

// The box has no line break at its end, so text after a picture continues on its third line, as
// "Nachher" does below.
const QString kGrafik = QStringLiteral(" ______\r\n|  Grafik  |\r\n ¯¯¯¯¯¯");

} // namespace

// Pictures are read, shown as images of the document and written back so that a re-save
// keeps them; the plain text with structure shows each as the "Grafik" box.
TEST(RtfIO, PicturesSurviveReadingAndWriting)
{
    const QByteArray hex = SmallPng().toHex();
    // The length counts the raw bytes alone; the one space before them is the delimiter. Braces or
    // zero bytes inside the data must not be taken for RTF syntax.
    const QByteArray bin = "\\bin" + QByteArray::number(SmallPng().size()) + " " + SmallPng();
    struct Case {
        const char* name;
        QByteArray rtf;
        QByteArray group;  // the picture group the writer must give back
        int pictures;
        bool decodes;      // Qt can draw it (else a placeholder of its size is shown)
        QString plain;
    };
    // The goal size of 90 by 60 twips differs from the 3 by 2 pixels of the bitmap on purpose, so
    // the size check at the end can tell which of the two was used.
    const QByteArray pngGroup = "{\\pict\\picw3\\pich2\\picwgoal90\\pichgoal60\\pngblip\r\n" + hex + "}";
    const Case cases[] = {
        {"hex PNG between text", "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\pard Vorher " + pngGroup + "Nachher\\par}", pngGroup, 1,
         true, QStringLiteral("Vorher ") + kGrafik + QStringLiteral("Nachher\r\n")},
        {"binary PNG with braces in its bytes", "{\\rtf1\\ansi{\\pict\\pngblip" + bin + "}Ende}", "{\\pict\\pngblip" + bin + "}",
         1, true, kGrafik + QStringLiteral("Ende")},
        {"shape picture and its alternative",
         "{\\rtf1\\ansi A{\\*\\shppict{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\emfblip\\picw100\\pich50\\picwgoal600\\pichgoal300 "
         "0102}}{\\nonshppict{\\pict\\wmetafile8\\picw100\\pich50 0304}}B}",
         "{\\pict{\\*\\picprop{\\sp{\\sn x}{\\sv 1}}}\\emfblip\\picw100\\pich50\\picwgoal600\\pichgoal300 0102}", 1, false,
         QStringLiteral("A") + kGrafik + QStringLiteral("B")},
        {"two pictures in a table cell",
         "{\\rtf1\\ansi\\trowd\\cellx1000\\cellx2000\\intbl " + pngGroup + pngGroup + "\\cell Text\\cell\\row\\pard}", pngGroup, 2,
         true, kGrafik + kGrafik + QStringLiteral(" | Text\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTextDocument doc;
        ReadRtf(c.rtf, doc);
        const std::vector<QTextImageFormat> pics = Pictures(doc);
        // This has to stop the test, since pics[0] is read next.
        ASSERT_EQ(int(pics.size()), c.pictures);
        // The name in the image format is the key under which the reader stored the picture as a
        // document resource.
        const QImage shown = doc.resource(QTextDocument::ImageResource, QUrl(pics[0].name())).value<QImage>();
        ASSERT_FALSE(shown.isNull()) << "every picture is shown";
        if (c.decodes)
            EXPECT_EQ(shown.pixelColor(1, 1), QColor(200, 0, 0));
        EXPECT_EQ(DocumentToPlain(doc, true), c.plain);
        // Without structure the picture leaves no box in the text.
        EXPECT_EQ(DocumentToPlain(doc, false).contains(QStringLiteral("Grafik")), false);

        const QByteArray saved = WriteRtf(doc);
        // The group is searched byte for byte, so the original picture data and its control words
        // must be written back unaltered rather than re-encoded. The table case expects two hits,
        // one for each picture in the cell.
        EXPECT_EQ(saved.count(c.group), c.pictures) << saved.constData();
        QTextDocument again;
        ReadRtf(saved, again);
        EXPECT_EQ(WriteRtf(again), saved) << "a second save keeps the pictures unchanged";
        EXPECT_EQ(DocumentToPlain(again, true), c.plain);
    }
    // The shown size comes from the goal size in twips (15 to a pixel).
    QTextDocument doc;
    ReadRtf("{\\rtf1 " + pngGroup + "}", doc);
    ASSERT_EQ(Pictures(doc).size(), 1u);
    // 90 twips / 15 = 6 pixels wide, and 60 / 15 = 4 pixels high.
    EXPECT_EQ(Pictures(doc)[0].width(), 6);
    EXPECT_EQ(Pictures(doc)[0].height(), 4);
}

// A picture put into a document by other means is written as PNG and read back as a picture.
TEST(RtfIO, InsertedPictureIsWrittenAsPng)
{
    QTextDocument doc;
    QImage img = QImage::fromData(SmallPng());
    // The resource must be registered under the same name as the image format below, because the
    // document holds just the name and the pixels are looked up through it.
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("mem:bild")), img);
    QTextCursor c(&doc);
    c.insertText(QStringLiteral("Logo: "));
    QTextImageFormat f;
    f.setName(QStringLiteral("mem:bild"));
    c.insertImage(f);
    const QByteArray rtf = WriteRtf(doc);
    EXPECT_TRUE(rtf.contains("\\pngblip")) << rtf.constData();
    QTextDocument back;
    ReadRtf(rtf, back);
    ASSERT_EQ(Pictures(back).size(), 1u);
    // The picture is looked up by the name found in the new document, so the test does not depend
    // on "mem:bild" surviving.
    const QImage shown = back.resource(QTextDocument::ImageResource, QUrl(Pictures(back)[0].name())).value<QImage>();
    ASSERT_EQ(shown.size(), QSize(3, 2));
    EXPECT_EQ(shown.pixelColor(2, 1), QColor(200, 0, 0));
    EXPECT_EQ(DocumentToPlain(back, true), QStringLiteral("Logo: ") + kGrafik);
}

TEST(RTFUtils, PlainConcatAndEmpty)
{
    EXPECT_EQ(RTFToPlain(QByteArray()), QString());
    const QByteArray rtf = PlainToRTF(QStringLiteral("Zeile 1\r\nZeile 2 mit ß"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(RTFToPlain(rtf), QStringLiteral("Zeile 1\r\nZeile 2 mit ß"));
    // An empty operand returns the other one byte for byte, with no extra paragraph.
    EXPECT_EQ(ConcatRTFRTF(QByteArray(), rtf), rtf);
    EXPECT_EQ(ConcatRTFRTF(rtf, QByteArray()), rtf);
    // Joining two RTF texts starts a new line between them, whereas appending plain text below
    // continues the last line.
    EXPECT_EQ(RTFToPlain(ConcatRTFRTF(rtf, PlainToRTF(QStringLiteral("Dritte")))),
              QStringLiteral("Zeile 1\r\nZeile 2 mit ß\r\nDritte"));
    EXPECT_EQ(RTFToPlain(ConcatRTFPlain(rtf, QStringLiteral(" Ende")).toLatin1()),
              QStringLiteral("Zeile 1\r\nZeile 2 mit ß Ende"));
    QFont f(QStringLiteral("Arial"));
    EXPECT_EQ(RTFToPlain(RTFToRTF(rtf, 14)), QStringLiteral("Zeile 1\r\nZeile 2 mit ß"));
}

TEST(RTFUtils, SectionsFoundAndReplaced)
{
    std::vector<int> pos;
    QStringList texts;
    const QByteArray rtf = PlainToRTF(QStringLiteral("Preis ##5 für #Name# am #Datum#."));
    FindRTFSections(rtf, u'#', pos, texts, 0);
    // Without flags the doubled marker stays and opens no section.
    EXPECT_EQ(texts, (QStringList {QStringLiteral("Name"), QStringLiteral("Datum")}));
    // The flag turns "##" into a literal "#" and the call returns the changed RTF. The positions
    // now refer to that result, so the replacement must be given collapsed and not rtf. Reusing
    // pos and texts also shows that earlier contents are replaced, not appended to.
    const QByteArray collapsed = FindRTFSections(rtf, u'#', pos, texts, EscFlag(efText));
    EXPECT_EQ(texts, (QStringList {QStringLiteral("Name"), QStringLiteral("Datum")}));
    EXPECT_EQ(RTFToPlain(collapsed), QStringLiteral("Preis #5 für #Name# am #Datum#."));
    // Two sections give four entries, a pair for each.
    ASSERT_EQ(pos.size(), 4u);
    const QByteArray replaced =
        ReplaceRTFSections(collapsed, pos, {QStringLiteral("Maria Mustermann"), QStringLiteral("01.02.2024")});
    EXPECT_EQ(RTFToPlain(replaced), QStringLiteral("Preis #5 für Maria Mustermann am 01.02.2024."));
    // One text for two sections is refused with an exception instead of being replaced in part.
    EXPECT_THROW(ReplaceRTFSections(collapsed, pos, {QStringLiteral("x")}), EAssertionFailed);
}

// The HTML of a text with a picture names the picture's file in the image folder.
TEST(RTFUtils, HtmlNamesThePictureFiles)
{
    qktest::TempFolder tmp;
    const QByteArray previous = qgetenv("TMPDIR");
    // The image folder is created below the temporary directory, so redirecting it puts the files
    // into a folder owned by this test. The old value is put back right after the conversion,
    // before any check can end the test early.
    qputenv("TMPDIR", QFile::encodeName(tmp.path()));
    const QByteArray rtf = "{\\rtf1\\ansi Vorher {\\pict\\pngblip " + SmallPng().toHex() + "} nachher\\par}";
    QString folder;
    const QString html = ConvertStringToHTML(QString::fromLatin1(rtf), true, folder);
    qputenv("TMPDIR", previous);
    EXPECT_TRUE(folder.startsWith(tmp.path())) << folder.toStdString();
    // The file name is appended directly, so the returned folder must end with a separator.
    const QString file = folder + QStringLiteral("Image1.png");
    EXPECT_TRUE(html.contains(QStringLiteral("src=\"") + file + u'"')) << html.toStdString();
    const QImage saved(file);
    ASSERT_EQ(saved.size(), QSize(3, 2));
    EXPECT_EQ(saved.pixelColor(0, 0), QColor(200, 0, 0));
    EXPECT_TRUE(html.contains(QStringLiteral("Vorher"))) << html.toStdString();
}

namespace {

// Each block as its text, with "^" in front when it starts a new page.
QStringList RtfPageBlocks(const QTextDocument& doc)
{
    QStringList out;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
        // List items and table cells are left out, so the result covers ordinary paragraphs,
        // including an empty one that Qt keeps next to a table.
        if (b.textList() || QTextCursor(b).currentTable())
            continue;
        const bool page = b.blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore;
        out << (page ? QStringLiteral("^") : QString()) + b.text();
    }
    return out;
}

void RtfAppendBlock(QTextCursor& c, const QString& text, bool pageBreak, bool first = false)
{
    QTextBlockFormat f;
    if (pageBreak)
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    // A new document already contains one empty block, and so does the place after a table. With
    // first set, that block is formatted and filled; inserting another would leave a stray empty
    // paragraph in front.
    if (first)
        c.setBlockFormat(f);
    else
        c.insertBlock(f);
    c.insertText(text);
}

} // namespace

TEST(RtfIO, PageBreaksSurviveRepeatedSaving)
{
    struct Case {
        const char* name;
        std::function<void(QTextCursor&)> build;
    };
    const Case cases[] = {
        {"breaks between texts",
         [](QTextCursor& c) {
             RtfAppendBlock(c, QStringLiteral("Seite 1"), false, true);
             RtfAppendBlock(c, QStringLiteral("Seite 2"), true);
             RtfAppendBlock(c, QStringLiteral("weiter"), false);
             RtfAppendBlock(c, QStringLiteral("Seite 3"), true);
         }},
        {"an empty paragraph on its own page",
         [](QTextCursor& c) {
             RtfAppendBlock(c, QStringLiteral("Vorher"), false, true);
             // The break sits on a paragraph without text, so the expected list is "Vorher", "^",
             // "Nachher". A writer that attached breaks to text alone would lose it.
             RtfAppendBlock(c, QString(), true);
             RtfAppendBlock(c, QStringLiteral("Nachher"), false);
         }},
        {"the very first paragraph",
         [](QTextCursor& c) {
             RtfAppendBlock(c, QStringLiteral("Deckblatt"), true, true);
             RtfAppendBlock(c, QStringLiteral("Text"), false);
         }},
        {"after a table",
         [](QTextCursor& c) {
             RtfAppendBlock(c, QStringLiteral("Kopf"), false, true);
             QTextTable* t = c.insertTable(1, 2);
             t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("K"));
             t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("S"));
             // The cursor must leave the table first, otherwise "Anhang" would be formatted and
             // inserted inside a cell.
             c.movePosition(QTextCursor::End);
             RtfAppendBlock(c, QStringLiteral("Anhang"), true, true);
         }},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(tc.name);
        QTextDocument doc;
        QTextCursor c(&doc);
        tc.build(c);
        // The expectation is taken from the built document itself, so a new case needs no separate
        // list of blocks.
        const QStringList want = RtfPageBlocks(doc);
        const QByteArray rtf = WriteRtf(doc);
        QTextDocument once;
        ReadRtf(rtf, once);
        EXPECT_EQ(RtfPageBlocks(once), want) << rtf.constData();
        const QByteArray rtf2 = WriteRtf(once);
        // Equal bytes rule out slow drift, such as one more empty paragraph or break with every
        // save.
        EXPECT_EQ(rtf2, rtf) << "the second save writes what the first did";
        QTextDocument twice;
        ReadRtf(rtf2, twice);
        EXPECT_EQ(RtfPageBlocks(twice), want);
        EXPECT_EQ(DocumentToPlain(twice, true), DocumentToPlain(doc, true));
    }

    // A break in the middle of a paragraph still ends it there.
    QTextDocument mid;
    ReadRtf("{\\rtf1 Eins\\page Zwei}", mid);
    EXPECT_EQ(RtfPageBlocks(mid), (QStringList{QStringLiteral("Eins"), QStringLiteral("^Zwei")}));
}
