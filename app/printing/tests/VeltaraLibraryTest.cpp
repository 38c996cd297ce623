// The report functions of print forms, evaluated as print-form formulas through the standard
// library once the print system has started: tables of calls with their results, the currency
// conversions over a real client database, aggregates over related rows and the checked objects.

#include "app/printing/ListenDaten.h"
#include "app/printing/ReportObjekte.h"
#include "app/printing/VeltaraLibrary.h"
#include "app/printing/tests/FormelAuswerten.h"

class TWaehrung; // the currency header names it before declaring it
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccPB.h"
#include "base/values/Formula.h"
#include "tests/MandantTestDb.h"
#include "tests/WaehrungsQuelle.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Ergebnis = FormelErgebnis;

// Evaluates one formula. A failure is reported in fehler and meldung, so the tests look at fehler
// before they trust zahl or text.
Ergebnis auswerten(const QString& formel) { return formelAuswerten(formel); }

// A formula and the number it must give.
struct ZahlFall {
    const char* formel;
    long double erwartet;
};

TEST(VeltaraLibrary, PercentagesAndQuotientsKeepTheirBounds)
{
    // Both functions answer in percent: (150 - 100) / 100 is 50, and 1 / 4 is 25.
    // AenderungInProzent(5000, 1) would be 499900 and falls to 0, while -900 lies inside the
    // bounds and stays. With a divisor of 0, QuotientEx answers from its third argument in the
    // same scale, so 2 becomes 200.
    const ZahlFall faelle[] = {
        {"AenderungInProzent(150, 100)", 50},
        {"AenderungInProzent(50, 100)", -50},
        {"AenderungInProzent(5000, 1)", 0},   // beyond 999.98
        {"AenderungInProzent(10, 0)", 0},     // no base
        {"AenderungInProzent(10.9998, 1)", 999.98L - 0.0L + 0}, // checked below: 999.98 itself is out
        {"QuotientEx(1, 0, 2)", 200},
        {"QuotientEx(30, 3, 0)", 0},          // 1000 is beyond 999.98
        {"QuotientEx(1, 4, 0)", 25},
        {"QuotientEx(1.5, 3, 0)", 50},
        {"QuotientEx(-9, 1, 0)", -900},
    };
    for (const ZahlFall& f : faelle) {
        const Ergebnis e = auswerten(QString::fromLatin1(f.formel));
        // The formula must have succeeded before its number says anything. Otherwise a failed
        // formula could pass for one of the rows that expect 0.
        ASSERT_FALSE(e.fehler) << f.formel << ": " << e.meldung.toStdString();
        // This row is picked out by its text and compared with 0, not with the value in its table
        // row: (10.9998 - 1) / 1 x 100 is 999.98, the bound itself, and the bound is already
        // outside.
        if (QByteArray(f.formel).startsWith("AenderungInProzent(10.9998"))
            EXPECT_EQ(e.zahl, 0) << "999.98 is not inside the bounds";
        else
            EXPECT_NEAR(double(e.zahl), double(f.erwartet), 1e-9) << f.formel;
    }
}

// Only zeros at the very beginning go: '0A01' loses its first zero and keeps the one after the A,
// and 'A00' is left as it is.
TEST(VeltaraLibrary, TextFunctions)
{
    struct {
        const char* formel;
        const char* erwartet;
    } const faelle[] = {
        {"FuehrendeNullenEntfernen('000')", ""},
        {"FuehrendeNullenEntfernen('0A01')", "A01"},
        {"FuehrendeNullenEntfernen('A00')", "A00"},
        {"FuehrendeNullenEntfernen('')", ""},
        {"Rechnungstext('DE', 1, 0)", ""},
        {"Gutschrifttext('DE', 1, 0)", ""},
    };
    for (const auto& f : faelle) {
        const Ergebnis e = auswerten(QString::fromLatin1(f.formel));
        ASSERT_FALSE(e.fehler) << f.formel << ": " << e.meldung.toStdString();
        EXPECT_EQ(e.text, QString::fromLatin1(f.erwartet)) << f.formel;
    }
}

