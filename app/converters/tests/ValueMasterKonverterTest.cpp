// The billing items of "ValueMaster CSV": bookings from the customer's account to the revenue
// account of the item kind, a master line with the bank data for every item, and the items that
// are not paid by transfer handed on to be collected; the options form's two maps.

#include "app/converters/Einzieher.h"
#include "app/converters/Konverter.h"
#include "app/converters/ValueMasterKonverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "app/bookingimport/VtlBewImpLine.h"
#include "base/utils/IniFiles.h"
#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/services/VeltaraUtilsProg.h"
#include "app/converters/tests/KonverterLauf.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>
#include <QtWidgets/QLineEdit>
#include <QtWidgets/QPlainTextEdit>

#include <gtest/gtest.h>

namespace {

using J = TVtlBewImpLine;

// The data rows below follow this order of fifteen columns by position. Two headings differ only
// in the trailing underscore: "SettlementTpe_" ends up in the booking text, while "SettlementTpe"
// decides whether an item is collected.
const QString kopf = QStringLiteral(
    "InvoiceDate;InvoiceNo;BillingItems;SettlementTpe_;SettlementTpe;InvoicePeriod;VAT%;VATAmount;InternalID;Amount;InvoiceCompanyName;CompanyName;IBAN;BIC;Currency");

// The folder variable, the number separators and the converter registry are shared by the whole
// process, so each test gets its own temporary folder and has to leave these globals as other
// tests expect them.
class ValueMasterKonverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Comma is the decimal sign and the point groups thousands, whatever the machine's locale,
        // so "1.200,00" means 1200 in these tests.
        SetNumberSeparators(u',', u'.');
        progVorher = ProgOrdnerINST;
        // Both folders must exist before a test runs: "prog" plays the program folder and "aus"
        // receives the converted files.
        QDir().mkpath(tmp.file(QStringLiteral("prog")));
        QDir().mkpath(tmp.file(QStringLiteral("aus")));
        ProgOrdnerINST = tmp.file(QStringLiteral("prog")) + u'/';
    }
    void TearDown() override
    {
        // Restored here and not at the end of a test, because TearDown also runs after a failed
        // ASSERT has left the test body early.
        ProgOrdnerINST = progVorher;
        VtlImpCreatorMgr::Leeren();
        FollowLocaleNumberSeparators();
    }
    void schreiben(const QString& name, const QStringList& zeilen) { ansiDateiSchreiben(tmp.file(name), zeilen); }
    // Reads only from the output folder, so it has to be called after umwandeln.
    QStringList zeilen(const char* name) { return ansiDateiZeilen(tmp.file(QStringLiteral("aus/")) + QLatin1String(name)); }
    // Converts the file; the error text, empty when none.
    QString umwandeln(const QString& ein)
    {
        try {
            // The items to be collected do not go into a file but into the fixture's einzieher,
            // which the tests read after the call.
            valuemaster::ConvertBillingItems(tmp.file(ein), tmp.file(QStringLiteral("aus")) + u'/', einzieher);
        } catch (const Exception& e) {
            return e.Message();
        }
        return {};
    }

    qktest::TempFolder tmp;
    QString progVorher;
    // Lives as long as one test and gathers the items of each conversion run in it, so a test that
    // converts several times needs a fresh one before it counts entries.
    TVtlImpEinzieherMgr einzieher;
};

