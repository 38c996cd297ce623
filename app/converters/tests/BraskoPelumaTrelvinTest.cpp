// "BRASKO Schnittstelle", "PELUMA Schnittstelle" and "Trelvin+Oskamer Hotel-EDV Schnittstelle"
// without a client: the lines each takes, accounts by booking code and VAT rate from the settings
// beside the input, the voucher number without its date, amounts with a trailing minus or a
// thousands separator, the files and importers of a run, and errors that name file and line and
// register no importer.

#include "app/converters/BraskoPelumaKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "base/utils/IniFiles.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace braskopelumatest {

using F = TVtlBewImpLine;

// Runs three converters by their registered names on small files and reads back bookings, cost
// lines, guest records, importers and errors. The fixture's datei writes inputs and settings
// files, and lauf gives every run a new output folder. TBrasko builds the long BRASKO lines from
// defaults, so a test states just the fields that matter to it. Settings are looked up in the
// folder of the input, which is why the tests spread their files over subfolders: the same line
// gives other accounts, numbers and types when no settings file lies beside it.
Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
// A field without a date gives a null QDate, so comparing with QDate() checks that none was
// written.
QDate datum(const TVtlBewImpLine& l, F::Feld f)
{
    TDateTime d;
    return l.Datum(f, d) ? d.ToDate() : QDate();
}

class BraskoPelumaTrelvin : public KonverterRegistriert {
protected:
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    // Takes several inputs for one run, the overload below a single one. Both draw on the same
    // counter, so their output folders never collide within a test.
    TKonverterLauf lauf(const char* konverter, const QStringList& ein) { return konverterLauf(konverter, ein, tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe))); }
    TKonverterLauf lauf(const char* konverter, const QString& ein) { return konverterLauf(konverter, ein, tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe))); }
    qktest::TempFolder tmp;

private:
    int fLaeufe = 0;
};

// A BRASKO line of n fields, "~"-separated, with the values at their field numbers.
struct TBrasko {
    // Fields count from 0 and the highest one set is 62, so 63 is the smallest count at which
    // every value still lands in the line.
    int felder = 70;
    QString art = QStringLiteral("0"), code = QStringLiteral("HOT"), beleg = QStringLiteral("B1"), datum = QStringLiteral("20270315");
    QString brutto = QStringLiteral("120,00"), mwst = QStringLiteral("20,00"), satz = QStringLiteral("20"), waehrung = QStringLiteral("EUR");
    // A value date of "0" stands for none, and from "x_PC1" the part after the underscore is the
    // profit centre.
    QString valuta = QStringLiteral("0"), marke, pc = QStringLiteral("x_PC1");
    QString text() const
    {
        QStringList f(felder);
        // A value whose number lies beyond the field count is left out instead of lengthening the
        // line. A line of 44 fields therefore ends with the value date in field 43 and has neither
        // a mark (44) nor a profit centre (62).
        const auto setzen = [&](int i, const QString& w) {
            if (i < felder)
                f[i] = w;
        };
        setzen(1, code);
        setzen(2, beleg);
        setzen(3, art);
        setzen(4, datum);
        setzen(29, brutto);
        setzen(30, mwst);
        setzen(33, satz);
        setzen(42, waehrung);
        setzen(43, valuta);
        setzen(44, marke);
        setzen(62, pc);
        return f.join(u'~');
    }
};

