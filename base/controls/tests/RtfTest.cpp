#include "base/controls/PelkitRTFUtils.h"
#include "base/controls/RtfIO.h"

#include <QtGui/QTextCursor>
#include <QtGui/QTextDocument>
#include <QtGui/QTextTable>

#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

namespace {

// A document with every kind of formatting the writer knows.
void BuildRichDocument(QTextDocument& doc)
{
    QTextCursor c(&doc);
    QTextCharFormat plain;
    plain.setFontFamilies({QStringLiteral("Arial")});
    plain.setFontPointSize(10);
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
    c.insertText(QStringLiteral("Grüße – ΑΒΓ ✓"), italic);
    QTextTable* t = c.insertTable(2, 2);
    t->cellAt(0, 0).firstCursorPosition().insertText(QStringLiteral("Konto"), plain);
    t->cellAt(0, 1).firstCursorPosition().insertText(QStringLiteral("Saldo"), plain);
    t->cellAt(1, 0).firstCursorPosition().insertText(QStringLiteral("2800"), plain);
    t->cellAt(1, 1).firstCursorPosition().insertText(QStringLiteral("-17,50"), plain);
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
    EXPECT_EQ(WriteRtf(back), rtf) << rtf.constData() << "\n----\n" << WriteRtf(back).constData();
    EXPECT_EQ(DocumentToPlain(back, true), DocumentToPlain(doc, true));
    EXPECT_EQ(DocumentToPlain(back, true),
              QStringLiteral("Rechnung Nr. 4711 {vorläufig} \\ Pfad Fällig: 1.234,56 €\r\n"
                             "Grüße – ΑΒΓ ✓\r\nKonto | Saldo\r\n2800 | -17,50\r\nEnde"));
    // Formatting survives too.
    const QTextBlock first = back.begin();
    bool sawBoldRed = false;
    for (auto it = first.begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().fontWeight() == QFont::Bold &&
            it.fragment().charFormat().foreground().color() == QColor(200, 0, 0))
            sawBoldRed = true;
    EXPECT_TRUE(sawBoldRed);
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
        {R"({\rtf1{\info{\title Geheim}}{\*\unknowndest nie}{\pict\pngblip 89504e47}Text\uc2\u946 xxnach})", "Textβnach"},
        {"{\\rtf1 unbalanced {\\b group", "unbalanced group"},
        {"kein rtf", "kein rtf"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RTFToPlain(QByteArray(c.rtf), true), QString::fromUtf8(c.plain)) << c.rtf;
}

TEST(RTFUtils, PlainConcatAndEmpty)
{
    EXPECT_EQ(RTFToPlain(QByteArray()), QString());
    const QByteArray rtf = PlainToRTF(QStringLiteral("Zeile 1\r\nZeile 2 mit ß"));
    EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
    EXPECT_EQ(RTFToPlain(rtf), QStringLiteral("Zeile 1\r\nZeile 2 mit ß"));
    EXPECT_EQ(ConcatRTFRTF(QByteArray(), rtf), rtf);
    EXPECT_EQ(ConcatRTFRTF(rtf, QByteArray()), rtf);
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
    const QByteArray collapsed = FindRTFSections(rtf, u'#', pos, texts, EscFlag(efText));
    EXPECT_EQ(texts, (QStringList {QStringLiteral("Name"), QStringLiteral("Datum")}));
    EXPECT_EQ(RTFToPlain(collapsed), QStringLiteral("Preis #5 für #Name# am #Datum#."));
    ASSERT_EQ(pos.size(), 4u);
    const QByteArray replaced =
        ReplaceRTFSections(collapsed, pos, {QStringLiteral("Maria Mustermann"), QStringLiteral("01.02.2024")});
    EXPECT_EQ(RTFToPlain(replaced), QStringLiteral("Preis #5 für Maria Mustermann am 01.02.2024."));
    EXPECT_THROW(ReplaceRTFSections(collapsed, pos, {QStringLiteral("x")}), EAssertionFailed);
}
