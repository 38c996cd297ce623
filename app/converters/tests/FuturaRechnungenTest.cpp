// The futura invoice converters without a client (the vendor variants, which look nothing up):
// the futura date text, the vendor's place split into country, postcode and town, the vendor
// master file, the positions against their header's account or the credit-purchase account, the
// difference warning of an unbalanced document, and errors that stop the journal.

#include "app/converters/FuturaKonverter.h"
#include "app/converters/tests/KonverterLauf.h"

#include "app/converters/framework/VtlImportLines.h"
#include "app/services/ProtokollBroadcast.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>

#include <gtest/gtest.h>

namespace futuratest {

using F = TVtlBewImpLine;

Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }
// A field without a date gives an invalid QDate, so a test can expect "no date" by comparing with
// QDate().
QDate datum(const TVtlBewImpLine& l, F::Feld f)
{
    TDateTime d;
    return l.Datum(f, d) ? d.ToDate() : QDate();
}

// The warnings and errors a run sends to the protocol.
class TMeldungen : public TProtokollEmpfaengerBasis {
public:
    // No run is given this object: it receives messages through its base class for as long as it
    // exists, so a test creates it before calling lauf().
    TMeldungen() : TProtokollEmpfaengerBasis(6) { }
    void Empfangen(TDateTime, const QString& text, int) override { texte << text; }
    QStringList texte;
};

TEST(FuturaDatum, PointsDashesInBothOrdersAndEightDigitsAnythingElseIsNoDate)
{
    // 01.01.0001 is well formed but stands for "no date": it gives an empty TDateTime and no
    // error. The invoice lines further down use it to fill date columns that have no value.
    const struct {
        const char* text;
        QDate d;
    } gut[] = {{"15.03.2027", QDate(2027, 3, 15)}, {"15-03-2027", QDate(2027, 3, 15)}, {"2027-03-15", QDate(2027, 3, 15)},
               {"20270315", QDate(2027, 3, 15)}, {"01.01.0001", QDate()}};
    for (const auto& g : gut) {
        const TDateTime d = futura::Datum(QString::fromLatin1(g.text));
        // The empty value is sorted out before ToDate is called, so that it compares as an invalid
        // QDate.
        EXPECT_EQ(d == TDateTime() ? QDate() : d.ToDate(), g.d) << g.text;
    }
    // There are two messages for two kinds of failure. A text in none of the known shapes, slashes
    // or nothing at all, "ist kein Datum"; a text with its dashes in the right places but month 13
    // or letters for digits is "kein gültiges Datum". The empty text leaves two blanks in a row in
    // its message.
    const struct {
        const char *text, *meldung;
    } schlecht[] = {{"2027/03/15", "Fehler: 2027/03/15 ist kein Datum!"}, {"", "Fehler:  ist kein Datum!"},
                    {"2027-13-01", "\"2027-13-01\" ist kein gültiges Datum"}, {"15-03-20xx", "\"15-03-20xx\" ist kein gültiges Datum"}};
    for (const auto& s : schlecht) {
        try {
            futura::Datum(QString::fromLatin1(s.text));
            // Reached only when no error was thrown; without it a bad text that is accepted would
            // pass unnoticed.
            ADD_FAILURE() << s.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(s.meldung));
        }
    }
}