TEST(BraskoPelumaSchluessel, TheRateKeyRoundsHalvesToTheEvenNumberWithTwoDigitsAndTheDateSuffixGoesOnlyWhenAsked)
{
    // Halves show the rounding rule: 2.5 gives 02 and 10.5 gives 10, where rounding halves up
    // would give 03 and 11, while 3.5 goes to 04. The key is what the settings are searched for,
    // so another rounding would silently pick another account.
    const struct {
        const char *satz, *schluessel;
    } faelle[] = {{"20", "SollKonto_20"}, {"0", "SollKonto_00"}, {"2.5", "SollKonto_02"}, {"3.5", "SollKonto_04"},
                  {"10.5", "SollKonto_10"}, {"5", "SollKonto_05"}, {"12.51", "SollKonto_13"}};
    for (const auto& f : faelle)
        EXPECT_EQ(braskopeluma::SatzSchluessel(betrag(f.satz)), QLatin1String(f.schluessel)) << f.satz;
    const TDateTime tag = TDateTime::EncodeDate(2027, 3, 15);
    // The suffix goes when it spells the line's own date as year, month and day: R17 followed by
    // 20270315. A number that merely ends in eight digits, or carries another day's date, must
    // stay whole.
    EXPECT_EQ(braskopeluma::OhneDatum(QStringLiteral("R1720270315"), tag, true), QStringLiteral("R17"));
    EXPECT_EQ(braskopeluma::OhneDatum(QStringLiteral("R1720270315"), tag, false), QStringLiteral("R1720270315"));
    EXPECT_EQ(braskopeluma::OhneDatum(QStringLiteral("R1720270316"), tag, true), QStringLiteral("R1720270316")) << "another date stays";
    // A trailing minus makes the amount negative, and point and comma both serve as the decimal
    // sign. There is no grouping: with both signs in one amount, as in 1.234,56, nothing sensible
    // can be read, so it throws instead of returning a wrong sum. An empty cell is zero.
    EXPECT_EQ(braskopeluma::PelumaBetrag(QStringLiteral("12.50-")), betrag("-12.5"));
    EXPECT_EQ(braskopeluma::PelumaBetrag(QStringLiteral("0,005")), betrag("0.005"));
    EXPECT_EQ(braskopeluma::PelumaBetrag(QString()), Currency());
    EXPECT_THROW(braskopeluma::PelumaBetrag(QStringLiteral("1.234,56")), EConvertError);
    EXPECT_THROW(braskopeluma::PelumaBetrag(QStringLiteral("zwölf")), EConvertError);
}

