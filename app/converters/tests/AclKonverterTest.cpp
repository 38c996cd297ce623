// The ACL list converters without a client: the personal-account list split into customers and
// vendors, the G/L account list's tax codes, and the booking list's receipts resolved against
// the placeholder "9999" (one line per side, one line against several, a cash discount, receipts
// numbered in order, an unbalanced receipt kept with its placeholder), and an amount that is no
// number stopping the run with file, line and column.

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"
#include "app/converters/framework/VtlImportLines.h"

#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>

#include <gtest/gtest.h>

#include <map>

namespace {

using F = TVtlBewImpLine;

class AclKonverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
    }
    void TearDown() override { VtlImpCreatorMgr::Leeren(); }

    QString schreiben(const QString& name, const QStringList& zeilen)
    {
        const QString d = tmp.file(name);
        qktest::writeAll(d, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return d;
    }

    // Converts the files of the slots; the error text, empty when none.
    QString lauf(const char* konverter, const QStringList& dateien)
    {
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(konverter));
        EXPECT_NE(k, nullptr);
        if (!k)
            return QStringLiteral("kein Konverter");
        for (int i = 0; i < dateien.size(); ++i)
            k->SetInputFileName(i, dateien[i]);
        aus = tmp.file(QStringLiteral("aus")) + u'/';
        k->SetTmpOutputDir(aus);
        try {
            k->ConvertFiles();
        } catch (const Exception& e) {
            return e.Message();
        }
        importe.clear();
        for (const auto& i : k->GetVtlImportList())
            importe << i->GetFriendlyName() + u':' + QFileInfo(i->FileName).fileName();
        return {};
    }

    QStringList zeilen(const char* datei) const
    {
        QFile f(aus + QLatin1String(datei));
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList r = AnsiToStr(f.readAll()).split(QStringLiteral("\r\n"));
        r.removeAll(QString());
        return r;
    }

    std::vector<TVtlBewImpLine> journal() const
    {
        std::vector<TVtlBewImpLine> r;
        for (const QString& z : zeilen("Journal.txt"))
            r.push_back(TVtlBewImpLine::FromString(z));
        return r;
    }

    qktest::TempFolder tmp;
    QString aus;
    QStringList importe;
};

// A master-data file's lines by their account number (the header line left out).
template <class L>
std::map<QString, L> stamm(const QStringList& z, const char* schluessel)
{
    std::map<QString, L> r;
    for (qsizetype i = 1; i < z.size(); ++i) {
        L l;
        l.SetasString(z[i]);
        r.emplace(l.Get(QLatin1String(schluessel)), l);
    }
    return r;
}

const QStringList kKopfzeilen = {QStringLiteral("BMD Kontenliste"), QStringLiteral("Mandant 1"), QStringLiteral("")};