TEST(FuturaOrt, ACountryPrefixBeforeAHyphenAtTheSecondToFourthCharacterAndALeadingPostcode)
{
    // The hyphen of "Garmisch-Partenkirchen" is the eighth character, too far in for a country
    // prefix. Only leading digits are a postcode, so the 3 of "A-Wien 3" stays in the town. The
    // town keeps the blank that followed the postcode, " München", while "A-6020" leaves it empty.
    const struct {
        const char* text;
        bool praefix;
        const char *land, *plz, *ort;
    } faelle[] = {{"D-80331 München", true, "D", "80331", " München"}, {"CH-8001 Zürich", true, "CH", "8001", " Zürich"},
                  {"Innsbruck", false, "", "", "Innsbruck"},          {"6020 Innsbruck", false, "", "6020", " Innsbruck"},
                  {"Garmisch-Partenkirchen", false, "", "", "Garmisch-Partenkirchen"}, {"A-6020", true, "A", "6020", ""},
                  {"A-Wien 3", true, "A", "", "Wien 3"}};
    for (const auto& f : faelle) {
        const futura::TOrt o = futura::OrtTeilen(QString::fromUtf8(f.text));
        EXPECT_EQ(o.mitPraefix, f.praefix) << f.text;
        EXPECT_EQ(o.praefix, QString::fromUtf8(f.land)) << f.text;
        EXPECT_EQ(o.plz, QString::fromUtf8(f.plz)) << f.text;
        EXPECT_EQ(o.ort, QString::fromUtf8(f.ort)) << f.text;
    }
}

// Each test gets a fixture of its own and with it a fresh temporary folder, so no file of one test
// reaches another.
class FuturaRechnungen : public KonverterRegistriert {
protected:
    // The name may contain a folder. The tests use that to put a FuturaImport.cfg beside the input
    // it applies to, and to keep inputs with different settings apart.
    QString datei(const QString& name, const QStringList& zeilen)
    {
        ansiDateiSchreiben(tmp.file(name), zeilen);
        return tmp.file(name);
    }
    TKonverterLauf lauf(const char* konverter, const QString& ein)
    {
        // Every run writes to a numbered folder of its own, aus1/, aus2/ and so on, so a second
        // run in the same test cannot show the first one's files.
        fAus = tmp.file(QStringLiteral("aus%1/").arg(++fLaeufe));
        return konverterLauf(konverter, QStringList {ein}, fAus);
    }
    // Reads the folder of the latest run, so it is called after lauf() and before the next one.
    QStringList lieferanten() const { return ansiDateiZeilen(fAus + QStringLiteral("Lieferant.txt")); }
    qktest::TempFolder tmp;

private:
    int fLaeufe = 0;
    QString fAus;
};

// The data lines below are filled by position against these 22 columns and may end early: a KOPF
// line stops at the payment term or before. There are two columns for the invoice number and two
// for its date, and the tests fill them differently to show which one is taken.
const QString kKopf = QStringLiteral("Typ;RgSteller-Nr;RgSteller;Vorname;Name;Konto;Strasse;Ort;Betrag FW;Zahlungskond;Rechn.Nr;RechnungsNr.;Rechnungsdat;Datum;"
                                     "Valutadatum;MwSt-Satz;MwSt-Betrag;PosBetrag FW;NETTOBETRAG;SACHKONTO;LIEFERANT;KST1");

