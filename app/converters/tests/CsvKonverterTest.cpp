// The generic CSV interface without a client: dates and amounts of its cells, the configured
// columns with their translations and keep and drop rules (whole items of the list), the gross
// amount with and without its column, the account pair by the partner columns, cost lines after
// their booking, and errors that name file and line and register no import.

#include "app/converters/CsvFelder.h"
#include "app/converters/Konverter.h"
#include "app/converters/tests/KonverterLauf.h"
#include "app/converters/Kostenzeilen.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QScopeGuard>

#include <gtest/gtest.h>

namespace {

using F = TVtlBewImpLine;

Currency betrag(const char* t) { return Currency::FromString(QString::fromLatin1(t)); }

// The program fixes a decimal comma at start; these tests do the same and restore the locale's.
struct TDezimalKomma {
    TDezimalKomma() { SetNumberSeparators(u',', u'.'); }
    ~TDezimalKomma() { FollowLocaleNumberSeparators(); }
};

TEST(CsvKonverter, DatesAreDayMonthYearWithPointsOrEightDigitsYearFirstAndAnythingElseIsRefused)
{
    const QDate tag(2026, 3, 5);
    for (const char* t : {"05.03.2026", "5.3.2026", "20260305"})
        EXPECT_EQ(ParseConverterDate(QString::fromLatin1(t)).ToDate(), tag) << t;
    const struct {
        const char* text;
        const char* meldung;
    } falsch[] = {
        {"2026-03-05", "Fehler: 2026-03-05 ist kein Datum!"}, {"", "Fehler:  ist kein Datum!"}, {"31.02.2026", "\"31.02.2026\" ist kein gültiges Datum"},
        {"20261305", "\"20261305\" ist kein gültiges Datum"}, {"2026AB05", "\"2026AB05\" ist kein gültiges Datum"},
    };
    for (const auto& f : falsch) {
        try {
            ParseConverterDate(QString::fromLatin1(f.text));
            ADD_FAILURE() << f.text;
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(f.meldung));
        }
    }
}

TEST(CsvKonverter, AmountsFollowTheProgramsDecimalSeparatorAndATextThatIsNoSuchNumberIsRefused)
{
    const TDezimalKomma komma;
    const std::pair<const char*, const char*> gut[] = {{"", "0"}, {"0", "0"}, {"1234,56", "1234.56"}, {"-0,005", "-0.005"}, {"+7", "7"}, {"0,0001", "0.0001"}};
    for (const auto& [t, w] : gut)
        EXPECT_EQ(ParseConverterAmount(QString::fromLatin1(t)), betrag(w)) << t;
    // "12.50" would be 1250 with the grouping point dropped; 1.234,56 is grouped.
    for (const char* t : {"12.50", "1.234,56", "12x", "1,2,3", "- 5", "5-"})
        EXPECT_THROW(ParseConverterAmount(QString::fromLatin1(t)), EConvertError) << t;
}

TEST(CsvKonverter, AConfiguredFieldIsRenamedTranslatedDefaultedAndFilteredByWholeItems)
{
    qktest::TempFolder tmp;
    const QString cfg = tmp.file(QStringLiteral("CSVImport.cfg"));
    qktest::writeAll(cfg, "[belegart]\r\n@@=Art\r\n@+=AR,ER\r\nAR=ER\r\n[KST]\r\n@_=100\r\n[TEXT]\r\n@-=GU\r\n[WAEHRUNG]\r\nEUR=USD\r\n");
    const TIniFile ini(cfg);
    const QStringList kopf = {QStringLiteral("ART"), QStringLiteral("KST"), QStringLiteral("TEXT")};
    TKonfigurierteZeile z(kopf, &ini);
    const struct {
        QStringList zellen;
        const char *art, *kst;
        bool weg;
    } faelle[] = {
        {{"AR", "7", "x"}, "ER", "7", false},   // translated after it was read, kept as ER
        {{"ER", "", "x"}, "ER", "100", false},  // the empty cell takes "@_"
        {{"R", "7", "x"}, "R", "7", true},      // "R" is no item of "AR,ER"
        {{"", "7", "x"}, "", "7", true},        // nor is the empty value
        {{"ER"}, "ER", "100", false},           // cells beyond the line's end are empty
    };
    for (const auto& f : faelle) {
        z.Neu(f.zellen);
        EXPECT_EQ(z.GetConfiguredField(QStringLiteral("BELEGART"), QStringLiteral("AR")), QLatin1String(f.art)) << f.zellen.join(u';').toStdString();
        EXPECT_EQ(z.GetConfiguredField(QStringLiteral("KST")), QLatin1String(f.kst));
        EXPECT_EQ(z.Verworfen(), f.weg) << f.zellen.join(u';').toStdString();
    }
    // A missing column gives the default, translated like a cell; the drop list compares whole
    // items ("G" is not "GU").
    z.Neu({QStringLiteral("ER"), QStringLiteral("1"), QStringLiteral("G")});
    EXPECT_EQ(z.GetConfiguredField(QStringLiteral("WAEHRUNG"), QStringLiteral("EUR")), QStringLiteral("USD"));
    EXPECT_EQ(z.GetConfiguredField(QStringLiteral("TEXT")), QStringLiteral("G"));
    EXPECT_FALSE(z.Verworfen());
    z.Neu({QStringLiteral("ER"), QStringLiteral("1"), QStringLiteral("GU")});
    z.GetConfiguredField(QStringLiteral("TEXT"));
    EXPECT_TRUE(z.Verworfen());
    // Without a settings file every field is its own column.
    TKonfigurierteZeile ohne(kopf, nullptr);
    ohne.Neu({QStringLiteral("GU"), QString(), QString()});
    EXPECT_EQ(ohne.GetConfiguredField(QStringLiteral("ART")), QStringLiteral("GU"));
    EXPECT_EQ(ohne.GetConfiguredField(QStringLiteral("FEHLT"), QStringLiteral("d")), QStringLiteral("d"));
    EXPECT_FALSE(ohne.Verworfen());
}