TEST_F(BraskoPelumaTrelvin, BraskoTakesLinesByKindAndFieldCountAndItsAccountsFromTheCodesSection)
{
    // The section [hot] must be found for the code HOT, so case does not count. SollKonto_20
    // applies to lines at 20 %, plain SollKonto to rates without a key of their own, and
    // [Belegart] turns the mark X into AR.
    datei(QStringLiteral("b/BRASKO.cfg"), {QStringLiteral("[default]"), QStringLiteral("BelegnummerOhneDatum=J"), QStringLiteral("[Belegart]"), QStringLiteral("X=AR"),
                                           QStringLiteral("[hot]"), QStringLiteral("SollKonto_20=4000"), QStringLiteral("SollKonto=4999"),
                                           QStringLiteral("HabenKonto=33000"), QStringLiteral("Kst=K1"), QStringLiteral("Ktr=T1"),
                                           QStringLiteral("Profitcenter=PC7")});
    TBrasko kind0;
    // Ends in the line's date 20270315, so with BelegnummerOhneDatum=J the number booked is B1.
    kind0.beleg = QStringLiteral("B120270315");
    // The kind 1 line has a rate of 2,5, whose key SollKonto_02 is missing from the settings, so
    // it falls back to account 4999. Its mark G gives the type GU, and its profit centre comes
    // from the section, not from field 62.
    TBrasko kind1 = kind0;
    kind1.art = QStringLiteral("1");
    kind1.beleg = QStringLiteral("B2");
    kind1.satz = QStringLiteral("2,5");
    kind1.mwst = QStringLiteral("2,93");
    kind1.brutto = QStringLiteral("120,00");
    kind1.valuta = QStringLiteral("20270401");
    kind1.marke = QStringLiteral("G");
    TBrasko kurz = kind0; // 50 fields are too few for kind 0
    kurz.felder = 50;
    kurz.beleg = QStringLiteral("B9");
    TBrasko kurz1 = kind1; // 44 fields are enough for kind 1
    kurz1.felder = 44;
    kurz1.beleg = QStringLiteral("B3");
    kurz1.marke.clear();
    // A kind that is no number counts as 0, and 63 fields just reach the profit centre. The mark X
    // becomes AR through the settings, and the rate 10 has no key, so the account is 4999 again.
    TBrasko ohneZahl = kind0; // kind 0: field 3 no number
    ohneZahl.art = QStringLiteral("x");
    ohneZahl.felder = 63;
    ohneZahl.beleg = QStringLiteral("B4");
    ohneZahl.marke = QStringLiteral("X");
    ohneZahl.satz = QStringLiteral("10");
    ohneZahl.pc = QStringLiteral("PC2");
    // Complete like the first line, but of kind 2, which is not taken.
    TBrasko art2 = kind0;
    art2.art = QStringLiteral("2");
    art2.beleg = QStringLiteral("B8");
    const QString ein = datei(QStringLiteral("b/buch.txt"), {kind0.text(), kind1.text(), kurz.text(), kurz1.text(), ohneZahl.text(), art2.text()});
    const TKonverterLauf r = lauf("BRASKO Schnittstelle", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.importe, 1u);
    // Unlike the hotel files further down, a BRASKO input is handed over for deletion.
    EXPECT_EQ(r.loeschen, ein);
    ASSERT_EQ(r.j.size(), 4u) << "kind 0 of 70 and of 63 fields, kind 1 of 70 and of 44 fields";
    // In the order of the input, with B9 and B8 left out. A line without a mark gets the type ER,
    // which also holds for B3, since its 44 fields end before the mark.
    const struct {
        const char *beleg, *soll, *art, *brutto, *mwst, *satz;
    } erwartet[] = {{"B1", "4000", "ER", "120", "20", "20"}, {"B2", "4999", "GU", "120", "2.93", "2.5"},
                    {"B3", "4999", "ER", "120", "2.93", "2.5"}, {"B4", "4999", "AR", "120", "20", "10"}};
    for (size_t i = 0; i < 4; ++i) {
        const auto& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(erwartet[i].beleg));
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(erwartet[i].soll)) << erwartet[i].beleg;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QStringLiteral("33000"));
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(erwartet[i].art)) << erwartet[i].beleg;
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(erwartet[i].brutto));
        EXPECT_EQ(l.Betrag(F::Mwst), betrag(erwartet[i].mwst));
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), betrag(erwartet[i].satz));
        EXPECT_EQ(datum(l, F::Belegdatum), QDate(2027, 3, 15));
        EXPECT_EQ(datum(l, F::Rechnungsdatum), QDate(2027, 3, 15));
    }
    EXPECT_EQ(datum(r.j[0], F::Valuta), QDate()) << "value date 0 is none";
    EXPECT_EQ(datum(r.j[1], F::Valuta), QDate(2027, 4, 1));
    // The profit centre needs a cost line, which then carries every code: kind 0 from field 62
    // after its "_", kind 1 from the section.
    ASSERT_EQ(r.kore.size(), 4);
    // The TABs on both sides make the search match a whole field, so a longer code that merely
    // contains K1 would not pass.
    for (int i = 0; i < 4; ++i) {
        EXPECT_TRUE(r.kore[i].contains(QStringLiteral("\tK1\t"))) << r.kore[i].toStdString();
        EXPECT_TRUE(r.kore[i].contains(QStringLiteral("\tT1\t"))) << r.kore[i].toStdString();
    }
    EXPECT_TRUE(r.kore[0].contains(QStringLiteral("\tPC1\t"))) << r.kore[0].toStdString();
    EXPECT_TRUE(r.kore[1].contains(QStringLiteral("\tPC7\t"))) << r.kore[1].toStdString();
    EXPECT_TRUE(r.kore[3].contains(QStringLiteral("\tPC2\t"))) << "a field without \"_\" is the whole profit centre";

    // Without the settings file: no accounts, the number keeps its date, the types by the mark.
    const QString ohne = datei(QStringLiteral("o/buch.txt"), {kind0.text(), ohneZahl.text()});
    // The folder o/ has no settings file. The second line's mark X, which became AR above, now has
    // no translation and gives ER.
    const TKonverterLauf o = lauf("BRASKO Schnittstelle", ohne);
    ASSERT_TRUE(o.fehler.isEmpty()) << o.fehler.toStdString();
    ASSERT_EQ(o.j.size(), 2u);
    EXPECT_EQ(o.j[0].Wert(F::Belegnummer), QStringLiteral("B120270315"));
    EXPECT_EQ(o.j[0].Wert(F::Soll_Konto), QString());
    EXPECT_EQ(o.j[0].Wert(F::Haben_Konto), QString());
    EXPECT_EQ(o.j[1].Wert(F::Belegart), QStringLiteral("ER"));
}