TEST_F(FuturaRechnungen, VendorInvoicesBookTheirPositionsAgainstTheHeadersVendorAndWriteTheVendors)
{
    datei(QStringLiteral("li/FuturaImport.cfg"), {QStringLiteral("[Nation]"), QStringLiteral("D=DE")});
    const QString ein = datei(QStringLiteral("li/rechnungen.csv"),
                              {kKopf, QStringLiteral("KOPF;33001;Weinhandel Berger;Anna;Berger;5000;Hauptstraße 1;D-80331 München;144,00;3"),
                               QStringLiteral("POS;33001;;;;5010;;;;;R1;RN1;10.03.2027;15.03.2027;15-04-2027;20%;20,00;120,00;;;;K1"),
                               QStringLiteral("POS;33001;;Karl;;;;;;;;RN2;01.01.0001;2027-03-16;01.01.0001;10;2,18;;21,82"), QString(),
                               QStringLiteral("KOPF;33002;;;;5000;;Graz;50,00;x"), QStringLiteral("POS;33002;;;;;;;;;R3;;01.01.0001;20270317;01.01.0001;0;0;49,00"),
                               QStringLiteral("KOPF;33003;Ohne Ort;;;5000;;;5,00")});
    TMeldungen m;
    const TKonverterLauf r = lauf("Futura Schnittstelle LI", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    EXPECT_EQ(r.arten, QStringList({QStringLiteral("VTL_LIEFERANT"), QStringLiteral("VTL_BEW")}));
    // One entry for each importer, in the order of arten: the vendor import is given no file to
    // delete, and the journal import that follows it is given the input.
    EXPECT_EQ(r.loeschDateien, QStringList({QString(), ein})) << "the input goes with the journal's import";
    const QStringList l = lieferanten();
    ASSERT_EQ(l.size(), 3) << "the header line and two vendors; one without a place gives none";
    EXPECT_EQ(l[0], TVtlStammLieferantenImpLine().GetasString());
    TVtlStammLieferantenImpLine v;
    v.SetasString(l[1]);
    const struct {
        const char *feld, *wert;
    } erwartet[] = {{"KTONR", "33001"}, {"NAM1", "Weinhandel Berger"}, {"MATCHCODE", "Weinhandel Berger"}, {"STRA", "Hauptstraße 1"},
                    {"NATION", "DE"},   {"PLZ", "80331"},               {"ORT", " München"},            {"ZAHL_KOND_Code", "3"}};
    for (const auto& e : erwartet)
        EXPECT_EQ(v.Get(QString::fromLatin1(e.feld)), QString::fromUtf8(e.wert)) << e.feld;
    // The same object is filled again from the next line. The empty NATION below also shows that
    // nothing of the first vendor, who had DE, is left in it.
    v.SetasString(l[2]);
    EXPECT_EQ(v.Get(QStringLiteral("NAM1")), QStringLiteral("-"));
    EXPECT_EQ(v.Get(QStringLiteral("NATION")), QString());
    EXPECT_EQ(v.Get(QStringLiteral("ORT")), QStringLiteral("Graz"));
    EXPECT_EQ(v.GetInt(QStringLiteral("ZAHL_KOND_Code")), 1) << "a payment term that is no number";

    ASSERT_EQ(r.j.size(), 3u);
    const auto& a = r.j[0];
    EXPECT_EQ(a.Wert(F::Belegnummer), QStringLiteral("R1"));
    EXPECT_EQ(datum(a, F::Belegdatum), QDate(2027, 3, 15));
    // The document date comes from the column Datum, 15 March, and the invoice date from
    // Rechnungsdat, 10 March. In the next line Rechnungsdat is 01.01.0001, and the invoice date
    // stays empty.
    EXPECT_EQ(datum(a, F::Rechnungsdatum), QDate(2027, 3, 10)) << "both dates: the invoice date apart";
    EXPECT_EQ(datum(a, F::Valuta), QDate(2027, 4, 15));
    EXPECT_EQ(a.Betrag(F::Brutto), betrag("120"));
    EXPECT_EQ(a.Betrag(F::Mwst), betrag("20"));
    EXPECT_EQ(a.Betrag(F::Mwst_Prozent), Currency(20)) << "the \"%\" removed";
    EXPECT_EQ(a.Wert(F::Soll_Konto), QStringLiteral("33001"));
    EXPECT_EQ(a.Wert(F::Haben_Konto), QStringLiteral("5010"));
    EXPECT_EQ(a.Wert(F::Belegart), QStringLiteral("ER"));
    EXPECT_EQ(a.Wert(F::Kostenstelle), QStringLiteral("K1"));
    // The text is made of invoice number, vendor number, first name and name. A name missing in
    // the position is taken from the header with one more blank before it; the second position has
    // its own "Karl", so there only "Berger" follows a double blank.
    EXPECT_EQ(a.Wert(F::Buchungstext), QStringLiteral("RN1 33001  Anna  Berger")) << "the header's names after a further blank";
    const auto& b = r.j[1];
    EXPECT_EQ(b.Wert(F::Belegnummer), QStringLiteral("RN2")) << "the first number that is not empty";
    EXPECT_EQ(datum(b, F::Belegdatum), QDate(2027, 3, 16));
    EXPECT_EQ(datum(b, F::Rechnungsdatum), QDate());
    // The line does have a net amount of 21,82 and VAT of 2,18, but they do not stand in for the
    // gross. Together they are 24,00, just what 120,00 lacks to the header's 144,00, so the first
    // warning below depends on this 0.
    EXPECT_EQ(b.Betrag(F::Brutto), Currency()) << "a gross column that is there but empty is 0";
    EXPECT_EQ(b.Wert(F::Haben_Konto), QStringLiteral("5000")) << "without its own account the header's";
    EXPECT_EQ(b.Wert(F::Buchungstext), QStringLiteral("RN2 33001 Karl  Berger"));
    EXPECT_EQ(r.j[2].Wert(F::Soll_Konto), QStringLiteral("33002"));
    // 144.00 against 120.00 + 0 up to line 4; 50.00 against 49.00 up to line 6; the last header's
    // 5.00 without positions, checked at the end of the file (line 7).
    EXPECT_EQ(m.texte, QStringList({QStringLiteral("Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung Zeile 4 33001"),
                                    QStringLiteral("Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung Zeile 6 33002"),
                                    QStringLiteral("Soll/Haben-Differenz? Bitte überprüfen Sie die Buchung Zeile 7 33003")}));
}

TEST_F(FuturaRechnungen, CreditPurchasesBookTheHeadersPositionsWithoutVatOnTheConfiguredAccount)
{
    // The separator is given as the word TAB, and the lines below are tab-separated to match. The
    // KST1 rule drops positions with the cost centre AUS.
    datei(QStringLiteral("z/FuturaImport.cfg"), {QStringLiteral("[Config]"), QStringLiteral("Zielkaufkonto=3300"), QStringLiteral("FieldSeparator=TAB"),
                                                  QStringLiteral("[KST1]"), QStringLiteral("@-=AUS")});
    // replace() changes the string it is called on, so the constant header line is copied first.
    const QString kopf = QString(kKopf).replace(u';', u'\t');
    const auto zeile = [](const char* z) { return QString::fromUtf8(z).replace(u';', u'\t'); };
    // The three positions cover three paths: R1 has nothing of its own but an account, R2 names a
    // vendor and a G/L account in the last columns, and R3 has the cost centre to be dropped.
    const QString ein = datei(QStringLiteral("z/rechnungen.csv"),
                              {kopf, zeile("KOPF;33001;Berger;;;5000;;Wien;120,00"), zeile("POS;33001;;;;5010;;;;;R1;;01.01.0001;15.03.2027;01.01.0001;20;20,00;120,00;;;;"),
                               zeile("POS;33001;;;;;;;;;R2;;01.01.0001;15.03.2027;01.01.0001;20;2,00;12,00;;5020;33009;"),
                               zeile("POS;33001;;;;;;;;;R3;;01.01.0001;15.03.2027;01.01.0001;20;2,00;12,00;;;;AUS")});
    TMeldungen m;
    const TKonverterLauf r = lauf("Futura Schnittstelle LI Zielkauf", ein);
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 2u) << "the cost centre's drop rule";
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("33001"));
    // The configured account takes the place of the position's own 5010. Its 20,00 VAT is not
    // booked, while the gross stays at the full 120,00.
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("3300"));
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("120")) << "the gross column";
    EXPECT_EQ(r.j[0].Betrag(F::Mwst), Currency());
    EXPECT_EQ(r.j[0].Betrag(F::Mwst_Prozent), Currency());
    EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("5020")) << "a vendor of its own keeps its VAT";
    // Here the vendor is on the credit side and the G/L account on the debit side, the reverse of
    // the line before.
    EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("33009"));
    EXPECT_EQ(r.j[1].Betrag(F::Mwst), betrag("2"));
    // The dropped position still counts towards the document's total, though it has no line in the
    // journal.
    EXPECT_EQ(m.texte.size(), 1) << "120.00 against 120.00 + 12.00 + 12.00";
}