TEST(CsvKonverter, ACostLineHasTheBookingImportsFieldsInPlaceEvenWhenCodesAreEmpty)
{
    TKostenanteil k;
    k.seite = u'N';
    k.kostenstelle = QStringLiteral("345");
    k.profitcenter = QStringLiteral("12");
    k.datum = TDateTime::EncodeDate(2026, 3, 5);
    k.betrag = Currency::FromRaw(1234565); // 123.4565: half a cent up
    const QStringList f = Kostenzeilen::Text(k).split(u'\t');
    ASSERT_EQ(f.size(), 19) << "18 fields, each followed by a TAB";
    EXPECT_EQ(f[0], QStringLiteral("K"));
    EXPECT_EQ(f[2], QStringLiteral("05.03.2026"));
    EXPECT_EQ(f[5], QStringLiteral("345"));
    EXPECT_EQ(f[6], QStringLiteral("12"));
    EXPECT_EQ(f[7], QString()) << "no cost type";
    EXPECT_EQ(f[8], QString()) << "no cost object";
    EXPECT_EQ(f[9], QStringLiteral("EUR"));
    EXPECT_EQ(f[10], QStringLiteral("123,46"));
    EXPECT_EQ(f[17], QStringLiteral("H")) << "the credit account's share";
    k.seite = u'J';
    k.betrag = Currency::FromRaw(-50);
    EXPECT_EQ(Kostenzeilen::Text(k).split(u'\t')[17], QStringLiteral("S"));
    EXPECT_EQ(Kostenzeilen::Text(k).split(u'\t')[10], QStringLiteral("-0,01")) << "half a cent away from zero";
}

// One run of the interface on a file of the folder: the journal's lines, or the error.
TKonverterLauf konvertieren(const QString& datei, const QString& aus)
{
    TKonverterLauf r = konverterLauf("CSV Schnittstelle", datei, aus);
    EXPECT_TRUE(r.loeschen.isEmpty()) << "the interface never deletes its input";
    return r;
}
using TLauf = TKonverterLauf;

class CsvKonverterLauf : public ::testing::Test {
protected:
    void SetUp() override
    {
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
    }
    void TearDown() override { VtlImpCreatorMgr::Leeren(); }
    void schreiben(const QString& name, const QStringList& zeilen) { qktest::writeAll(tmp.file(name), StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))); }
    TLauf lauf(const QString& name) { return konvertieren(tmp.file(name), tmp.file(QStringLiteral("aus_") + name) + u'/'); }

    TDezimalKomma komma;
    qktest::TempFolder tmp;
};