TEST_F(BraskoPelumaTrelvin, BraskoAndPelumaStopAtAValueThatDoesNotReadAndRegisterNoImporter)
{
    // Each of the three variants breaks one field and leaves the others at their defaults, so the
    // message must come from that field. The good line goes first: BRASKO files have no header, so
    // the broken line is number 2. The amount 12.50 fails here because BRASKO writes a decimal
    // comma.
    TBrasko gut, datum, betragFalsch, valuta;
    datum.datum = QStringLiteral("2027-03-15");
    betragFalsch.brutto = QStringLiteral("12.50");
    valuta.valuta = QStringLiteral("1.4.2027");
    const struct {
        QString zeile;
        const char* meldung;
    } faelle[] = {{datum.text(), "f.txt Zeile 2: Fehler: 2027-03-15 ist kein Datum!"},
                  {betragFalsch.text(), "f.txt Zeile 2: \"12.50\" ist kein gültiger Betrag"},
                  {valuta.text(), "f.txt Zeile 2: Fehler: 1.4.2027 ist kein Datum!"}};
    for (const auto& f : faelle) {
        const TKonverterLauf r = lauf("BRASKO Schnittstelle", datei(QStringLiteral("f.txt"), {gut.text(), f.zeile}));
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.meldung));
        EXPECT_EQ(r.importe, 0u);
    }
    const TKonverterLauf p = lauf("PELUMA Schnittstelle", datei(QStringLiteral("p/f.csv"), {QStringLiteral("Rechnungsnummer;Rechnungsdatum;Bruttobetrag"),
                                                                                             QStringLiteral("P1;15.03.2027;1.00"), QStringLiteral("P2;15.03.2027;1.000,00")}));
    EXPECT_EQ(p.fehler, QStringLiteral("f.csv Zeile 3: \"1,000,00\" ist kein gültiger Betrag"));
    EXPECT_EQ(p.importe, 0u);
}