TEST_F(AclKonverter, ThePersonalAccountListGivesCustomersAndVendorsAndTheGLListItsTaxCodes)
{
    const QString personen = schreiben(QStringLiteral("pers.csv"), kKopfzeilen + QStringList {
        QStringLiteral("Konto;Nachname;UID-Nummer;Straße;Postleitzahl;Ort;Land"),
        QStringLiteral("200010;Kunde Eins;ATU12345678;Ring 1;1010;Wien;A"),
        QStringLiteral("200011;;;;;;"),
        QStringLiteral(""),
        QStringLiteral("33000;Lieferant;DE123456789;Weg 2;80331;München;D"),
        QStringLiteral("3300;Kurz;;;;;"),
        QStringLiteral("4000;Kein Partner;;;;;")});
    const QString sach = schreiben(QStringLiteral("sach.csv"), kKopfzeilen + QStringList {
        QStringLiteral("Konto;Bezeichnung;USt-Steuercode;USt-Prozentsatz;Kontoklasse"),
        QStringLiteral("4000;Erlöse;;20;4"), QStringLiteral("5000;Wareneinsatz;2;10;5"), QStringLiteral("2800;Bank;;;2"),
        QStringLiteral("7000;Aufwand;1;13;7"), QStringLiteral("480;Maschinen;;;")});
    schreiben(QStringLiteral("ACLImport.cfg"), {QStringLiteral("[MWST]"), QStringLiteral("13=5"), QStringLiteral("[Default]"), QStringLiteral("Land=D")});
    ASSERT_EQ(lauf("ACL CSV", {QString(), personen, sach}), QString());
    EXPECT_EQ(importe, (QStringList {QStringLiteral("VTL_KUNDE:Kunde.txt"), QStringLiteral("VTL_LIEFERANT:Lieferant.txt"), QStringLiteral("VTL_SACHKONTO:Sachkonto.txt")}));

    const QStringList kz = zeilen("Kunde.txt");
    ASSERT_FALSE(kz.isEmpty());
    EXPECT_EQ(kz.first(), TVtlStammKundeImpLine().GetasString()) << "the header line first";
    const auto kunden = stamm<TVtlStammKundeImpLine>(kz, "Kontonummer");
    ASSERT_EQ(kunden.size(), 2u);
    const auto& k1 = kunden.at(QStringLiteral("200010"));
    EXPECT_EQ(k1.Get(QStringLiteral("Name1")), QStringLiteral("Kunde Eins"));
    EXPECT_EQ(k1.Get(QStringLiteral("Matchcode")), QStringLiteral("Kunde Eins"));
    EXPECT_EQ(k1.Get(QStringLiteral("UID_Nation_ISO")), QStringLiteral("AT"));
    EXPECT_EQ(k1.Get(QStringLiteral("Strasse")), QStringLiteral("Ring 1"));
    EXPECT_EQ(k1.Get(QStringLiteral("Nation_Code")), QStringLiteral("A"));
    EXPECT_EQ(kunden.at(QStringLiteral("200011")).Get(QStringLiteral("Name1")), QStringLiteral("*"));

    const auto lief = stamm<TVtlStammLieferantenImpLine>(zeilen("Lieferant.txt"), "KTONR");
    ASSERT_EQ(lief.size(), 2u);
    EXPECT_EQ(lief.at(QStringLiteral("33000")).Get(QStringLiteral("ORT")), QStringLiteral("München"));
    EXPECT_EQ(lief.at(QStringLiteral("33000")).Get(QStringLiteral("UIDNRNATION")), QStringLiteral("DE"));
    EXPECT_TRUE(lief.count(QStringLiteral("03300"))) << "four characters get a leading zero";

    const auto s = stamm<TVtlSachImpLine>(zeilen("Sachkonto.txt"), "Kontonummer");
    ASSERT_EQ(s.size(), 5u);
    const struct {
        const char *konto, *art, *mwstArt, *nation;
        int satz, bereich;
    } erwartet[] = {
        // Four characters get a leading zero, three stay.
        {"04000", "1", "2", "D", 3, 1}, {"05000", "1", "1", "D", 2, 1}, {"02800", "0", "", "", 0, 0}, {"07000", "1", "2", "D", 5, 1}, {"480", "1", "", "", 0, 0},
    };
    for (const auto& e : erwartet) {
        ASSERT_TRUE(s.count(QLatin1String(e.konto))) << e.konto;
        const TVtlSachImpLine& l = s.at(QLatin1String(e.konto));
        EXPECT_EQ(l.Get(QStringLiteral("Kontoart_short")), QLatin1String(e.art)) << e.konto;
        EXPECT_EQ(l.Get(QStringLiteral("MwSt_Art_short")), QLatin1String(e.mwstArt)) << e.konto;
        EXPECT_EQ(l.Get(QStringLiteral("Hausfinanzamt_Nation")), QLatin1String(e.nation)) << e.konto;
        EXPECT_EQ(l.GetInt(QStringLiteral("Mwst_Prozent_Code")), e.satz) << e.konto;
        EXPECT_EQ(l.GetInt(QStringLiteral("Mwst_Bereich_Code")), e.bereich) << e.konto;
        EXPECT_EQ(l.Get(QStringLiteral("Waehrung")), QStringLiteral("EUR"));
    }
}

