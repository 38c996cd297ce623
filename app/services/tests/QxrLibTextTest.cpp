/*
 * Checks the text helpers of QxrLibText: splitting and joining, separators and number texts, typed
 * dates, ini lookup and continuation lines, and the field assignments of data lines. The table
 * tests compare their entries in a loop and stream the input, so a failing entry names itself.
 * Several tests feed one helper's output to the next: wrapped lines are read back by
 * WertMitFortsetzung, and columns cut by DatenzeileZerlegen are looked up by ZuordnungsWert. The
 * tests keep no shared state and can run in any order.
 */
#include "app/services/QxrLibText.h"

#include "base/records/SSTypes.h"
#include "base/utils/PelkitStrUtils.h"

#include <gtest/gtest.h>

#include <QtCore/QDate>

#include <array>

namespace {

// Turns the null date into an invalid QDate, so a table can write {} for a text that gives no
// date. Two invalid QDates compare equal.
QDate qxrTestDate(TDateTime d)
{
    return d.Value() == NullDateTime ? QDate() : d.ToDate();
}

} // namespace

TEST(QxrLibText, TextZerlegenTrimsPiecesAndKeepsEmptyInnerItems)
{
    // A separator ends a piece, and nothing behind the last one adds nothing: ";" gives one empty
    // piece, "a; b;;c;" gives four. In "1|2| " a blank does follow the last bar, so it counts as a
    // piece and is trimmed to an empty third one.
    struct Case {
        QString text;
        QChar sep;
        QStringList expected;
    } cases[] = {
        { "a; b;;c;", u';', { "a", "b", "", "c" } },
        { "", u';', {} },
        { ";", u';', { "" } },
        { " x\t", u';', { "x" } },
        { "1|2| ", u'|', { "1", "2", "" } },
    };
    for (const Case& c : cases) {
        // The old entry must be gone afterwards, which shows that the list is replaced and not
        // appended to.
        QStringList list{ "old" };
        TextZerlegen(c.text, list, c.sep);
        EXPECT_EQ(list, c.expected) << c.text.toStdString();
    }
}

TEST(QxrLibText, SmallTextRoutines)
{
    // Positions count from 1, so the fourth character, the h, is the first one kept.
    EXPECT_EQ(RestAb("Buchung", 4), "hung");
    EXPECT_EQ(TextWiederholen("ab", 3), "ababab");
    EXPECT_EQ(TextWiederholen("ab", 0), "");
    // A negative count gives an empty text, just as zero does.
    EXPECT_EQ(TextWiederholen("ab", -2), "");
    EXPECT_EQ(KommaAnhaengen("", "1"), "1");
    EXPECT_EQ(KommaAnhaengen("1,2", "3"), "1,2,3");
    EXPECT_EQ(ErstesVorkommenErsetzen("a-b-c", "-", "+"), "a+b-c");
    // The search respects case: the small a in front is passed over and the capital in second
    // place is replaced.
    EXPECT_EQ(ErstesVorkommenErsetzen("aAa", "A", "x"), "axa");
    // The cut is at the first separator, so both endings of datei.txt.bak go. The flag decides
    // whether the new ending is added: without it, a text that has no separator stays as it is.
    EXPECT_EQ(TextBisTrenner("datei.txt.bak", ".", "csv", true), "datei.csv");
    EXPECT_EQ(TextBisTrenner("datei", ".", "csv", false), "datei");
    EXPECT_EQ(TextBisTrenner("datei", ".", "csv", true), "datei.csv");
    // A capital umlaut becomes two capitals, even before a small letter.
    EXPECT_EQ(UmlauteErsetzen("Äpfel, Öl, Übel, häßlich, öd, über"), "AEpfel, OEl, UEbel, haesslich, oed, ueber");
}

