// The LGL and Lexware split journals without a client: a voucher line gives its document data and
// main account to the split lines after it, each split line one booking; the LGL main account's
// "20" becomes "2", "JSH" "H" turns the sides, a keep list on the voucher type drops the split
// lines too; Lexware numbers its vouchers. Errors name file and line and register no import.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/tests/KonverterLauf.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace lgllexware {

using F = TVtlBewImpLine;

// Reads literals with a decimal point ("2.5", "10.005"), unlike the converter input, which writes
// amounts as "1.000,00"; the expected values in the tables below keep to the point.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

using TLauf = TKonverterLauf;

// Each test gets its own fixture object and so its own temporary folder: a config file written in
// one test is not there for the next.
class LglLexwareKonverter : public KonverterRegistriert {
protected:
    // Ends each line with CR LF, the last one too, and converts the text with StrToAnsi before
    // writing. Writing a name again replaces its content, which the tests with several runs rely
    // on.
    void schreiben(const QString& name, const QStringList& zeilen) { qktest::writeAll(tmp.file(name), StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))); }

    // Runs the converter registered under the given name on a file of the temporary folder.
    // "lgl.txt" gets "aus_lgl.txt/" beside it as output folder, so repeated runs on one input
    // share that folder.
    TLauf lauf(const char* konverter, const QString& name)
    {
        // Both interfaces have the one slot.
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(konverter));
        // The pointer is tested first, so an unknown converter name fails here instead of being
        // dereferenced. It has to be EXPECT_TRUE: the ASSERT macros return without a value, which
        // a function returning TLauf does not allow.
        EXPECT_TRUE(k && k->GetVtlImportFileConfigList().size() == 1 && k->GetVtlImportFileConfigList()[0].FileBez() == QStringLiteral("Bewegungsdaten-Datei:")) << konverter;
        return konverterLauf(konverter, tmp.file(name), tmp.file(QStringLiteral("aus_") + name) + u'/');
    }

    // Holds the input, the optional config file and the output folders together; a config has to
    // lie beside the input to take part in a run.
    qktest::TempFolder tmp;
};