TEST_F(BraskoPelumaTrelvin, PelumaTakesAccountsAndCostCodesFromTheTranslationSectionOfTheCodesFirstFourCharacters)
{
    // Translate names a second settings file beside this one, and the accounts and cost codes come
    // from there. "@-=ST" drops the lines of that type.
    datei(QStringLiteral("p/PELUMAImport.cfg"), {QStringLiteral("[Default]"), QStringLiteral("BelegnummerOhneDatum=J"), QStringLiteral("Translate=konten.ini"),
                                                  QStringLiteral("[BELEGART]"), QStringLiteral("@-=ST")});
    datei(QStringLiteral("p/konten.ini"), {QStringLiteral("[4711]"), QStringLiteral("SollKonto_20=4000"), QStringLiteral("SollKonto=4999"),
                                            QStringLiteral("Kst=K1"), QStringLiteral("Ktr=T1"), QStringLiteral("[0815]"), QStringLiteral("SollKonto=4100")});
    const QString kopf = QStringLiteral("Rechnungsnummer;Rechnungsdatum;Nettobetrag;MwstBetrag;MwstProzent;zflbz;HabenKonto;zskpr;zbd1t;faedt;Belegart");
    // The column zflbz holds the code: 4711AB finds section [4711] by its first four characters,
    // and P4 with an empty code gets no debit account. There is no gross column, so gross is net
    // plus VAT, 100.00 + 20.00 = 120 for P1. The first day of year 1, written as 00010101 in P2,
    // means no due date and must not reach the booking.
    const QString ein = datei(QStringLiteral("p/peluma.csv"),
                              {kopf, QStringLiteral("P120270315;15.03.2027;100.00;20.00;20;4711AB;33000;2.5;14;29.03.2027;AR"),
                               QStringLiteral("P2;15.03.2027;12.50-;2.50-;20;0815;33001;;x;00010101;GU"), QString(),
                               QStringLiteral("P3;15.03.2027;1.00;0.20;20;4711;33000;;;01.01.0001;ST"), QStringLiteral("P4;15.03.2027;8.00;0.80;10;;33002;;;01.01.0001;AR")});
    const TKonverterLauf r = lauf("PELUMA Schnittstelle", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 3u) << "the blank line skipped, the ST line dropped";
    const auto& a = r.j[0];
    EXPECT_EQ(a.Wert(F::Belegnummer), QStringLiteral("P1"));
    EXPECT_EQ(a.Betrag(F::Brutto), betrag("120"));
    EXPECT_EQ(a.Wert(F::Soll_Konto), QStringLiteral("4000"));
    EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("33000"));
    EXPECT_EQ(a.Wert(F::Kostenstelle), QStringLiteral("K1"));
    EXPECT_EQ(a.Wert(F::Kostentraeger), QStringLiteral("T1"));
    EXPECT_EQ(a.Betrag(F::Skontoprozent_1), betrag("2.5"));
    EXPECT_EQ(a.Wert(F::Skontotage_1), QStringLiteral("14"));
    EXPECT_EQ(datum(a, F::Valuta), QDate(2027, 3, 29));
    EXPECT_EQ(datum(a, F::Rechnungsdatum), QDate(2027, 3, 15));
    const auto& b = r.j[1];
    EXPECT_EQ(b.Betrag(F::Brutto), betrag("-15")) << "net -12.50 plus VAT -2.50";
    EXPECT_EQ(b.Betrag(F::Mwst), betrag("-2.5"));
    EXPECT_EQ(b.Wert(F::Soll_Konto), QStringLiteral("4100")) << "no key for 20 %: SollKonto";
    EXPECT_EQ(b.Wert(F::Kostenstelle), QString());
    EXPECT_EQ(b.Wert(F::Skontotage_1), QStringLiteral("0")) << "days that are no number are 0";
    EXPECT_EQ(b.Wert(F::Belegart), QStringLiteral("GU"));
    EXPECT_EQ(datum(b, F::Valuta), QDate());
    EXPECT_EQ(r.j[2].Wert(F::Soll_Konto), QString()) << "no code, no translation";
    EXPECT_EQ(r.j[2].Wert(F::Haben_Konto), QStringLiteral("33002"));

    // A ".txt" file is TAB-separated only when its header line holds a TAB.
    const QString tab = datei(QStringLiteral("t/tab.txt"), {QString(kopf).replace(u';', u'\t'), QStringLiteral("T1\t15.03.2027\t10.00\t2.00\t20\t\t33000\t\t\t29.03.2027")});
    // The line has one cell fewer than the header, since the type at the end is missing, and is
    // still booked: 10.00 + 2.00 = 12. No settings file lies in this folder either, and the run
    // does without one.
    const TKonverterLauf t = lauf("PELUMA Schnittstelle", tab);
    ASSERT_TRUE(t.fehler.isEmpty()) << t.fehler.toStdString();
    ASSERT_EQ(t.j.size(), 1u);
    EXPECT_EQ(t.j[0].Betrag(F::Brutto), betrag("12"));
    const QString semi = datei(QStringLiteral("t/semi.txt"), {kopf, QStringLiteral("S1;15.03.2027;10.00;2.00;20;;33000;;;29.03.2027")});
    // The same extension with semicolons in the header. Splitting by the extension alone would put
    // the whole line into one field, and neither number nor amount would be found.
    const TKonverterLauf s = lauf("PELUMA Schnittstelle", semi);
    ASSERT_TRUE(s.fehler.isEmpty()) << s.fehler.toStdString();
    ASSERT_EQ(s.j.size(), 1u);
    EXPECT_EQ(s.j[0].Wert(F::Belegnummer), QStringLiteral("S1"));
    EXPECT_EQ(s.j[0].Betrag(F::Brutto), betrag("12"));
}