TEST_F(ValueMasterKonverter, ItemsAreBookedFromTheCustomerToTheKindsAccountAndCollectedUnlessPaidByTransfer)
{
    // Competes with the settings next to the input: were this file to win, the first account would
    // start with "PROG" and not with "K".
    schreiben(QStringLiteral("prog/ValueMaster.cfg"), {QStringLiteral("[Default]"), QStringLiteral("KundenPrefix=PROG")});
    schreiben(QStringLiteral("v/ValueMaster.cfg"),
              {QStringLiteral("[Default]"), QStringLiteral("HausbankCode=3"), QStringLiteral("KundenPrefix=K"), QStringLiteral("[Konten]"),
               QStringLiteral("Miete=4000"), QStringLiteral("Porto=FILTER"), QStringLiteral("[Belegarten]"), QStringLiteral("Miete=AR")});
    // Four items, one per path: R1 is booked and collected, R2 is paid by transfer and only
    // booked, R3 has the account "FILTER" and is only collected, and R4 is of a kind that neither
    // map knows. The empty line after R1 must not count as an item.
    schreiben(QStringLiteral("v/items.csv"),
              {kopf, QStringLiteral("03.01.2027;R1;Miete;Monat;Lastschrift;01/2027;20;200,00;ab12;1.200,00;Firma A;FA;AT483200000012345864;RLNWATWW;EUR"),
               QString(), QStringLiteral("04.01.2027;R2;Miete;;Überweisung;;x;0,01;c7;0,05;;CM;0;;EUR"),
               QStringLiteral("05.01.2027;R3;Porto;;Lastschrift;;10;0,50;ab12;5,50;Firma A;FA;DE89370400440532013000;;EUR"),
               QStringLiteral("06.01.2027;R4;Sonder;;Karte;;0;0;d1;-10,01;;DM;.;;EUR")});
    ASSERT_EQ(umwandeln(QStringLiteral("v/items.csv")), QString());

    const QStringList j = zeilen("Journal.txt");
    ASSERT_EQ(j.size(), 3) << "the filtered item books nothing";
    const J a = J::FromString(j[0]), b = J::FromString(j[1]), c = J::FromString(j[2]);
    // Numbering starts at 0: R1 is 0, R2 is 1, the filtered R3 uses up 2 and R4 gets 3.
    EXPECT_EQ(a.Wert(J::Lfnd_Nr), QStringLiteral("0"));
    EXPECT_EQ(a.Wert(J::Belegnummer), QStringLiteral("R1"));
    EXPECT_EQ(a.Wert(J::Belegart), QStringLiteral("AR"));
    // The text joins "SettlementTpe_", the kind and the period with blanks.
    EXPECT_EQ(a.Text(), QStringLiteral("Monat Miete 01/2027"));
    EXPECT_EQ(a.Wert(J::Soll_Konto), QStringLiteral("KAB12")) << "prefix of the input's folder, id in upper case";
    EXPECT_EQ(a.Wert(J::Haben_Konto), QStringLiteral("4000"));
    // The column "Amount" is the gross amount: 1200 contains the 200 of VAT, which is 20 % on
    // 1000.
    EXPECT_EQ(a.Betrag(J::Brutto), Currency::FromString("1200"));
    EXPECT_EQ(a.Betrag(J::Mwst), Currency::FromString("200"));
    EXPECT_EQ(a.Betrag(J::Mwst_Prozent), Currency(20));
    TDateTime d;
    ASSERT_TRUE(a.Datum(J::Belegdatum, d));
    EXPECT_EQ(d.ToDate(), QDate(2027, 1, 3));
    // Empty parts of the text left out, a rate that is no number 0; the line number counts the
    // non-empty lines, the filtered one included.
    EXPECT_EQ(b.Wert(J::Lfnd_Nr), QStringLiteral("1"));
    EXPECT_EQ(b.Text(), QStringLiteral("Miete"));
    EXPECT_EQ(b.Betrag(J::Mwst_Prozent), Currency());
    EXPECT_EQ(b.Betrag(J::Brutto), Currency::FromString("0.05"));
    EXPECT_EQ(c.Wert(J::Lfnd_Nr), QStringLiteral("3"));
    EXPECT_EQ(c.Wert(J::Haben_Konto), QStringLiteral("--")) << "a kind missing from the maps";
    EXPECT_EQ(c.Wert(J::Belegart), QStringLiteral("--"));
    EXPECT_EQ(c.Betrag(J::Brutto), Currency::FromString("-10.01"));

    // Collected: every item not paid by transfer, the filtered one too, with its info text.
    const auto& e = einzieher.EinzieherListe().Eintraege();
    // R1, R3 and R4 in file order; R2 is missing because its settlement is "Überweisung".
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].Ktonr(), QStringLiteral("KAB12"));
    EXPECT_EQ(e[0].OPNummer(), QStringLiteral("R1"));
    EXPECT_EQ(e[0].Betrag(), Currency::FromString("1200"));
    EXPECT_EQ(e[0].OPDatum().ToDate(), QDate(2027, 1, 3));
    // The info is the kind followed by the amount with grouping point and two decimals.
    EXPECT_EQ(e[0].Info(), QStringLiteral("Miete 1.200,00"));
    EXPECT_EQ(e[1].OPNummer(), QStringLiteral("R3"));
    EXPECT_EQ(e[1].Betrag(), Currency::FromString("5.50"));
    EXPECT_EQ(e[2].Ktonr(), QStringLiteral("KD1"));
    // A negative amount is handed on with its sign.
    EXPECT_EQ(e[2].Betrag(), Currency::FromString("-10.01"));
    EXPECT_TRUE(einzieher.Kundenliste().contains(QStringLiteral("KAB12")));
    EXPECT_FALSE(einzieher.Kundenliste().contains(QStringLiteral("KC7"))) << "paid by transfer";

    // A master line for every item, after the header line.
    const QStringList l = zeilen("Kunde.txt");
    // One header and four items. The two lines for "ab12" are not merged, so the same account
    // appears twice.
    ASSERT_EQ(l.size(), 5);
    // A line object that nothing was read into returns the header text, which gives the expected
    // first line without spelling it out.
    EXPECT_EQ(l[0], TVtlStammKundeImpLine().GetasString());
    std::vector<TVtlStammKundeImpLine> s(4);
    for (int i = 0; i < 4; ++i)
        s[size_t(i)].SetasString(l[i + 1]);
    // Takes the item's index from 0, not the file line: the loop above already stepped over the
    // header with l[i + 1].
    const auto f = [&](int i, const char* n) { return s[size_t(i)].Get(QLatin1String(n)); };
    EXPECT_EQ(f(0, "Kontonummer"), QStringLiteral("KAB12"));
    EXPECT_EQ(f(0, "Name1"), QStringLiteral("Firma A"));
    EXPECT_EQ(f(0, "Matchcode"), QStringLiteral("FA"));
    // The country comes from the front of the IBAN, "AT48..." giving "AT", as the rows have no
    // country column of their own.
    EXPECT_EQ(f(0, "Nation_Code"), QStringLiteral("AT"));
    EXPECT_EQ(f(0, "Banknation_Code"), QStringLiteral("AT"));
    EXPECT_EQ(f(0, "Bankkontonummer"), QStringLiteral("AT483200000012345864"));
    EXPECT_EQ(f(0, "SwiftCode"), QStringLiteral("RLNWATWW"));
    EXPECT_EQ(f(0, "Waehrung"), QStringLiteral("EUR"));
    EXPECT_EQ(f(0, "Sprache"), QStringLiteral("D"));
    EXPECT_EQ(f(0, "Bankverbindungsart_Short"), QStringLiteral("S"));
    // An IBAN of "0" without BIC: no bank data, the country "0".
    EXPECT_EQ(f(1, "Name1"), QStringLiteral("KC7")) << "no company name: the account";
    EXPECT_EQ(f(1, "Nation_Code"), QStringLiteral("0"));
    EXPECT_EQ(f(1, "Bankkontonummer"), QString());
    EXPECT_EQ(f(1, "SwiftCode"), QString());
    EXPECT_EQ(f(1, "Banknation_Code"), QString());
    EXPECT_EQ(f(2, "Kontonummer"), QStringLiteral("KAB12")) << "the filtered item keeps its master line";
    EXPECT_EQ(f(2, "Banknation_Code"), QStringLiteral("DE"));
    EXPECT_EQ(f(3, "Nation_Code"), QStringLiteral("A")) << "an IBAN of \".\"";
}