TEST_F(LglLexwareKonverter, LglSplitLinesTakeTheirVouchersDataAndTheSideByJsh)
{
    // Tabs separate the 17 columns, and the header is in lower case here but in capitals in the
    // next test, so its case must not matter. The two vouchers mix both date forms, and the line
    // of blanks and a tab between them must neither end the file nor count as a split line.
    schreiben(QStringLiteral("lgl.txt"),
              {QStringLiteral("belart\tbeldat\tfbelnr\tvaldat\tjknr\tjtxt\toztage\towaehr\tsktage1\tskproz1\tjbetr\tjstbetr\tjstproz\tjsh\tjsteuer\tkostenstelle\tkostenart"),
               QStringLiteral("AR\t05.03.2026\tR100\t20260320\t2012345\tRechnung\t30\tEUR\t8\t2,5\t\t\t\t\t\t\t"),
               QStringLiteral("\t\t\t\t4000\tWare\t\t\t\t\t1.000,00\t200,00\t20\tH\tU\tK1\t"),
               QStringLiteral("\t\t\t\t4010\tFracht\t\t\t\t\t10,005\t0\t0\t\t\t\tA7"),
               QStringLiteral(" \t "),
               QStringLiteral("ER\t06.03.2026\tE5\t06.03.2026\t330001\tEinkauf\tx\t\t\t\t\t\t\t\t\t\t"),
               QStringLiteral("\t\t\t\t5000\t\t\t\t\t\t50\t10\t20\tH\tV\t\t")});
    const TLauf r = lauf("LGL Schnittstelle", QStringLiteral("lgl.txt"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    // One import for the whole file, however many vouchers it has.
    EXPECT_EQ(r.importe, 1u);
    EXPECT_TRUE(r.loeschen.isEmpty()) << "the LGL interface never deletes its input";
    // ASSERT, since the loop below indexes a table of three rows by the number of bookings.
    ASSERT_EQ(r.j.size(), 3u) << "voucher lines and the blank line give no booking";
    // Worked from the input: main account 2012345 becomes 212345, while 330001 stays. With "H" the
    // main account is debit and the split account credit (4000); with an empty JSH the split
    // account 4010 is debit. Gross is net plus VAT, 1.000,00 + 200,00 = 1200 and 50 + 10 = 60. The
    // text joins voucher and split text with a blank, which remains when the split text is empty
    // ("Einkauf "). The tax code goes to the side of the split account.
    const struct {
        const char *beleg, *art, *soll, *haben, *brutto, *mwst, *satz, *text, *sollSt, *habenSt, *netto;
    } erwartet[] = {
        {"R100", "AR", "212345", "4000", "1200", "200", "20", "Rechnung Ware", "", "U", "30"},
        {"R100", "AR", "4010", "212345", "10.005", "0", "0", "Rechnung Fracht", "", "", "30"},
        {"E5", "ER", "330001", "5000", "60", "10", "20", "Einkauf ", "", "V", "0"},
    };
    for (size_t i = 0; i < r.j.size(); ++i) {
        const auto& e = erwartet[i];
        const TVtlBewImpLine& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(e.beleg)) << i;
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(e.art)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(e.brutto)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst), betrag(e.mwst)) << i;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), betrag(e.satz)) << i;
        EXPECT_EQ(l.Wert(F::Buchungstext), QLatin1String(e.text)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Mwst_Art_Short), QLatin1String(e.sollSt)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Mwst_Art_Short), QLatin1String(e.habenSt)) << i;
        EXPECT_EQ(l.Wert(F::Nettotage), QLatin1String(e.netto)) << i << ": an unreadable period is 0";
    }
    TDateTime d;
    // ASSERT, because d is worth comparing just when Datum could read the field.
    ASSERT_TRUE(r.j[0].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 5));
    ASSERT_TRUE(r.j[1].Datum(F::Valuta, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 20)) << "the eight-digit form of a date";
    EXPECT_EQ(r.j[0].Wert(F::Waehrung), QStringLiteral("EUR")) << "the voucher's currency";
    EXPECT_EQ(r.j[0].Wert(F::Skontotage_1), QStringLiteral("8"));
    EXPECT_EQ(r.j[0].Betrag(F::Skontoprozent_1), betrag("2.5"));
    // The discount of R100 (8 days, 2.5 percent) must not carry over to E5, whose own cells are
    // empty: a new voucher line replaces all of these values.
    EXPECT_TRUE(r.j[2].Wert(F::Skontotage_1).isEmpty()) << "the next voucher has no discount";
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K1"));
    // A cost type has no field on the booking line: a cost line over the net amount follows it.
    EXPECT_EQ(r.j[1].Wert(F::Kore_Zeilen), QStringLiteral("J"));
    // The first booking has a cost centre, K1, which fits on the booking line itself, so it needs
    // no cost line; the cost type A7 of the second one does.
    ASSERT_EQ(r.kore.size(), 1);
    EXPECT_EQ(r.kore[0].split(u'\t')[7], QStringLiteral("A7"));
    // The booking above keeps 10.005 to the third decimal; the rounding to two places happens in
    // the cost line.
    EXPECT_EQ(r.kore[0].split(u'\t')[10], QStringLiteral("10,01")) << "half a cent away from zero";
}