TEST_F(BraskoPelumaTrelvin, TrelvinWritesGuestsAndBookingsWithThousandsSeparatorsAndNeverDeletesItsInput)
{
    // "@@=Gast" says under which heading the input carries Debitorenkonto, so the journal's Gast
    // column supplies the debit account. The second rule drops bookings of type XX, which removes
    // T4.
    datei(QStringLiteral("h/Import.cfg"), {QStringLiteral("[Debitorenkonto]"), QStringLiteral("@@=Gast"), QStringLiteral("[belegart]"), QStringLiteral("@-=XX")});
    const QString gaeste = datei(QStringLiteral("h/gaeste.csv"),
                                 {QStringLiteral("Konto;Titel;Vorname;Name;Strasse;Postleitzahl;Ort;Land"), QStringLiteral("20001;Dr.;Anna;Berger;Hauptstraße 1;6020;Innsbruck;A"),
                                  QStringLiteral("20002;;;Hotel Alpenblick;;;;")});
    // In this format the comma groups thousands and the point is the decimal sign, so "1,234.56"
    // is 1234.56. T2 has a gross of 0 and T3 an empty type; the first books nothing, the second is
    // booked without a type.
    const QString journal = datei(QStringLiteral("h/journal.csv"),
                                  {QStringLiteral("Gast;Gegenkonto;Kostenstelle;Belegnummer;Mehrwertsteuer;Bruttoumsatz;Steuersatz;Belegart"),
                                   QStringLiteral("20001;4000;0;T1;205.76;\"1,234.56\";20;AR"), QStringLiteral("20001;4000;K2;T2;5.00;0;20;AR"),
                                   QStringLiteral("20002;4100;K3;T3;0.91;10.01;10;"), QStringLiteral("20002;4100;;T4;1.00;11.00;10;XX")});
    // One run takes both files, the guests first, and the importers come back in that order.
    const TKonverterLauf r = lauf("Trelvin+Oskamer Hotel-EDV Schnittstelle", QStringList {gaeste, journal});
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.arten, QStringList({QStringLiteral("VTL_KUNDE"), QStringLiteral("VTL_BEW")}));
    EXPECT_EQ(r.loeschDateien, QStringList({QString(), QString()})) << "the hotel system's files stay";
    ASSERT_EQ(r.kunden.size(), 3);
    EXPECT_EQ(r.kunden[0], TVtlStammKundeImpLine().GetasString()) << "the header line first";
    TVtlStammKundeImpLine k;
    k.SetasString(r.kunden[1]);
    EXPECT_EQ(k.Get(QStringLiteral("Kontonummer")), QStringLiteral("20001"));
    // Title, first name and surname are joined with single blanks, while the match code is the
    // surname alone.
    EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Dr. Anna Berger"));
    EXPECT_EQ(k.Get(QStringLiteral("Matchcode")), QStringLiteral("Berger"));
    EXPECT_EQ(k.Get(QStringLiteral("Strasse")), QStringLiteral("Hauptstraße 1"));
    EXPECT_EQ(k.Get(QStringLiteral("Plz")), QStringLiteral("6020"));
    EXPECT_EQ(k.Get(QStringLiteral("Nation_Code")), QStringLiteral("A"));
    EXPECT_EQ(k.GetInt(QStringLiteral("Preisliste_Code")), 1);
    // The same record is filled again, so its old content must be replaced: a title or first name
    // left from the first guest would show up in Name1 here.
    k.SetasString(r.kunden[2]);
    EXPECT_EQ(k.Get(QStringLiteral("Name1")), QStringLiteral("Hotel Alpenblick")) << "empty parts drop out";
    ASSERT_EQ(r.j.size(), 2u) << "gross 0 and the dropped type book nothing";
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("1234.56"));
    EXPECT_EQ(r.j[0].Betrag(F::Mwst), betrag("205.76"));
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("20001"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("4000"));
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QString()) << "cost centre 0 is none";
    EXPECT_EQ(r.j[0].Wert(F::Waehrung), QStringLiteral("EUR"));
    EXPECT_EQ(datum(r.j[0], F::Belegdatum), QDate(1, 1, 1)) << "no date column: 1 January of year 1";
    EXPECT_EQ(r.j[1].Wert(F::Kostenstelle), QStringLiteral("K3"));
    EXPECT_EQ(r.j[1].Wert(F::Belegart), QString()) << "an empty cell of the column stays empty";

    const QString falsch = datei(QStringLiteral("h/falsch.csv"), {QStringLiteral("Debitorenkonto;Gegenkonto;Bruttoumsatz;Belegdatum"),
                                                                  QStringLiteral("20001;4000;1,00;20270315"), QStringLiteral("20001;4000;1;2027-03-15")});
    // Files are worked off one after the other, so the error in the second does not take back the
    // importer of the first. Whoever handles a failed run of several files has to expect importers
    // for those that came before the error.
    const TKonverterLauf f = lauf("Trelvin+Oskamer Hotel-EDV Schnittstelle", QStringList {gaeste, falsch});
    EXPECT_EQ(f.fehler, QStringLiteral("falsch.csv Zeile 3: Fehler: 2027-03-15 ist kein Datum!"));
    EXPECT_EQ(f.arten, QStringList({QStringLiteral("VTL_KUNDE")})) << "the guests went through, the journal has no importer";
}

} // namespace braskopelumatest