// An unreadable date or amount stops the conversion, naming file, line and column; a missing
// configuration reads as empty (house bank 1, no prefix).
TEST_F(ValueMasterKonverter, BadDatesAndAmountsStopTheConversionWithTheirLine)
{
    // One broken row and the part of the message that must name its place.
    struct TFall {
        const char* zeile;
        const char* fehler;
    };
    for (const TFall& t : {TFall {"3.1.27x;R1;Miete;;;;20;0;a;10,00;;;;;EUR", "Zeile 2, Spalte InvoiceDate"},
                           TFall {"03.01.2027;R1;Miete;;;;20;0;a;12.50;;;;;EUR", "Zeile 2, Spalte Amount"},
                           TFall {"03.01.2027;R1;Miete;;;;20;abc;a;12,50;;;;;EUR", "Zeile 2, Spalte VATAmount"}}) {
        // Overwrites the same file in each turn, and no settings file lies beside it or in the
        // program folder.
        schreiben(QStringLiteral("f/items.csv"), {kopf, QString::fromUtf8(t.zeile)});
        const QString fehler = umwandeln(QStringLiteral("f/items.csv"));
        EXPECT_TRUE(fehler.contains(QStringLiteral("items.csv"))) << fehler.toStdString();
        EXPECT_TRUE(fehler.contains(QLatin1String(t.fehler))) << t.zeile << " -> " << fehler.toStdString();
    }
    schreiben(QStringLiteral("f/items.csv"), {kopf, QStringLiteral("03.01.2027;R1;Miete;;Lastschrift;;20;0;a;10,00;;;;;EUR")});
    // Starts with an empty manager so that the count of 1 below covers only the good run, whatever
    // the three stopped runs handed over.
    einzieher = TVtlImpEinzieherMgr();
    ASSERT_EQ(umwandeln(QStringLiteral("f/items.csv")), QString());
    ASSERT_EQ(einzieher.EinzieherListe().Eintraege().size(), 1u);
    // Without a prefix the account is just the id "a" in upper case.
    EXPECT_EQ(einzieher.EinzieherListe().Eintraege()[0].Ktonr(), QStringLiteral("A"));
}