TEST_F(LglLexwareKonverter, LglMappingRenamesAndAKeepListOnTheVoucherTypeDropsItsSplitLines)
{
    // ";" with quotes for any other extension; the gross column when the file has one.
    const QStringList datei = {QStringLiteral("BELART;BELDAT;FBELNR;JKNR;JTXT;BETRAG;BRUTTOBETRAG;JSTBETR"),
                               QStringLiteral("AR;01.02.2026;1;20001;\"Kunde; A\";;;"),
                               QStringLiteral(";;;4000;x;100,00;120,00;20,00"),
                               QStringLiteral("GS;01.02.2026;2;20002;Gutschrift;;;"),
                               QStringLiteral(";;;4000;y;50,00;;")};
    schreiben(QStringLiteral("a.csv"), datei);
    // The file calls the net column BETRAG, so section JBETR points to it by that name; "Betrag"
    // and "BETRAG" differ in case and still have to match.
    schreiben(QStringLiteral("LGLImport.cfg"), {QStringLiteral("[JBETR]"), QStringLiteral("@@=Betrag")});
    TLauf r = lauf("LGL Schnittstelle", QStringLiteral("a.csv"));
    ASSERT_EQ(r.j.size(), 2u) << r.fehler.toStdString();
    // This file has no JSH column at all, which counts like an empty cell: split account debit,
    // main account credit.
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("4000"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("2001")) << "the main account's leading \"20\" becomes \"2\"";
    EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("2002"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("120")) << "the gross column";
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), Currency()) << "an empty gross cell is 0, not net plus VAT";
    // The semicolon inside the quotes belongs to the text and must not shift the columns after it.
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Kunde; A x"));

    // A keep list on the voucher type: the split lines, whose type is empty, go too, unless the
    // empty type is translated to a listed one.
    schreiben(QStringLiteral("LGLImport.cfg"), {QStringLiteral("[BELART]"), QStringLiteral("@+=AR")});
    // The config is read anew for each run. The rewritten one has lost its JBETR section, and the
    // run must still end without an error.
    r = lauf("LGL Schnittstelle", QStringLiteral("a.csv"));
    EXPECT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_TRUE(r.j.empty());
    EXPECT_EQ(r.importe, 1u) << "an empty journal is still handed on";
    schreiben(QStringLiteral("LGLImport.cfg"), {QStringLiteral("[BELART]"), QStringLiteral("@+=AR"), QStringLiteral("@_=AR")});
    r = lauf("LGL Schnittstelle", QStringLiteral("a.csv"));
    // Both split lines come back, even the one under voucher type GS, which is not on the list:
    // the filter looks at the split line's own cell, empty and translated to AR, and not at the
    // type of its voucher.
    ASSERT_EQ(r.j.size(), 2u) << r.fehler.toStdString();
}

TEST_F(LglLexwareKonverter, LglErrorsNameFileAndLineAndAddNoImport)
{
    const struct {
        QStringList zeilen;
        const char* meldung;
    } faelle[] = {
        {{QStringLiteral("BELART;BELDAT;JKNR"), QStringLiteral("AR;2026-03-01;2800")}, "b.csv Zeile 2: Fehler: 2026-03-01 ist kein Datum!"},
        {{QStringLiteral("BELART;BELDAT;JKNR;JBETR"), QStringLiteral("AR;01.03.2026;2800;"), QStringLiteral(";;4000;12x")}, "b.csv Zeile 3: "},
    };
    for (const auto& f : faelle) {
        schreiben(QStringLiteral("b.csv"), f.zeilen);
        const TLauf r = lauf("LGL Schnittstelle", QStringLiteral("b.csv"));
        // The message has to start with the bare file name, although the converter is given the
        // full path.
        EXPECT_TRUE(r.fehler.startsWith(QString::fromUtf8(f.meldung))) << r.fehler.toStdString();
        EXPECT_EQ(r.importe, 0u);
    }
}