TEST_F(AclKonverter, TheAcl55ListsHaveTheirOwnHeadersColumnsAndRateCodes)
{
    const QStringList sechs = kKopfzeilen + QStringList {QStringLiteral("Seite 1"), QStringLiteral("")};
    const QString personen = schreiben(QStringLiteral("pers55.csv"), sechs + QStringList {
        QStringLiteral("Seite 2"), QStringLiteral("KTO - NR;NAME;UID-Nummer;STRASSE;PLZ;ORT"), QStringLiteral("200020;Kunde 55;;Gasse;8010;Graz"),
        QStringLiteral("330;Lieferant 55;;;;")});
    const QString sach = schreiben(QStringLiteral("sach55.csv"), sechs + QStringList {
        QStringLiteral("Konto - Nr;Bezeichnung;StCode;USTP;Kl"), QStringLiteral("4010;Erlöse 10;;10,00;4"), QStringLiteral("400;Leer;;;")});
    ASSERT_EQ(lauf("ACL55 CSV", {QString(), personen, sach}), QString());
    const auto kunden = stamm<TVtlStammKundeImpLine>(zeilen("Kunde.txt"), "Kontonummer");
    ASSERT_EQ(kunden.size(), 1u);
    EXPECT_EQ(kunden.at(QStringLiteral("200020")).Get(QStringLiteral("Ort")), QStringLiteral("Graz"));
    EXPECT_EQ(kunden.at(QStringLiteral("200020")).Get(QStringLiteral("Nation_Code")), QString()) << "no nation column";
    const auto lief = stamm<TVtlStammLieferantenImpLine>(zeilen("Lieferant.txt"), "KTONR");
    EXPECT_TRUE(lief.count(QStringLiteral("0330"))) << "three characters get a leading zero";
    const auto s = stamm<TVtlSachImpLine>(zeilen("Sachkonto.txt"), "Kontonummer");
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s.at(QStringLiteral("4010")).GetInt(QStringLiteral("Mwst_Prozent_Code")), 2);
    EXPECT_EQ(s.at(QStringLiteral("4010")).GetInt(QStringLiteral("Mwst_Bereich_Code")), 2);
    EXPECT_EQ(s.at(QStringLiteral("4010")).Get(QStringLiteral("Hausfinanzamt_Nation")), QStringLiteral("A"));
    EXPECT_EQ(s.at(QStringLiteral("0400")).Get(QStringLiteral("Kontoart_short")), QStringLiteral("0")) << "an empty class";
}

// The booking list: five heading lines, then the header.
QStringList buchungsliste(const QStringList& zeilen)
{
    return QStringList {QStringLiteral("Buchungsliste"), QStringLiteral("Mandant 1"), QStringLiteral("Zeitraum"), QStringLiteral(""), QStringLiteral(""),
                        QStringLiteral("GKto-Nr;Kto-Nr;Buchungssymbol;Beleg;Buchungstext;Beleg-Dat;Buchung-Soll;Buchung-Haben;GW-Skonto/Steuer;Proz;Sy")}
           + zeilen;
}