TEST_F(FuturaRechnungen, AFileOfTheColumnLineOnlyGivesEmptyFilesAndABadDateStopsTheJournal)
{
    const TKonverterLauf leer = lauf("Futura Schnittstelle LI", datei(QStringLiteral("l/leer.csv"), {kKopf}));
    ASSERT_TRUE(leer.fehler.isEmpty()) << leer.fehler.toStdString();
    EXPECT_EQ(leer.arten, QStringList({QStringLiteral("VTL_LIEFERANT"), QStringLiteral("VTL_BEW")}));
    // Only the header line is there. This has to be read before the next lauf(), which moves on to
    // another output folder.
    EXPECT_EQ(lieferanten().size(), 1);
    EXPECT_TRUE(leer.j.empty());

    const TKonverterLauf f = lauf("Futura Schnittstelle LI", datei(QStringLiteral("l/falsch.csv"), {kKopf, QStringLiteral("KOPF;33001;B;;;5000;;Wien;1,00"),
                                                                                                   QStringLiteral("POS;33001;;;;5010;;;;;R1;;01.01.0001;15/03/2027;01.01.0001;0;0;1,00")}));
    // The message gives the file name without its folder, and the line counted with the column
    // line as 1.
    EXPECT_EQ(f.fehler, QStringLiteral("falsch.csv Zeile 3: Fehler: 15/03/2027 ist kein Datum!"));
    // The vendor file comes before the journal, so its importer is already named when the bad date
    // in the position stops the run.
    EXPECT_EQ(f.arten, QStringList({QStringLiteral("VTL_LIEFERANT")})) << "no journal importer";
}

} // namespace futuratest