// The formula editor's help shows each parameter's name and, where declared, its description.
TEST(VeltaraLibrary, TheHelpNamesAndDescribesTheParameters)
{
    // The library exists only while the print system runs. VeltaraLibrary() returns nullptr
    // otherwise, and the next line dereferences it.
    InitDrucksystem();
    const TVeltaraLibrary& lib = *VeltaraLibrary();
    // The long description has one "name: text" line for each described parameter, separated by CR
    // LF with none at the end. The short one joins the names with a comma and a blank.
    struct {
        const char* funktion;
        const char* namen;
        const char* beschreibungen;
    } const faelle[] = {
        {"SucheNation", "Nation_Code, Vorbildadresse, ErgebnisAlsID",
         "Nation_Code: ISO-Code oder Code der Nation\r\nVorbildadresse: Nation der Vorbildadresse berücksichtigen\r\n"
         "ErgebnisAlsID: Rüchgabewert der funktion als ID oder Nation-Objekt"},
        {"U", "richText, text, Sprache",
         "richText: ist RichtText(RTF)\r\ntext: zu Übersetzender Text\r\nSprache: Sprache des Empfängers"},
        {"AenderungInProzent", "Betrag, Basisbetrag", ""},
    };
    for (const auto& f : faelle) {
        const TFunctionDescriptor* fd = lib.IsInFuncList(QString::fromLatin1(f.funktion));
        // Stops the test here for an unknown function, as the lines below go through the pointer.
        ASSERT_NE(fd, nullptr) << f.funktion;
        // The expected texts are read as UTF-8 because some descriptions contain umlauts. The
        // function names are plain ASCII, for which Latin-1 is enough.
        EXPECT_EQ(fd->GetFriendlyDescription(), QString::fromUtf8(f.namen)) << f.funktion;
        EXPECT_EQ(fd->GetFriendlyLongDescription(), QString::fromUtf8(f.beschreibungen)) << f.funktion;
    }
}

TEST(VeltaraLibrary, AnUnknownObjectNumberIsAnErrorNotAPointer)
{
    // Formulas pass objects around as registered numbers. Emptying the registry first makes sure
    // that neither 123456 nor 987 is left over from an earlier test.
    TReportObjekte::Leeren();
    const Ergebnis e = auswerten(QStringLiteral("BetragWEH1(100, 123456, 0)"));
    ASSERT_TRUE(e.fehler);
    EXPECT_TRUE(e.meldung.contains(QStringLiteral("123456"))) << e.meldung.toStdString();
    const Ergebnis s = auswerten(QStringLiteral("SetzeDatensatzfeld(987, 'Code', 1)"));
    EXPECT_TRUE(s.fehler);
    // Two cases are kept apart: an unregistered number is an error, while 0 stands for "no object"
    // and gives false, which arrives as the text "0".
    EXPECT_FALSE(auswerten(QStringLiteral("SetzeDatensatzfeld(0, 'Code', 1)")).fehler) << "0 is no object: false";
    EXPECT_EQ(auswerten(QStringLiteral("SetzeDatensatzfeld(0, 'Code', 1)")).text, QStringLiteral("0"));
}

TEST(VeltaraLibrary, StartAndEndOfThePrintSystem)
{
    InitDrucksystem();
    TVeltaraLibrary* lib = VeltaraLibrary();
    ASSERT_NE(lib, nullptr);
    // Starting again must keep the existing library object, or pointers taken earlier, such as lib
    // here, would dangle.
    InitDrucksystem();
    EXPECT_EQ(VeltaraLibrary(), lib) << "a second start changes nothing";
    DoneDrucksystem();
    EXPECT_EQ(VeltaraLibrary(), nullptr);
    EXPECT_TRUE(auswerten(QStringLiteral("QuotientEx(1, 4, 0)")).text.size() > 0) << "started again on use";
}

// Book currency ATS (euro zone, 13.7603), secondary currency the euro, a non-EU currency quoted
// per 100 and one without any rate.
class Umrechnung : public ::testing::Test {
protected:
    using Quelle = qktest::WaehrungsQuelle;

    // The order matters: the currencies are inserted first because their new IDs go into quelle,
    // and quelle must be filled before the inland data is created from it and loaded.
    void SetUp() override
    {
        InitDrucksystem();
        // An EU currency converts by its euro rate, so the schilling needs no buying rate.
        ats = neu("ATS", true, 13.7603, 0, wfEins);
        eur = neu("EUR", true, 1.0, 1.0, wfEins);
        // 1250 with the factor of a hundred means 1250 for 100 units of the base, so the tests
        // reckon with 12.5.
        huf = neu("HUF", false, 0, 1250.0, wfHundert);
        xxx = neu("XXX", false, 0, 0, wfEins);
        // The primary currency is the target of BetragWEH1 and BetragInland, the secondary one
        // that of BetragWEH2.
        quelle.primaer = ats->fID;
        quelle.sekundaer = eur->fID;
        CreateMandantInland(quelle);
        mandantInland->NeuLaden();
    }
    // Runs while the currency members still exist, so the registry lets go of their numbers before
    // the records are destroyed. The rate snapshots and the inland data are global and would
    // otherwise reach the next test, which has currencies of its own.
    void TearDown() override
    {
        TReportObjekte::Leeren();
        ClearWehSnapshotList();
        FreeMandantInland();
    }
    // Inserts a currency with the next free code. Buying and selling rate are set alike, so no
    // expected result depends on which of the two a conversion takes.
    std::unique_ptr<TWaehrung> neu(const char* code, bool eu, double eurokurs, double ankauf, TWEHFaktor faktor)
    {
        return qktest::MandantTestDb::Insert<TWaehrung>([&](TWaehrung& w) {
            w.fCode = ++codes;
            w.SBezeichnung(QString::fromLatin1(code));
            w.fEU_Waehrung = eu;
            w.fEurokurs = eurokurs;
            w.fAnkaufskurs = ankauf;
            w.fVerkaufskurs = ankauf;
            w.SFaktor_Nr(faktor);
        });
    }
    // Registers a currency and returns its number as text, ready to be pasted into a formula. The
    // record must live until the registry is emptied, which holds here because the fixture owns
    // it.
    static QString h(TWaehrung* w) { return QString::number(TReportObjekte::Anmelden(TInstance(w))); }