TEST_F(CsvKonverterLauf, TheFieldsNamesAreTheirColumnsAndTheAccountsFollowThePartnerColumns)
{
    // Header names in any case; a TAB file as the extension is exactly ".txt".
    schreiben(QStringLiteral("buchungen.txt"),
              {QStringLiteral("rechnungsnummer\tRechnungsdatum\tNettobetrag\tMwstBetrag\tMwstProzent\tKunde\tLieferant\tSachkonto\tSollkonto\tHabenkonto\tBelegart\tBuchungstext\tKostenstelle\tKostentraeger"),
               QStringLiteral("R1\t05.03.2026\t100,00\t20,00\t20\t20001\t33001\t4000\t2800\t2700\tAR\tVerkauf \"A\"\tK1\tT1"),
               QStringLiteral("E1\t20260306\t50,00\t5,00\t10\t\t33001\t5000\t2800\t2700\tER\tEinkauf\t\t"),
               QStringLiteral("B1\t07.03.2026\t0,005\t0\t0\t\t\t\t2800\t2700\tBA\tKassa\t\t"),
               QStringLiteral("  \t "), QStringLiteral("\x1a")});
    const TLauf r = lauf(QStringLiteral("buchungen.txt"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 3u) << "the blank line and the DOS end-of-file mark are skipped";
    const struct {
        const char *beleg, *soll, *haben, *brutto, *mwst, *satz, *art;
    } erwartet[] = {
        {"R1", "20001", "4000", "120", "20", "20", "AR"}, {"E1", "5000", "33001", "55", "5", "10", "ER"}, {"B1", "2800", "2700", "0.005", "0", "0", "BA"}};
    for (size_t i = 0; i < r.j.size(); ++i) {
        const auto& e = erwartet[i];
        const TVtlBewImpLine& l = r.j[i];
        EXPECT_EQ(l.Wert(F::Belegnummer), QLatin1String(e.beleg));
        EXPECT_EQ(l.Wert(F::Soll_Konto), QLatin1String(e.soll)) << e.beleg;
        EXPECT_EQ(l.Wert(F::Haben_Konto), QLatin1String(e.haben)) << e.beleg;
        EXPECT_EQ(l.Betrag(F::Brutto), betrag(e.brutto)) << e.beleg;
        EXPECT_EQ(l.Betrag(F::Mwst), betrag(e.mwst)) << e.beleg;
        EXPECT_EQ(l.Betrag(F::Mwst_Prozent), betrag(e.satz)) << e.beleg;
        EXPECT_EQ(l.Wert(F::Belegart), QLatin1String(e.art));
        EXPECT_EQ(l.Wert(F::Waehrung), QStringLiteral("EUR"));
    }
    TDateTime d;
    ASSERT_TRUE(r.j[1].Datum(F::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2026, 3, 6));
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Verkauf A")) << "the enclosing quotes are dropped in a TAB file too";
    EXPECT_EQ(r.j[0].Wert(F::Kostenstelle), QStringLiteral("K1"));
    EXPECT_EQ(r.j[0].Wert(F::Kostentraeger), QStringLiteral("T1"));
    EXPECT_TRUE(r.kore.isEmpty());
}

TEST_F(CsvKonverterLauf, TheGrossAmountIsItsColumnOrNetPlusVatAndCostTypesComeAsACostLine)
{
    // ";" with quotes: a separator inside quotes belongs to the field, two quotes are one.
    schreiben(QStringLiteral("a.CSV"), {QStringLiteral("BRUTTOBETRAG;NETTOBETRAG;MWSTBETRAG;SOLLKONTO;HABENKONTO;BUCHUNGSTEXT;KOSTENSTELLE;KOSTENART;PROFITCENTER"),
                                         QStringLiteral("119,00;100,00;19,00;7600;2800;\"Porto; \"\"eilig\"\"\";K1;A1;P1"),
                                         QStringLiteral(";100,00;19,00;7600;2800;leer;;;")});
    TLauf r = lauf(QStringLiteral("a.CSV"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    ASSERT_EQ(r.j.size(), 2u);
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("119"));
    EXPECT_EQ(r.j[0].Wert(F::Buchungstext), QStringLiteral("Porto; \"eilig\""));
    EXPECT_EQ(r.j[1].Betrag(F::Brutto), Currency()) << "a gross column that is empty is 0, not net plus VAT";
    // The cost type and profit centre have no field on the booking line: a cost line over the
    // net amount right after it carries every code.
    EXPECT_EQ(r.j[0].Wert(F::Kore_Zeilen), QStringLiteral("J"));
    EXPECT_TRUE(r.j[0].Wert(F::Kostenstelle).isEmpty());
    ASSERT_EQ(r.kore.size(), 1);
    const QStringList k = r.kore[0].split(u'\t');
    EXPECT_EQ(k[5], QStringLiteral("K1"));
    EXPECT_EQ(k[6], QStringLiteral("P1"));
    EXPECT_EQ(k[7], QStringLiteral("A1"));
    EXPECT_EQ(k[10], QStringLiteral("100,00"));
    EXPECT_TRUE(r.j[1].Wert(F::Kore_Zeilen).isEmpty());

    // Without a gross column the gross is net plus VAT; without either amount column it is the net.
    schreiben(QStringLiteral("b.csv"), {QStringLiteral("NETTOBETRAG;MWSTBETRAG;SOLLKONTO;HABENKONTO"), QStringLiteral("100,00;19,00;7600;2800")});
    r = lauf(QStringLiteral("b.csv"));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("119"));
    EXPECT_TRUE(r.j[0].Wert(F::Mwst_Prozent).isEmpty()) << "VAT without a rate: the account's rate, not 0 %";
    schreiben(QStringLiteral("c.csv"), {QStringLiteral("NETTOBETRAG;SOLLKONTO;HABENKONTO"), QStringLiteral("100,00;7600;2800")});
    r = lauf(QStringLiteral("c.csv"));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("100"));
    EXPECT_EQ(r.j[0].Betrag(F::Mwst), Currency());
    // An empty gross cell takes the value "@_" gives it.
    QDir().mkpath(tmp.file(QStringLiteral("d")));
    qktest::writeAll(tmp.file(QStringLiteral("d/CSVImport.cfg")), "[BRUTTOBETRAG]\r\n@_=5,50\r\n");
    schreiben(QStringLiteral("d/d.csv"), {QStringLiteral("BRUTTOBETRAG;SOLLKONTO;HABENKONTO"), QStringLiteral(";7600;2800")});
    r = lauf(QStringLiteral("d/d.csv"));
    ASSERT_EQ(r.j.size(), 1u) << r.fehler.toStdString();
    EXPECT_EQ(r.j[0].Betrag(F::Brutto), betrag("5.5"));
}