namespace futuratest {

// The booking lines and the cost lines of a transfer journal.
struct TIwb {
    // The journal mixes both kinds in one file: lines that begin with J are bookings, and whatever
    // else is there counts as a cost line, so an unexpected line shows up in the size of kore.
    std::vector<TVtlBewImpLine> j;
    QStringList kore;
};
TIwb iwb(const QString& ein, const QString& cfg, const QString& eigene, const QString& aus)
{
    {
        // The writer lives in a block of its own, so the file is closed before it is read back.
        // When the conversion throws, the reading is skipped and the error goes on to the caller.
        TVtlTextWriter w(aus, true);
        futura::IwbJournal(ein, cfg, eigene, w);
        w.Close();
    }
    TIwb r;
    for (const QString& z : ansiDateiZeilen(aus))
        if (z.startsWith(u'J'))
            r.j.push_back(TVtlBewImpLine::FromString(z));
        else
            r.kore << z;
    return r;
}

TEST_F(FuturaRechnungen, TransfersOfTheOwnBranchBookAgainstTheOtherBranchsClearingAccount)
{
    // One section for each direction, keyed by the other branch: goods sent to branch 3 go against
    // 2903, goods received from it against 2913.
    const QString cfg = datei(QStringLiteral("iwb/FuturaImportIWB.cfg"), {QStringLiteral("[NACH_IWB_KONTO]"), QStringLiteral("3=2903"), QStringLiteral("[VON_IWB_KONTO]"),
                                                                          QStringLiteral("3=2913"), QStringLiteral("[Config]"), QStringLiteral("FieldSeparator=;")});
    // The own branch is 7. I1 and I5 leave it, I2 reaches it, I3 stays inside it and I4 passes
    // between two others. The quoted text of I2 runs over two lines of the file but is one record.
    const QString ein = datei(QStringLiteral("iwb/iwb.txt"),
                              {QStringLiteral("Belegnummer;BELEGDATUM;Betrag;Text;VON;NACH;VON_FILIALE;NACH_FILIALE;VON_Sachkonto;NACH_Sachkonto;Valutadatum"),
                               QStringLiteral("I1;15.03.2027;100,00;Ware;7;3;Wien;Linz;5400;5410;2027-03-20"),
                               QStringLiteral("I2;20270316;50,00;\"Ware"), QStringLiteral("zurück\";3;7;Linz;Wien;5400;5410;01.01.0001"),
                               QStringLiteral("I3;15.03.2027;1,00;x;7;7;Wien;Wien;5400;5410;01.01.0001"),
                               QStringLiteral("I4;15.03.2027;1,00;x;3;4;Linz;Graz;5400;5410;01.01.0001"),
                               QStringLiteral("I5;15.03.2027;2,00;y;7;5;Wien;Salzburg;5400;5410;01.01.0001")});
    const TIwb r = iwb(ein, cfg, QStringLiteral("7"), tmp.file(QStringLiteral("iwb/Journal.txt")));
    ASSERT_EQ(r.j.size(), 3u) << "the own branch to itself and two other branches book nothing";
    EXPECT_EQ(r.j[0].Wert(F::Belegnummer), QStringLiteral("I1"));
    // For goods sent, the clearing account is the debit and VON_Sachkonto the credit. For goods
    // received, as in I2, NACH_Sachkonto is the debit and the clearing account the credit.
    EXPECT_EQ(r.j[0].Wert(F::Soll_Konto), QStringLiteral("2903"));
    EXPECT_EQ(r.j[0].Wert(F::Haben_Konto), QStringLiteral("5400"));
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Ware nach 3/Linz"));
    EXPECT_EQ(r.j[0].Wert(F::Belegart), QStringLiteral("IWB")) << "without a type column";
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("100"));
    EXPECT_EQ(datum(r.j[0], F::Valuta), QDate(2027, 3, 20));
    EXPECT_EQ(r.j[1].Wert(F::Soll_Konto), QStringLiteral("5410"));
    EXPECT_EQ(r.j[1].Wert(F::Haben_Konto), QStringLiteral("2913"));
    EXPECT_EQ(r.j[1].Wert(F::Buchungstext), QStringLiteral("Ware zurück von 3/Linz")) << "the quoted line break a blank";
    EXPECT_EQ(datum(r.j[1], F::Belegdatum), QDate(2027, 3, 16));
    // Branch 5 is in neither section, and the section's own name takes the place of the account,
    // so the booking is still written.
    EXPECT_EQ(r.j[2].Wert(F::Soll_Konto), QStringLiteral("NACH_IWB_KONTO")) << "a branch without a clearing account";
    // The branch goes as profit centre on a cost line of each booking.
    ASSERT_EQ(r.kore.size(), 3);
    // Wien is the own branch's name, found under VON_FILIALE for goods sent and under NACH_FILIALE
    // for I2. The tabs on both sides make it match a whole field and not a part of the booking
    // text.
    EXPECT_TRUE(r.kore[0].contains(QStringLiteral("\tWien\t"))) << r.kore[0].toStdString();
    EXPECT_TRUE(r.kore[1].contains(QStringLiteral("\tWien\t"))) << r.kore[1].toStdString();
    EXPECT_TRUE(r.kore[2].contains(QStringLiteral("\tWien\t"))) << r.kore[2].toStdString();

    const QString falsch = datei(QStringLiteral("iwb/falsch.txt"), {QStringLiteral("Belegnummer;BELEGDATUM;Betrag;VON;NACH"), QStringLiteral("I9;15.3.27;1,00;7;3")});
    // EXPECT_THROW checks only the type of the error. The inner catch therefore compares the
    // message and then throws the same error again; without that the outer check would see no
    // exception and fail.
    EXPECT_THROW(
        {
            try {
                iwb(falsch, cfg, QStringLiteral("7"), tmp.file(QStringLiteral("iwb/J2.txt")));
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message(), QStringLiteral("falsch.txt Zeile 2: \"15.3.27\" ist kein gültiges Datum"));
                throw;
            }
        },
        EConvertError);
}

} // namespace futuratest