TEST(QxrLibText, ZeichenPositionSearchesBothWays)
{
    // Positions count from 1 and 0 means not found. From the b at 3 the search meets the dot at 4
    // going forwards and the dot at 2 going backwards. A start behind the end, such as 4 in a text
    // of three characters, finds nothing.
    struct Case {
        QString text;
        int start;
        bool forwards;
        int expected;
    } cases[] = {
        { "a.b.c", 1, true, 2 },  { "a.b.c", 3, true, 4 },  { "a.b.c", 5, true, 0 },
        { "a.b.c", 5, false, 4 }, { "a.b.c", 3, false, 2 }, { "a.b.c", 1, false, 0 },
        { "a.b", 4, true, 0 },    { "", 1, true, 0 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZeichenPosition(c.text, c.start, u'.', c.forwards), c.expected) << c.text.toStdString() << ' ' << c.start;
}

TEST(QxrLibText, TrennzeichenAusNameAndZahltext)
{
    // CRLF stands for the carriage return alone, because the result is a single character. A text
    // that is no known name gives its first character, so Semikolon yields S and not a semicolon.
    struct Case {
        QString name;
        QChar expected;
    } cases[] = {
        { "Tabulator", QChar(9) }, { "tab", QChar(9) }, { "CRLF", QChar(13) }, { "cr", QChar(13) },
        { "Lf", QChar(10) },       { "kein", QChar(0) }, { "N", QChar(0) },     { ";", u';' },
        { "Semikolon", u'S' },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrennzeichenAusName(c.name), c.expected) << c.name.toStdString();
    // An empty name has no first character to fall back on.
    EXPECT_THROW(TrennzeichenAusName(""), ERangeError);

    // The second argument is the decimal separator, the third the thousands separator. In
    // "1.234,50-" the dot is dropped, the comma stays and the trailing minus moves to the front.
    // The result has a decimal comma whatever the input used.
    EXPECT_EQ(ZahltextNormalisieren("1.234,50-", u',', u'.'), "-1234,50");
    EXPECT_EQ(ZahltextNormalisieren("1,234.50", u'.', u','), "1234,50");
    EXPECT_EQ(ZahltextNormalisieren("12.5-", u'.', u' '), "-12,5");
    EXPECT_THROW(ZahltextNormalisieren("", u',', u'.'), ERangeError);
}

TEST(QxrLibText, TextArraysAndLeadingZeros)
{
    std::array<QString, 3> a{ "x", "", "z" };
    EXPECT_EQ(TextArrayVerbinden(a, u';'), "x;;z");
    // Clearing empties the elements but the array keeps its three places, so joining still writes
    // two separators.
    TextArrayLeeren(a);
    EXPECT_EQ(TextArrayVerbinden(a, u';'), ";;");

    // Of a text made of zeros one zero is kept, so "000" gives "0". In "0 " the zero is not the
    // last character and is removed, and the blank does not remain either.
    struct Case {
        QString text;
        QString expected;
    } cases[] = { { "0", "0" }, { "000", "0" }, { "0012", "12" }, { "", "" }, { "0 ", "" }, { "100", "100" } };
    for (const Case& c : cases)
        EXPECT_EQ(FuehrendeNullenEntfernen(c.text), c.expected) << c.text.toStdString();
}

TEST(QxrLibText, AlleErsetzenOhneGrossKleinNeverSearchesTheReplacement)
{
    EXPECT_EQ(AlleErsetzenOhneGrossKlein("Aa", "a", "ab"), "abab");
    EXPECT_EQ(AlleErsetzenOhneGrossKlein("Konto KONTO konto", "konto", "K"), "K K K");
    // Only A to Z are folded.
    EXPECT_EQ(AlleErsetzenOhneGrossKlein("Äa", "ä", "x"), "Äa");
    // An empty search text leaves the text unchanged.
    EXPECT_EQ(AlleErsetzenOhneGrossKlein("abc", "", "x"), "abc");
}

TEST(QxrLibText, BankFileLinesOf35Characters)
{
    // The hyphen joins the first two parts and a blank precedes the third. Each separator appears
    // only when there is text on both sides of it.
    EXPECT_EQ(TeileVerbinden35("AT", "6020", "Innsbruck"), "AT-6020 Innsbruck");
    EXPECT_EQ(TeileVerbinden35("", "6020", "Innsbruck"), "6020 Innsbruck");
    EXPECT_EQ(TeileVerbinden35("AT", "", "Innsbruck"), "AT Innsbruck");
    EXPECT_EQ(TeileVerbinden35("", "", "Innsbruck"), "Innsbruck");
    EXPECT_EQ(TeileVerbinden35("AT", "6020", ""), "AT-6020");
    // "AT-6020 " takes 8 places, which leaves 27 of the 35 for the forty x.
    EXPECT_EQ(TeileVerbinden35("AT", "6020", QString(40, u'x')).size(), 35);

    // The base has 17 characters and the comma with its blank takes 2, so 16 are left for the
    // addition. The first word here has 19 and the addition is dropped. Hauptplatz has 10, so the
    // next addition is cut after 16 characters, even inside its last word.
    EXPECT_EQ(TeileVerbindenMitZusatz35("AT", "6020", "Innsbruck", "Maria-Theresien-Str 1"), "AT-6020 Innsbruck");
    EXPECT_EQ(TeileVerbindenMitZusatz35("AT", "6020", "Innsbruck", "Hauptplatz 12 Hinterhaus"),
              "AT-6020 Innsbruck, Hauptplatz 12 Hi");
    EXPECT_EQ(TeileVerbindenMitZusatz35("AT", "6020", "Innsbruck", "Gasse 1"), "AT-6020 Innsbruck, Gasse 1");
    // The addition does not stand alone when the base is empty.
    EXPECT_EQ(TeileVerbindenMitZusatz35("", "", "", "Gasse 1"), "");
    // A single long word that does not fit is left out instead of being cut.
    EXPECT_EQ(TeileVerbindenMitZusatz35("AT", "6020", "Innsbruck", "Sonnenburgstrasse"), "AT-6020 Innsbruck");

    const QString first30(30, u'F');
    // 30 characters, a blank and 5 more make 36, so the part is dropped whole. With 4 more the
    // limit of 35 is met exactly.
    EXPECT_EQ(TeileAnhaengen35(first30, "12345", ""), first30);
    EXPECT_EQ(TeileAnhaengen35(first30, "1234", ""), first30 + " 1234");
    EXPECT_EQ(TeileAnhaengen35(first30, "1234", "").size(), 35);
    EXPECT_EQ(TeileAnhaengen35("Muster GmbH", "Abteilung", "Buchhaltung"), "Muster GmbH Abteilung Buchhaltung");
    // An empty first part empties the whole result, whatever follows it.
    EXPECT_EQ(TeileAnhaengen35("", "Abteilung", "Buchhaltung"), "");
}

TEST(QxrLibText, EMailUngueltig)
{
    // There must be a character before and behind the @. Blanks at the end are accepted, a blank
    // in front is not.
    struct Case {
        QString text;
        bool invalid;
    } cases[] = {
        { "a@b", false }, { "@ab", true }, { "ab@", true }, { "a@", true }, { "", true },
        { "ab", true },   { "info@firma.at", false }, { " a@b ", true }, { "a@b  ", false },
    };
    for (const Case& c : cases)
        EXPECT_EQ(EMailUngueltig(c.text), c.invalid) << c.text.toStdString();
}

TEST(QxrLibText, OemConversionRoundTrip)
{
    const QString text = QStringLiteral("Größe Übertrag");
    const QByteArray oem = AnsiZuOem(text);
    // The OEM code page uses one byte per character, umlauts included, so the sizes agree.
    EXPECT_EQ(oem.size(), text.size());
    // Without this check two functions that convert nothing would pass the round trip as well.
    EXPECT_NE(oem, StrToAnsi(text));
    EXPECT_EQ(OemZuAnsi(oem), text);
}

TEST(QxrLibText, TextZuDatumReadsTypedDates)
{
    const int year = QDate::currentDate().year();
    // Digits without separators are read by their number: four are day and month of the current
    // year, six add a two-digit year, eight a full one. 17051975 starts with the day, 20240517
    // with the year. Two-digit years up to 49 fall in the 2000s, from 50 on in the 1900s.
    struct Case {
        QString text;
        QDate expected;
    } cases[] = {
        { "17.5.", {} },
        { "1705", QDate(year, 5, 17) },
        { "17.5", QDate(year, 5, 17) },
        { "170524", QDate(2024, 5, 17) },
        { "17051975", QDate(1975, 5, 17) },
        { "20240517", QDate(2024, 5, 17) },
        { "2024-05-17", QDate(2024, 5, 17) },
        { "17.5.49", QDate(2049, 5, 17) },
        { "17.5.50", QDate(1950, 5, 17) },
        { "17/05/2024", QDate(2024, 5, 17) },
        { "17 5 2024", QDate(2024, 5, 17) },
        { "31.02.2024", {} },
        { "29.02.2024", QDate(2024, 2, 29) },
        { "1.2.3.4", {} },
        { "12345", {} },
        { "", {} },
        { "aa.bb.cccc", {} },
        { "17.13.2024", {} },
        { "0.5.2024", {} },
        { "17.5.70000", {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(qxrTestDate(TextZuDatum(c.text)), c.expected) << c.text.toStdString();
}

TEST(QxrLibText, DatumText)
{
    EXPECT_EQ(DatumText(NullDateTime), "");
    EXPECT_EQ(DatumText(TDateTime::EncodeDate(2024, 3, 5)), "05.03.2024");
    EXPECT_EQ(DatumText(TextZuDatum(DatumText(TDateTime::EncodeDate(1999, 12, 31)))), "31.12.1999");
}

TEST(QxrLibText, IniWertAusListeFindsKeysInTheirBlockOnly)
{
    // An empty line ends a block, so Spaet is not found under Pfade. Blanks around a key are
    // ignored, but the one behind the equals sign stays in the value. The value starts after the
    // first equals sign, and an empty value gives the default.
    const QStringList lines{ "[Pfade]", "Export = /exp", "Leer=", "", "Spaet=1", "[Common]", " Import=/imp=x", "Last=9" };
    struct Case {
        QString section, key, expected;
    } cases[] = {
        { "pfade", "EXPORT", " /exp" },
        { "Pfade", "Import", "def" },
        { "Pfade", "Leer", "def" },
        { "Pfade", "Spaet", "def" },
        { "Common", "import", "/imp=x" },
        { "Common", "Last", "9" },
        { "Fehlt", "Export", "def" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(IniWertAusListe(lines, c.section, c.key, "def"), c.expected) << c.key.toStdString();
}

TEST(QxrLibText, LangeZeileUmbrechenAndWertMitFortsetzung)
{
    // 2 and 94 characters make 96, the longest line that stays whole.
    const QString exact = "K=" + QString(94, u'x');
    EXPECT_EQ(LangeZeileUmbrechen(exact), exact);
    // Lines are broken only behind a comma, so this one stays in one piece despite its length.
    const QString noComma = "Key=" + QString(200, u'y');
    EXPECT_EQ(LangeZeileUmbrechen(noComma), noComma);
    // The only comma is used although it comes early, and the 150 z stay together beyond the
    // limit. The indentation is as wide as "Key=".
    const QString early = "Key=ab," + QString(150, u'z');
    EXPECT_EQ(LangeZeileUmbrechen(early), "Key=ab,\r\n    " + QString(150, u'z'));

    // A long list: every continuation holds at most 96 characters after its indentation and the
    // reader gets the value back.
    QStringList items;
    for (int i = 0; i < 60; ++i)
        items << QStringLiteral("Feld%1").arg(i);
    const QString line = "Felder=" + items.join(u',');
    const QString wrapped = LangeZeileUmbrechen(line);
    const QStringList parts = wrapped.split(QStringLiteral("\r\n"));
    ASSERT_GT(parts.size(), 2);
    for (int i = 0; i < parts.size(); ++i) {
        if (i > 0) {
            EXPECT_TRUE(parts.at(i).startsWith(QString(7, u' ')));
        }
        // On the first line the 7 characters taken off are "Felder=" instead of the indentation.
        EXPECT_LE(parts.at(i).size() - 7, 96) << i;
        if (i + 1 < parts.size()) {
            EXPECT_TRUE(parts.at(i).endsWith(u','));
        }
    }
    QStringList file{ "[X]" };
    // The empty line and the next key must not become part of the value that is read back.
    file << parts << "" << "Next=1";
    EXPECT_EQ(WertMitFortsetzung(file, 1), items.join(u','));
    // Colons in the value come back as equals signs, and the trimmed continuation is joined
    // without a separator.
    EXPECT_EQ(WertMitFortsetzung({ "A=1:2", " b:c ", "" }, 0), "1=2b=c");
}

TEST(QxrLibText, ZeileSuchenAndNaechsteSektion)
{
    const QStringList lines{ "[A]", "x=1", "[b]", "y=2" };
    // The search ignores case and begins at the given index. It does not wrap around, and a start
    // behind the end gives -1.
    EXPECT_EQ(ZeileSuchen(lines, 0, "[B]"), 2);
    EXPECT_EQ(ZeileSuchen(lines, 3, "[B]"), -1);
    EXPECT_EQ(ZeileSuchen(lines, 9, "[A]"), -1);
    EXPECT_EQ(NaechsteSektion(lines, 1), 2);
    EXPECT_EQ(NaechsteSektion(lines, 3), -1);
}

TEST(QxrLibText, FieldAssignmentsOfFixedWidthAndSeparatedLines)
{
    // Only a range such as 1-5 cuts a column. TRUE and false stand for "1" and "0", and another
    // text is returned as a constant.
    const QStringList assignments{ "Konto=1-5", "Art=TRUE", "Betrag=6-12", "Text=fest", "Storno=false" };
    QStringList columns;
    // With the zero character as separator the line is cut by positions counted from 1, ends
    // included: 6-12 takes two blanks and 99,50, and the blanks are trimmed.
    DatenzeileZerlegen("4711   99,50", columns, assignments, QChar(0));
    EXPECT_EQ(columns, QStringList({ "4711", "99,50" }));
    EXPECT_EQ(ZuordnungsWert("Konto", assignments, columns), "4711");
    // The range after a constant line is the second column cut, not the third line's index.
    EXPECT_EQ(ZuordnungsWert("Betrag", assignments, columns), "99,50");
    EXPECT_EQ(ZuordnungsWert("art", assignments, columns), "1");
    EXPECT_EQ(ZuordnungsWert("Storno", assignments, columns), "0");
    EXPECT_EQ(ZuordnungsWert("Text", assignments, columns), "fest");
    EXPECT_EQ(ZuordnungsWert("Fehlt", assignments, columns), "");

    // In a separated line the number is the column itself, counted from 1. A column beyond the
    // line gives an empty text.
    const QStringList separated{ "Konto=2", "Betrag=3", "Weit=9" };
    DatenzeileZerlegen("x; 4711 ;12,00", columns, separated, u';');
    EXPECT_EQ(ZuordnungsWert("Konto", separated, columns), "4711");
    EXPECT_EQ(ZuordnungsWert("Betrag", separated, columns), "12,00");
    EXPECT_EQ(ZuordnungsWert("Weit", separated, columns), "");
}

TEST(QxrLibText, SpaltenAuswaehlenHoechsteSpalteBereichLesen)
{
    const QStringList columns{ "Muster GmbH", "  ", "Hauptstr. 1", "6020 Innsbruck" };
    std::array<QString, 4> texts{ "alt", "alt", "alt", "alt" };
    // The second column holds only blanks but keeps its place as an empty text. Elements behind
    // the chosen columns lose their old content.
    EXPECT_EQ(SpaltenAuswaehlen("1,2,4", columns, texts), 2);
    EXPECT_EQ(texts[0], "Muster GmbH");
    EXPECT_EQ(texts[1], "");
    EXPECT_EQ(texts[2], "6020 Innsbruck");
    EXPECT_EQ(texts[3], "");
    std::array<QString, 1> one;
    // Two chosen columns do not fit into an array of one.
    EXPECT_THROW(SpaltenAuswaehlen("1,3", columns, one), ERangeError);
    EXPECT_THROW(SpaltenAuswaehlen("x", columns, texts), EConvertError);

    // One assignment can name several columns with slashes, and each of them counts, so B supplies
    // the 9.
    EXPECT_EQ(HoechsteSpalte({ "A=3", "B=2/9/4", "C=7" }), 9);
    EXPECT_EQ(HoechsteSpalte({}), 0);
    EXPECT_THROW(HoechsteSpalte({ "A=x" }), EConvertError);

    int from = 0, to = 0;
    BereichLesen("12-30", from, to);
    EXPECT_EQ(from, 12);
    EXPECT_EQ(to, 30);
    EXPECT_THROW(BereichLesen("12", from, to), EConvertError);
}