TEST_F(CsvKonverterLauf, KeepAndDropRulesDropWholeLinesAndTheBranchNotTakenIsNotFiltered)
{
    schreiben(QStringLiteral("CSVImport.cfg"), {QStringLiteral("[BELEGART]"), QStringLiteral("@+=AR,ER"), QStringLiteral("[SOLLKONTO]"), QStringLiteral("@-=9999"),
                                                 QStringLiteral("[BUCHUNGSTEXT]"), QStringLiteral("@-=GU")});
    schreiben(QStringLiteral("f.csv"), {QStringLiteral("BELEGART;KUNDE;SACHKONTO;SOLLKONTO;HABENKONTO;BUCHUNGSTEXT;BRUTTOBETRAG"),
                                         QStringLiteral("AR;20001;4000;;;a;1"), QStringLiteral("R;20001;4000;;;b;2"), QStringLiteral(";20001;4000;;;c;3"),
                                         QStringLiteral("ER;;;9999;2800;d;4"), QStringLiteral("ER;20001;4000;9999;;e;5"), QStringLiteral("AR;20001;4000;;;GU;6"),
                                         QStringLiteral("AR;20001;4000;;;G;7")});
    const TLauf r = lauf(QStringLiteral("f.csv"));
    ASSERT_TRUE(r.fehler.isEmpty()) << r.fehler.toStdString();
    QStringList texte;
    for (const auto& l : r.j)
        texte << l.Wert(F::Buchungstext);
    // b: "R" is no item of "AR,ER"; c: no document type; d: the dropped debit account; f: GU.
    // e keeps its line: with a customer the debit and credit columns are not looked at.
    EXPECT_EQ(texte, QStringList({QStringLiteral("a"), QStringLiteral("e"), QStringLiteral("G")}));
}

TEST_F(CsvKonverterLauf, EmptyFilesGiveAnEmptyJournalAndABadCellStopsNamingFileAndLine)
{
    schreiben(QStringLiteral("kopf.csv"), {QStringLiteral("BRUTTOBETRAG;SOLLKONTO;HABENKONTO")});
    qktest::writeAll(tmp.file(QStringLiteral("leer.csv")), QByteArray());
    for (const char* n : {"kopf.csv", "leer.csv"}) {
        const TLauf r = lauf(QString::fromLatin1(n));
        EXPECT_TRUE(r.fehler.isEmpty()) << n;
        EXPECT_TRUE(r.j.empty()) << n;
        EXPECT_EQ(r.importe, 1u) << n << ": the journal import still runs";
        EXPECT_TRUE(QFile::exists(tmp.file(QStringLiteral("aus_") + QLatin1String(n)) + QStringLiteral("/Journal.txt")));
    }
    const struct {
        const char* zeile;
        const char* meldung;
    } falsch[] = {
        {"12.50;7600;2800;01.03.2026", "x.csv Zeile 3: \"12.50\" ist kein gültiger Betrag"},
        {"12,50;7600;2800;2026-03-01", "x.csv Zeile 3: Fehler: 2026-03-01 ist kein Datum!"},
    };
    for (const auto& f : falsch) {
        schreiben(QStringLiteral("x.csv"), {QStringLiteral("BRUTTOBETRAG;SOLLKONTO;HABENKONTO;RECHNUNGSDATUM"), QStringLiteral("1,00;7600;2800;01.03.2026"),
                                             QString::fromLatin1(f.zeile), QStringLiteral("2,00;7600;2800;01.03.2026")});
        const TLauf r = lauf(QStringLiteral("x.csv"));
        EXPECT_EQ(r.fehler, QString::fromUtf8(f.meldung));
        EXPECT_EQ(r.importe, 0u) << "no import of a file that was not converted";
    }
}

} // namespace