    // Declared before the currencies, so the database is there first and outlives the records,
    // which are destroyed in reverse order.
    qktest::MandantTestDb db;
    Quelle quelle;
    int32_t codes = 0;
    std::unique_ptr<TWaehrung> ats, eur, huf, xxx;
};

// Rounding belongs to the conversion: 100.123 euros asked for in euros keep their third decimal,
// while 8 x 13.7603 = 110.0824 schillings become 110.08.
TEST_F(Umrechnung, TheFourTargetsRoundToCentsOnlyWhenTheyConvert)
{
    // A passed rate counts for one unit and ignores the currency's factor of a hundred: 100 / 25 =
    // 4 euros, x 13.7603 = 55.0412, rounded to 55.04. The schilling skips the passed 5 and uses
    // its euro rate: 137.603 / 13.7603 = 10.
    struct {
        QString formel;
        long double erwartet;
        const char* warum;
    } const faelle[] = {
        {"BetragWEH2(100.123, " + h(eur.get()) + ", 0)", 100.123L, "the target currency itself: unchanged, unrounded"},
        {"BetragWEH1(100, " + h(huf.get()) + ", 0)", 110.08L, "rate 1250 per 100 is 12.5; 8 x 13.7603"},
        {"BetragWEH2(100, " + h(huf.get()) + ", 0)", 8, "to the euro: amount / rate"},
        {"BetragWEH2(137.603, " + h(ats.get()) + ", 5)", 10, "an EU currency ignores the passed rate"},
        {"BetragWEH1(100, 0, 0)", 100, "no currency: unchanged"},
        {"BetragInland(100, " + h(huf.get()) + ", 25)", 55.04L, "a passed rate of a non-EU currency counts"},
        {"BetragWEH1(10, " + h(ats.get()) + ", 0)", 10, "the primary currency to itself"},
    };
    for (const auto& f : faelle) {
        const Ergebnis e = auswerten(f.formel);
        ASSERT_FALSE(e.fehler) << f.formel.toStdString() << ": " << e.meldung.toStdString();
        EXPECT_NEAR(double(e.zahl), double(f.erwartet), 1e-9) << f.warum;
    }
}

TEST_F(Umrechnung, ACurrencyWithoutRateIsAnErrorNotADivisionByZero)
{
    // XXX is outside the EU, has a rate of 0 and is passed a rate of 0, so there is nothing to
    // divide by. The message must name the currency so that the user can find it.
    const Ergebnis e = auswerten("BetragWEH2(100, " + h(xxx.get()) + ", 0)");
    ASSERT_TRUE(e.fehler);
    EXPECT_TRUE(e.meldung.contains(QStringLiteral("XXX"))) << e.meldung.toStdString();
}