// Lexware files have no header; fields count by position. A voucher line has six (date, type,
// number, text, amount, account), a split line seven, with its amount in the fifth and its account
// in the last.
TEST_F(LglLexwareKonverter, LexwareSplitLinesShareTheirVouchersNumberDebitAccountAndText)
{
    schreiben(QStringLiteral("lex.txt"),
              {QStringLiteral("05.03.2026;AR;R1;Verkauf;1.210,00;20001"), QStringLiteral(";;;;1.000,00;;4000"), QStringLiteral(";;;;200,00;;3500"),
               QStringLiteral(";;;;10,00;;4010"), QStringLiteral("06.03.2026;ER;E1;Einkauf;-50,00;2800"), QStringLiteral(";;;;-50,00;;5000")});
    const TLauf r = lauf("Lexware Schnittstelle", QStringLiteral("lex.txt"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.loeschen, tmp.file(QStringLiteral("lex.txt"))) << "the input goes after its import when the user asks";
    ASSERT_EQ(r.j.size(), 4u);
    // The number goes up with the voucher, not with the booking: the three split lines of R1 share
    // 1 and E1 gets 2. The voucher's account is debit and the split account credit, also for the
    // negative amount, which keeps its sign instead of exchanging the sides. Account 20001 stays
    // as it is, unlike in the LGL interface.
    const struct {
        const char *nr, *beleg, *art, *soll, *haben, *brutto, *text;
    } erwartet[] = {
        {"1", "R1", "AR", "20001", "4000", "1000", "Verkauf"},
        {"1", "R1", "AR", "20001", "3500", "200", "Verkauf"},
        {"1", "R1", "AR", "20001", "4010", "10", "Verkauf"},
        {"2", "E1", "ER", "2800", "5000", "-50", "Einkauf"},
    };
    for (size_t i = 0; i < r.j.size(); ++i) {
        const auto& e = erwartet[i];
        const TVtlBewImpLine& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Lfnd_Nr), QLatin1String(e.nr)) << i;
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(e.beleg)) << i;
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(e.art)) << i;
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << i;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << i;
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(e.brutto)) << i;
        EXPECT_EQ(l.Wert(F::Buchungstext), QLatin1String(e.text)) << i;
        EXPECT_TRUE(l.Wert(F::Mwst_Prozent).isEmpty()) << i << ": no rate, the accounts decide";
    }
    TDateTime d;
    // The last booking has to carry the date of the second voucher, not that of the first.
    ASSERT_TRUE(r.j[3].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 6));
}

TEST_F(LglLexwareKonverter, LexwareRefusesASplitLineWithoutVoucherAndShortLinesNamingFileAndLine)
{
    const struct {
        QStringList zeilen;
        const char* meldung;
    } faelle[] = {
        {{QStringLiteral(";;;;10,00;;4000")}, "x.txt Zeile 1: Aufteilungszeile vor der ersten Belegzeile"},
        {{QStringLiteral("05.03.2026;AR;R1;Text;10,00")}, "x.txt Zeile 1: Belegzeile mit 5 statt 6 Feldern"},
        {{QStringLiteral("05.03.2026;AR;R1;Text;10,00;2800"), QStringLiteral(";;;;10,00;")}, "x.txt Zeile 2: Aufteilungszeile mit 6 statt 7 Feldern"},
        {{QStringLiteral("20260305;AR;R1;Text;10,00;2800"), QStringLiteral(";;;;10,00;;4000")}, "x.txt Zeile 2: \"20260305\" ist kein gültiges Datum"},
        {{QStringLiteral("05.03.2026;AR;R1;Text;10,00;2800"), QStringLiteral(";;;;zehn;;4000")}, "x.txt Zeile 2: "},
    };
    for (const auto& f : faelle) {
        schreiben(QStringLiteral("x.txt"), f.zeilen);
        const TLauf r = lauf("Lexware Schnittstelle", QStringLiteral("x.txt"));
        // fromUtf8, because one expected message contains an umlaut.
        EXPECT_TRUE(r.fehler.startsWith(QString::fromUtf8(f.meldung))) << r.fehler.toStdString();
        EXPECT_FALSE(r.fehler.isEmpty());
        // Holds also where a sound voucher line came before the bad split line: nothing of the
        // file is handed on.
        EXPECT_EQ(r.importe, 0u);
    }
}

} // namespace lgllexware