TEST_F(AclKonverter, EachReceiptsSingleLineBecomesTheCounterAccountOfTheOtherSide)
{
    // Every line names a counter account column, so no line is looked up in a client; G/L
    // accounts of four characters get a leading zero.
    const QString bew = schreiben(QStringLiteral("buchungen.csv"), buchungsliste({
        // A sale: the customer's debit against two revenue lines with their tax.
        QStringLiteral("x;200010;AR;1;Verkauf;05.03.2026;1.320,00;;;;"),
        QStringLiteral("x;4000;AR;1;Verkauf;05.03.2026;;-1.000,00;-200,00;20;"),
        QStringLiteral("x;4010;AR;1;Verkauf;05.03.2026;;-100,00;-20,00;20;"),
        // One line per side without tax: the shorter account is kept.
        QStringLiteral("x;2800;BK;2;Zahlung;06.03.2026;50,00;;;;"),
        QStringLiteral("x;200010;BK;2;Zahlung;06.03.2026;;-50,00;;;"),
        // A receipt that does not balance keeps its placeholders.
        QStringLiteral("x;5000;ER;3;R-77 Einkauf;07.03.2026;10,00;;;;"),
        QStringLiteral("x;33000;ER;3;R-77 Einkauf;07.03.2026;;-9,00;;;"),
        // A payment with a cash discount of 2,40 on the customer's line, the discount booked
        // on its own account in the line after it.
        QStringLiteral("x;2800;BK;4;Skonto;08.03.2026;117,60;;;;"),
        QStringLiteral("x;200010;BK;4;Skonto;08.03.2026;;-120,00;2,40;;S"),
        QStringLiteral("x;8800;BK;4;Skonto;08.03.2026;2,40;;;;"),
    }));
    ASSERT_EQ(lauf("ACL CSV", {bew}), QString());
    EXPECT_EQ(importe, QStringList {QStringLiteral("VTL_BEW:Journal.txt")});
    const auto j = journal();
    ASSERT_GE(j.size(), 6u);
    // Receipt 1: the two revenue lines against the customer, gross with their tax.
    EXPECT_EQ(j[0].Wert(F::Soll_Konto), QStringLiteral("200010"));
    EXPECT_EQ(j[0].Wert(F::Haben_Konto), QStringLiteral("04000"));
    EXPECT_EQ(j[0].Betrag(F::Brutto), Currency(1200));
    EXPECT_EQ(j[0].Betrag(F::Mwst), Currency(200));
    EXPECT_EQ(j[0].Betrag(F::Mwst_Prozent), Currency(20));
    EXPECT_EQ(j[1].Wert(F::Haben_Konto), QStringLiteral("04010"));
    EXPECT_EQ(j[1].Betrag(F::Brutto), Currency(120));
    EXPECT_EQ(j[0].Wert(F::Lfnd_Nr), QStringLiteral("1"));
    EXPECT_EQ(j[1].Wert(F::Lfnd_Nr), QStringLiteral("1"));
    // Receipt 2: one line, the bank against the customer, the next running number.
    EXPECT_EQ(j[2].Wert(F::Soll_Konto), QStringLiteral("02800"));
    EXPECT_EQ(j[2].Wert(F::Haben_Konto), QStringLiteral("200010"));
    EXPECT_EQ(j[2].Betrag(F::Brutto), Currency(50));
    EXPECT_EQ(j[2].Wert(F::Lfnd_Nr), QStringLiteral("2"));
    // Receipt 3: both lines with the placeholder; the invoice number from the text.
    EXPECT_EQ(j[3].Wert(F::Soll_Konto), QStringLiteral("05000"));
    EXPECT_EQ(j[3].Wert(F::Haben_Konto), QStringLiteral("9999"));
    EXPECT_EQ(j[3].Wert(F::Rechnungsnummer), QStringLiteral("R-77"));
    EXPECT_EQ(j[4].Wert(F::Soll_Konto), QStringLiteral("9999"));
    EXPECT_EQ(j[4].Wert(F::Haben_Konto), QStringLiteral("33000"));
    EXPECT_EQ(j[4].Betrag(F::Brutto), Currency(9));
    EXPECT_EQ(j[4].Wert(F::Lfnd_Nr), QStringLiteral("3"));
    // Receipt 4: the bank against the customer for the payment, the discount line after it
    // under a running number of its own; no tax.
    ASSERT_EQ(j.size(), 7u);
    EXPECT_EQ(j[5].Wert(F::Soll_Konto), QStringLiteral("02800"));
    EXPECT_EQ(j[5].Wert(F::Haben_Konto), QStringLiteral("200010"));
    EXPECT_EQ(j[5].Betrag(F::Brutto), Currency::FromString(QStringLiteral("117.60")));
    EXPECT_EQ(j[5].Wert(F::Lfnd_Nr), QStringLiteral("4"));
    EXPECT_EQ(j[6].Wert(F::Soll_Konto), QStringLiteral("08800"));
    EXPECT_EQ(j[6].Wert(F::Haben_Konto), QStringLiteral("200010"));
    EXPECT_EQ(j[6].Betrag(F::Brutto), Currency::FromString(QStringLiteral("2.40")));
    EXPECT_EQ(j[6].Wert(F::Lfnd_Nr), QStringLiteral("5"));
    Currency summe;
    for (size_t i = 5; i < j.size(); ++i) {
        EXPECT_EQ(j[i].Betrag(F::Mwst), Currency()) << i;
        summe += j[i].Betrag(F::Brutto);
    }
    EXPECT_EQ(summe, Currency(120)) << "the customer is credited with the payment and its discount";
}

TEST_F(AclKonverter, AnAmountThatIsNoNumberStopsTheRunWithFileLineAndColumn)
{
    const QString bew = schreiben(QStringLiteral("kaputt.csv"), buchungsliste({QStringLiteral("x;2800;BK;2;Zahlung;06.03.2026;5x,00;;;;")}));
    EXPECT_EQ(lauf("ACL CSV", {bew}), QStringLiteral("kaputt.csv Zeile 7: Spalte Buchung-Soll: \"5x,00\" ist kein gültiger Betrag"));
    const QString datum = schreiben(QStringLiteral("datum.csv"), buchungsliste({QStringLiteral("x;2800;BK;2;Zahlung;31.02.2026;5,00;;;;")}));
    EXPECT_EQ(lauf("ACL CSV", {datum}), QStringLiteral("datum.csv Zeile 7: \"31.02.2026\" ist kein gültiges Datum"));
}

} // namespace