TEST_F(Umrechnung, AggregatesOverTheRatesOfACurrency)
{
    int tag = 0;
    // The largest rate stands in the middle, so a MAX that took the first or the last row would be
    // caught. Each rate gets a day of its own through ++tag.
    for (double k : {2.0, 5.0, 3.0})
        qktest::MandantTestDb::Insert<TWaehrungKurs>([&](TWaehrungKurs& r) {
            // This ID ties the rate to its currency. The relation 'WaehrungKurse' then finds three
            // rows for this currency and none for the euro.
            r.fWaehrung_ID = huf->fID;
            r.SAb_Datum(TDateTime::FromDate(QDate(2026, 1, 1).addDays(++tag)));
            r.fAnkaufskurs = k;
            r.fVerkaufskurs = k;
            r.SFaktor_Nr(wfEins);
        });
    const QString w = h(huf.get());
    struct {
        const char* op;
        long double erwartet;
    } const faelle[] = {{"MIN", 2}, {"MAX", 5}, {"SUM", 10}, {"AVG", 10.0L / 3}, {"COUNT", 3}, {"sum", 10}};
    for (const auto& f : faelle) {
        // The last argument is itself a formula, worked out for each related row, which it reaches
        // as rec.
        const Ergebnis e = auswerten("Aggregat(" + w + ", 'WaehrungKurse', '" + QString::fromLatin1(f.op)
                                     + "', 'rec.Ankaufskurs')");
        ASSERT_FALSE(e.fehler) << f.op << ": " << e.meldung.toStdString();
        EXPECT_NEAR(double(e.zahl), double(f.erwartet), 1e-9) << f.op;
    }
    // Three values need two line breaks: the separator stands between the values and not after the
    // last one.
    EXPECT_EQ(auswerten("AggregatText(" + w + ", 'WaehrungKurse', 'CONCAT', 'rec.Ankaufskurs')").text.count(
                  QStringLiteral("\r\n")),
              2);
    // The euro was given no rate rows. AVG is the delicate case here, as a plain sum / count would
    // divide by 0.
    const QString leer = h(eur.get());
    EXPECT_EQ(auswerten("Aggregat(" + leer + ", 'WaehrungKurse', 'SUM', 'rec.Ankaufskurs')").zahl, 0);
    EXPECT_EQ(auswerten("Aggregat(" + leer + ", 'WaehrungKurse', 'COUNT', 'rec.Ankaufskurs')").zahl, 0);
    EXPECT_EQ(auswerten("Aggregat(" + leer + ", 'WaehrungKurse', 'AVG', 'rec.Ankaufskurs')").zahl, 0)
        << "the average of nothing is 0";
    EXPECT_EQ(auswerten("Aggregat(" + w + ", 'WaehrungKurse', 'MEDIAN', 'rec.Ankaufskurs')").zahl, 0)
        << "an unknown operation leaves the empty result";
}

TEST_F(Umrechnung, SettingARecordFieldChangesOnlyTheBuffer)
{
    const Ergebnis e = auswerten("SetzeDatensatzfeld(" + h(huf.get()) + ", 'Eurokurs', 2.5)");
    ASSERT_FALSE(e.fehler) << e.meldung.toStdString();
    EXPECT_EQ(e.text, QStringLiteral("1"));
    // The registered number leads to huf itself and not to a copy, so the new value shows in the
    // object the test holds without reading it again.
    EXPECT_DOUBLE_EQ(huf->fEurokurs, 2.5);
}

TEST(VeltaraLibraryNation, ANationIsFoundByItsCodeOrElseByItsIsoCode)
{
    qktest::MandantTestDb db;
    // Inserts a nation and returns just its ID. The record object is gone at the end of the
    // statement, while its row stays in the database.
    auto nation = [](const char* code, const char* iso) {
        return qktest::MandantTestDb::Insert<TBaseNation>([&](TBaseNation& n) {
                   n.SCode(QString::fromLatin1(code));
                   n.SISO_Code(QString::fromLatin1(iso));
               })->fID;
    };
    const int32_t oesterreich = nation("A", "AT");
    const int32_t deutschland = nation("D", "DE");
    // "AT" is no nation's code, but Austria's ISO code; "DE" the same for Germany.
    const struct {
        const char* formel;
        int32_t erwartet;
    } faelle[] = {{"SucheNation('A', Falsch, Wahr)", oesterreich},  {"SucheNation('AT', Falsch, Wahr)", oesterreich},
                  {"SucheNation('DE', Falsch, Wahr)", deutschland}, {"SucheNation('CH', Falsch, Wahr)", 0},
                  {"SucheNation('', Falsch, Wahr)", 0},             {"SucheNation('', Wahr, Wahr)", 0}};
    for (const auto& f : faelle) {
        const Ergebnis e = auswerten(QString::fromLatin1(f.formel));
        ASSERT_FALSE(e.fehler) << f.formel << ": " << e.meldung.toStdString();
        EXPECT_EQ(int32_t(e.zahl), f.erwartet) << f.formel;
    }
    // As an object the found nation can be used by the next steps of a formula.
    const Ergebnis obj = auswerten(QStringLiteral("SucheNation('D', Falsch, Falsch)"));
    ASSERT_FALSE(obj.fehler) << obj.meldung.toStdString();
    // With Falsch as the third argument the number is one of the registry and not a database ID.
    // It therefore has to be turned back into the object before fID can be compared.
    auto* n = TReportObjekte::Als<TBaseNation>(int32_t(obj.zahl), QStringLiteral("SucheNation"));
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->fID, deutschland);
    // Comes after the last use of n and before db goes at the end of the test, so no registered
    // nation outlives its database.
    TReportObjekte::Leeren();
}

} // namespace