// "ValueMaster.cfg" also configures the columns: a section named by a field takes the field from
// the column its "@@" names and translates the field's values ("@_" for an empty cell); a field
// without a section reads its own column, whatever the case of the header.
TEST_F(ValueMasterKonverter, TheSettingsTakeFieldsFromOtherColumnsAndTranslateTheirValues)
{
    // "Miete" is the only kind with an account, and the rows say "Rent", so the account is found
    // only if the kind is translated before the map is searched.
    schreiben(QStringLiteral("c/ValueMaster.cfg"),
              {QStringLiteral("[Default]"), QStringLiteral("KundenPrefix=K"), QStringLiteral("[Konten]"), QStringLiteral("Miete=4000"),
               QStringLiteral("[InternalID]"), QStringLiteral("@@=KundenNr"), QStringLiteral("[SettlementTpe]"), QStringLiteral("SEPA=Lastschrift"),
               QStringLiteral("UEB=Überweisung"), QStringLiteral("@_=Überweisung"), QStringLiteral("[BillingItems]"), QStringLiteral("Rent=Miete")});
    // Adds "KundenNr" as a sixteenth column. The old id column stays in the file with other
    // values, "alt1" to "alt3", so a field read from the wrong place would show up as "KALT1".
    const QString k = QString(kopf).replace(QStringLiteral("InternalID"), QStringLiteral("internalid")) + QStringLiteral(";KundenNr");
    // The settlements are "SEPA", "UEB" and an empty cell; translated they become one direct debit
    // and two transfers.
    schreiben(QStringLiteral("c/items.csv"),
              {k, QStringLiteral("03.01.2027;R1;Rent;;SEPA;;20;20,00;alt1;120,00;Firma A;FA;AT483200000012345864;RLNWATWW;EUR;n1"),
               QStringLiteral("03.01.2027;R2;Rent;;UEB;;20;10,00;alt2;60,00;Firma B;FB;;;EUR;n2"),
               QStringLiteral("03.01.2027;R3;Rent;;;;20;5,00;alt3;30,00;Firma C;FC;;;EUR;n3")});
    ASSERT_EQ(umwandeln(QStringLiteral("c/items.csv")), QString());
    const QStringList j = zeilen("Journal.txt");
    ASSERT_EQ(j.size(), 3);
    const QString konten[] = {QStringLiteral("KN1"), QStringLiteral("KN2"), QStringLiteral("KN3")};
    for (int i = 0; i < 3; ++i) {
        const J l = J::FromString(j[i]);
        EXPECT_EQ(l.Wert(J::Soll_Konto), konten[i]) << "the account from the column \"@@\" names";
        EXPECT_EQ(l.Wert(J::Haben_Konto), QStringLiteral("4000")) << "the translated kind finds its account";
        // The booking text also uses the translated kind, not the "Rent" of the file.
        EXPECT_EQ(l.Text(), QStringLiteral("Miete"));
    }
    // Only the item whose settlement translates to a direct debit is collected.
    const auto& e = einzieher.EinzieherListe().Eintraege();
    ASSERT_EQ(e.size(), 1u);
    EXPECT_EQ(e[0].Ktonr(), QStringLiteral("KN1"));
    EXPECT_EQ(e[0].Info(), QStringLiteral("Miete 120,00"));
    EXPECT_FALSE(einzieher.Kundenliste().contains(QStringLiteral("KN2")));
    EXPECT_FALSE(einzieher.Kundenliste().contains(QStringLiteral("KN3"))) << "an empty cell translated by \"@_\"";
}

