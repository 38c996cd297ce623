// "BEWOTEC Schnittstelle" without a client: the invoice number padded to six digits, the rate of
// the tax kind, the personal side by the debit account's length and the document type by the
// accounts' first digits, short lines skipped, drop rules, and a date that stops the run.

#include "app/converters/BewotecKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace bewotectest {

using F = TVtlBewImpLine;

// Exercises the BEWOTEC import at two levels. The first test calls the bewotec field functions
// directly with single cells, the others write a small journal, run the converter by its
// registered name and read the booking lines back. datei writes an input or settings file and
// returns its path, which lauf takes as the run's input. Settings come from an Import.cfg in the
// input's own folder, so the subfolder of a file name decides which rules apply to it.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// The program's decimal comma.
class BewotecFelder : public KonverterRegistriert { };

TEST_F(BewotecFelder, NumbersArePaddedNeverCutAndTheTaxKindGivesTheRate)
{
    EXPECT_EQ(bewotec::Belegnummer(QStringLiteral("1234")), QStringLiteral("001234"));
    EXPECT_EQ(bewotec::Belegnummer(QString()), QStringLiteral("000000"));
    EXPECT_EQ(bewotec::Belegnummer(QStringLiteral("12345678")), QStringLiteral("12345678")) << "two invoices must not share 345678";
    // The rate column is handed over as a function, and its 13 matches none of the rates in the
    // tax kinds below, so a result of 13 shows that the column was used. That happens just for the
    // empty tax kind; US20 and VS10 give their own digits and Keine gives zero.
    const auto spalte = [] { return QStringLiteral("13"); };
    EXPECT_EQ(bewotec::Steuersatz(QStringLiteral("gl_Jour_US20"), spalte), Currency(20));
    EXPECT_EQ(bewotec::Steuersatz(QStringLiteral("gl_Jour_VS10"), spalte), Currency(10));
    EXPECT_EQ(bewotec::Steuersatz(QStringLiteral("gl_Jour_Keine"), spalte), Currency()) << "even with a rate column";
    EXPECT_EQ(bewotec::Steuersatz(QString(), spalte), Currency(13));
    // The text before the first comma goes together with the blank after it; a text without a
    // comma stays whole.
    EXPECT_EQ(bewotec::Buchungstext(QStringLiteral("4711, Reise Wien")), QStringLiteral("Reise Wien"));
    EXPECT_EQ(bewotec::Buchungstext(QStringLiteral("Reise Wien")), QStringLiteral("Reise Wien"));
    EXPECT_EQ(bewotec::Betrag(QStringLiteral("1.234,56")), betrag("1234.56"));
    EXPECT_THROW(bewotec::Betrag(QStringLiteral("12x")), EConvertError);
}

class BewotecJournal : public KonverterRegistriert {
protected:
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    // The counter rises before it is used, so the first run writes to aus1/ and the next to aus2/,
    // and no run finds output left by an earlier one.
    TKonverterLauf lauf(const QString& ein) { return konverterLauf("BEWOTEC Schnittstelle", QStringList {ein}, tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe))); }
    qktest::TempFolder tmp;

private:
    int fLaeufe = 0;
};

const QString kKopf = QStringLiteral("gl_Jour_KontoSoll;gl_Jour_KontoHaben;gl_Jour_KostenstelleSoll;gl_Jour_KostenstelleHaben;gl_Jour_RechnungsNr;gl_Jour_Belegdatum;"
                                     "gl_Jour_BetragSteuer;gl_Jour_BetragSoll;gl_Jour_BetragHaben;gl_Jour_Steuerart;gl_Jour_Buchungstext");

TEST_F(BewotecJournal, ThePersonalSideDecidesAmountCostCentreAndDocumentType)
{
    // The section is named like the column it applies to, and "@-" drops the lines whose cell
    // holds the value. That removes invoice 8 from the journal below.
    datei(QStringLiteral("b/Import.cfg"), {QStringLiteral("[gl_Jour_Steuerart]"), QStringLiteral("@-=gl_Jour_VS13")});
    const QString ein = datei(QStringLiteral("b/journal.csv"),
                              {kKopf, QStringLiteral("21000;4000;KS;KH;1234;15.03.2027;20,00;1,00;100,00;gl_Jour_US20;R1, Reise Rom"),
                               QStringLiteral("4400;33000;KS;KH;12345678;20270316;1.000,00;5.000,00;0;gl_Jour_US20;R2, Flug"),
                               QStringLiteral("4400;4800;0;KH;7;15.03.2027;0;50,00;0;gl_Jour_Keine;Umbuchung"),
                               QStringLiteral("4400;33000;KS;KH;8;15.03.2027;1,30;10,00;0;gl_Jour_VS13;R3, Hotel"),
                               QStringLiteral("4400;33000;;;9;1.1.27;0;;"),      // 25 characters: no record
                               QStringLiteral("4400;33000;;;9;15.03.2027;")}); // 26 characters
    const TKonverterLauf r = lauf(ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.loeschen, QString()) << "the export stays";
    ASSERT_EQ(r.j.size(), 4u) << "the VS13 line dropped, the short line skipped";
    // Rows stand in the order of the input. In the third no account has five digits: the debit
    // side is taken, 50 and a cost centre 0 that ends up empty. The fourth ends after its date, so
    // the missing cells read as zero amounts and empty texts.
    const struct {
        const char *nr, *art, *brutto, *mwst, *satz, *kst, *text;
    } erwartet[] = {{"001234", "AR", "120", "20", "20", "KH", "Reise Rom"},
                    {"12345678", "ER", "6000", "1000", "20", "KS", "Flug"},
                    {"000007", "GU", "50", "0", "0", "", "Umbuchung"},
                    {"000009", "ER", "0", "0", "0", "", ""}};
    for (size_t i = 0; i < 4; ++i) {
        const auto& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(erwartet[i].nr));
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(erwartet[i].art)) << erwartet[i].nr;
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(erwartet[i].brutto)) << erwartet[i].nr;
        EXPECT_EQ(l.Betrag(F::Mwst), betrag(erwartet[i].mwst)) << erwartet[i].nr;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), betrag(erwartet[i].satz)) << erwartet[i].nr;
        EXPECT_EQ(l.Wert(F::Kostenstelle), QLatin1String(erwartet[i].kst)) << erwartet[i].nr;
        EXPECT_EQ(l.Wert(F::Buchungstext), QLatin1String(erwartet[i].text)) << erwartet[i].nr;
    }
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("21000"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
    TDateTime d;
    // This line's date was written as 20270316, so both spellings, with points and without, have
    // to read.
    ASSERT_TRUE(r.j[1].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2027, 3, 16));

    const TKonverterLauf f = lauf(datei(QStringLiteral("f/journal.csv"), {kKopf, QStringLiteral("21000;4000;KS;KH;1234;15.03.2027;20,00;1,00;100,00;;x"),
                                                                         QStringLiteral("21000;4000;KS;KH;1235;2027-03-15;20,00;1,00;100,00;;x")}));
    EXPECT_EQ(f.fehler, QStringLiteral("journal.csv Zeile 3: Fehler: 2027-03-15 ist kein Datum!"));
    EXPECT_EQ(f.importe, 0u);
}

} // namespace bewotectest