// The options form keeps the program folder's maps: every line of each list, however many the
// other has, and the customer prefix; the house bank's code stays as it was.
TEST_F(ValueMasterKonverter, OptionsWriteBothMapsCompletely)
{
    // Needed first, as the converter is looked up by name in the registry; TearDown empties the
    // registry again.
    Konverter::AlleRegistrieren();
    // The entry "Alt=1" must be gone after saving, while the code 7, which the test does not set
    // in the form, must survive.
    schreiben(QStringLiteral("prog/ValueMaster.cfg"), {QStringLiteral("[Default]"), QStringLiteral("HausbankCode=7"), QStringLiteral("[Konten]"), QStringLiteral("Alt=1")});
    auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QStringLiteral("ValueMaster CSV"));
    ASSERT_NE(k, nullptr);
    // The factory itself is checked before it is called, because calling an empty one would throw
    // instead of failing with a clear line.
    ASSERT_TRUE(k->GetConfigFormClass());
    auto form = k->GetConfigFormClass()(nullptr);
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Optionen"));
    // Load comes before any editing, since it fills the fields from the settings file and would
    // replace what the test types in.
    form->Load();
    auto* konten = form->findChild<QPlainTextEdit*>(QStringLiteral("edKonten"));
    auto* belegarten = form->findChild<QPlainTextEdit*>(QStringLiteral("edBelegarten"));
    auto* prefix = form->findChild<QLineEdit*>(QStringLiteral("edKundePrefix"));
    // The widgets are found by object name, so a renamed widget stops the test here and not at a
    // null pointer below.
    ASSERT_TRUE(konten && belegarten && prefix);
    EXPECT_EQ(konten->toPlainText(), QStringLiteral("Alt=1"));
    // Three accounts against one document type: the shorter list must not cut off the longer one.
    konten->setPlainText(QStringLiteral("Miete=4000\nPorto=FILTER\nStrom=4010"));
    belegarten->setPlainText(QStringLiteral("Miete=AR"));
    prefix->setText(QStringLiteral("VM"));
    form->Save();
    // Opened only after Save, so that it reads the file the form has written.
    const TIniFile ini(tmp.file(QStringLiteral("prog/ValueMaster.cfg")), TIniFile::TLesen::Einmal);
    QStringList w;
    ini.ReadSectionValues(QStringLiteral("Konten"), w);
    // The section is replaced and not merged: "Alt=1" is no longer there, and the new lines keep
    // their order.
    EXPECT_EQ(w, (QStringList {QStringLiteral("Miete=4000"), QStringLiteral("Porto=FILTER"), QStringLiteral("Strom=4010")}));
    w.clear();
    ini.ReadSectionValues(QStringLiteral("Belegarten"), w);
    EXPECT_EQ(w, QStringList {QStringLiteral("Miete=AR")});
    EXPECT_EQ(ini.ReadString(QStringLiteral("Default"), QStringLiteral("KundenPrefix"), QString()), QStringLiteral("VM"));
    // The default of 0 differs from the expected 7, so a lost entry cannot pass.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("Default"), QStringLiteral("HausbankCode"), 0), 7);
}

} // namespace
