// The classic balance sheet: keys below a head with their accounts, one split into its positive
// and negative part, computed with the previous and next fiscal year beside the current one; its
// sums agree with the trial balances of the same years to the cent.

#include "app/structures/KlassischeGliederung.h"

#include "plugins/actions/ActionMgr.h"
#include "tests/TestSupport.h"

#include <QtCore/QProcess>
#include <QtCore/QScopeGuard>

#include "platform/WaitIndicator.h"
#include <QtCore/QRegularExpression>

#include "app/balances/Saldenliste.h"
#include "app/structures/tests/KlassGliederungFixture.h"

#include <map>
#include "tests/PdfText.h"
#include "app/accountingreports/tests/AuswertungFenster.h"
#include "app/balances/FDatumVonBis.h"
#include "app/balances/FGuvBilanzDatenauswahl.h"
#include "app/balances/tests/FensterAktiv.h"
#include "base/controls/CCtrls.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFormular.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "report/ReportFormFile.h"
#include "report/forms/StandardForms.h"
#include "datamodel/services/ListenIDs.h"
#include "tests/Zahlen.h"
#include <QtWidgets/QCheckBox>

namespace {

class KlassischeBilanz : public KlassGliederungD {
protected:
    void buchen()
    {
        oeffnen();
        alleTippen({{"15032024", "1", "R100", "2800", "4000", "120,50", "Verkauf"},
                    {"16032024", "1", "R101", "2700", "4000", "80", "Barverkauf"},
                    {"21042024", "1", "R103", "2800", "9000", "1000", "Einlage"}});
        dialog->close();
    }
    // The head printed to a PDF through the program's public function.
    static bool drucken(int32_t kopf, const char* von, const char* bis, const QString& pdf)
    {
        return glbActionMgr()
            ->CallPublicFunction(QStringLiteral("GliederungDrucken"),
                                 {QString::number(kopf), QString::fromLatin1(von), QString::fromLatin1(bis), QStringLiteral("PDF"), pdf})
            .toBool();
    }
    // The trial balance of a year, its accounts of one kind.
    static std::vector<TKontoSaldoDaten> zeilen(int jahr, TSachkontoart art)
    {
        TSaldenlisteBerechnung sl;
        sl.StaticData().VonDatum = QDate(jahr, 1, 1);
        sl.StaticData().BisDatum = QDate(jahr, 12, 31);
        sl.BerechneSaldenListe();
        std::vector<TKontoSaldoDaten> r;
        for (const TKontoSaldoDaten& z : sl.SaldenListe())
            if (z.SachkontoArt == int(art))
                r.push_back(z);
        return r;
    }
    static std::map<int32_t, Currency> saldenliste(int jahr)
    {
        std::map<int32_t, Currency> r;
        for (const TKontoSaldoDaten& z : zeilen(jahr, saBestand))
            r[z.Konto_ID] = z.Saldo;
        return r;
    }
};

TEST_F(KlassischeBilanz, ComparisonPeriodsFollowTheFiscalYears)
{
    struct Fall {
        const char* name;
        QDate von, bis;
        QDate vjVon, vjBis, njVon, njBis;
    } const faelle[] = {
        {"the whole year", QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2023, 1, 1), QDate(2023, 12, 31), QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"part of months", QDate(2024, 3, 10), QDate(2024, 5, 15), QDate(2023, 3, 1), QDate(2023, 5, 31), QDate(2025, 3, 1), QDate(2025, 5, 31)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TKlassZeitraeume z = ZeitraeumeNachBuchungsjahr(f.von, f.bis);
        EXPECT_TRUE(z[kjLaufend].aktiv);
        EXPECT_EQ(z[kjLaufend].von, QDate(f.von.year(), f.von.month(), 1));
        EXPECT_EQ(z[kjLaufend].bisGesamtjahr, QDate(2024, 12, 31));
        EXPECT_TRUE(z[kjVorjahr].aktiv);
        EXPECT_EQ(z[kjVorjahr].von, f.vjVon);
        EXPECT_EQ(z[kjVorjahr].bis, f.vjBis);
        EXPECT_TRUE(z[kjNaechstes].aktiv);
        EXPECT_EQ(z[kjNaechstes].von, f.njVon);
        EXPECT_EQ(z[kjNaechstes].bis, f.njBis);
    }
    const TKlassZeitraeume z = ZeitraeumeNachBuchungsjahr(QDate(2023, 1, 1), QDate(2023, 12, 31));
    EXPECT_FALSE(z[kjVorjahr].aktiv) << "no fiscal year 2022: no previous-year column";
}

TEST_F(KlassischeBilanz, CalendarComparisonPeriodsRunTwelveMonthsFromTheirStart)
{
    struct Fall {
        const char* name;
        QDate von, bis;
        QDate lVon, lBis, lGesamt;
        QDate vjVon, vjBis, vjGesamt; // empty: no previous-year column
        QDate njVon, njBis;
    } const faelle[] = {
        {"the whole year", QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 1, 1), QDate(2024, 12, 31), QDate(2024, 12, 31),
         QDate(2023, 1, 1), QDate(2023, 12, 31), QDate(2023, 12, 31), QDate(2025, 1, 1), QDate(2025, 12, 31)},
        {"part of months", QDate(2024, 3, 10), QDate(2024, 5, 15), QDate(2024, 3, 1), QDate(2024, 5, 31), QDate(2025, 2, 28),
         QDate(2023, 3, 1), QDate(2023, 5, 31), QDate(2024, 2, 29), QDate(2025, 3, 1), QDate(2025, 5, 31)},
        {"the first fiscal year has no previous year", QDate(2023, 2, 1), QDate(2023, 2, 28), QDate(2023, 2, 1), QDate(2023, 2, 28),
         QDate(2024, 1, 31), QDate(), QDate(), QDate(), QDate(2024, 2, 1), QDate(2024, 2, 29)},
        {"the last fiscal year has no next year", QDate(2025, 12, 1), QDate(2025, 12, 31), QDate(2025, 12, 1), QDate(2025, 12, 31),
         QDate(2026, 11, 30), QDate(2024, 12, 1), QDate(2024, 12, 31), QDate(2025, 11, 30), QDate(), QDate()},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        const TKlassZeitraeume z = ZeitraeumeNachKalender(f.von, f.bis);
        EXPECT_EQ(z[kjLaufend].von, f.lVon);
        EXPECT_EQ(z[kjLaufend].bis, f.lBis);
        EXPECT_EQ(z[kjLaufend].bisGesamtjahr, f.lGesamt);
        EXPECT_EQ(z[kjVorjahr].aktiv, f.vjVon.isValid());
        EXPECT_EQ(z[kjVorjahr].von, f.vjVon);
        EXPECT_EQ(z[kjVorjahr].bis, f.vjBis);
        EXPECT_EQ(z[kjVorjahr].bisGesamtjahr, f.vjGesamt);
        EXPECT_EQ(z[kjNaechstes].aktiv, f.njVon.isValid());
        EXPECT_EQ(z[kjNaechstes].von, f.njVon);
        EXPECT_EQ(z[kjNaechstes].bis, f.njBis);
    }
    // The P&L compares calendar periods unless told to follow the fiscal years; the balance
    // sheet always follows them.
    const int32_t guv = schluessel(0, "GuV", 0, gkGuV);
    const int32_t bil = schluessel(0, "Bilanz", 0);
    const struct {
        const char* name;
        int32_t kopf;
        bool nachBJ;
        QDate gesamt;
    } kinds[] = {{"P&L", guv, false, QDate(2025, 2, 28)}, {"P&L by fiscal year", guv, true, QDate(2024, 12, 31)},
                 {"balance sheet", bil, false, QDate(2024, 12, 31)}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.name);
        TKlassGliederungBerechnung b;
        b.Optionen().vorjahrNachBJ = k.nachBJ;
        b.Berechne(k.kopf, QDate(2024, 3, 1), QDate(2024, 3, 31));
        EXPECT_EQ(b.Zeitraeume()[kjLaufend].bisGesamtjahr, k.gesamt);
    }
}

TEST_F(KlassischeBilanz, SumsWithComparisonYearsAgreeWithTheTrialBalancesAndSplitAccountsCountOnce)
{
    buchen();
    if (HasFatalFailure())
        return;
    // In the previous year the bank was overdrawn.
    monat(bank, 2023, 6, Currency(), Currency(500));
    monat(kasse, 2023, 6, Currency(200), Currency());

    const int32_t kopf = bilanz(kasse, bank, kapital).kopf;

    TKlassGliederungBerechnung b;
    b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
    const TKlassSchluessel& k = b.Kopf();
    ASSERT_EQ(k.kinder.size(), 2u);
    const TKlassSchluessel& a = *k.kinder[0];
    const TKlassSchluessel& p = *k.kinder[1];
    ASSERT_EQ(a.bezeichnung, QStringLiteral("Aktiva"));
    ASSERT_EQ(a.kinder.size(), 1u);
    EXPECT_EQ(a.kinder[0]->tiefe, 2);

    const std::map<int32_t, Currency> jahre[] = {saldenliste(2023), saldenliste(2024), saldenliste(2025)};
    std::vector<TKontoSaldoDaten> bestandskonten[3];
    for (int j = 0; j < 3; ++j)
        bestandskonten[j] = zeilen(2023 + j, saBestand);
    EXPECT_FALSE(k.zeilen.empty()) << "the balance accounts outside the layout are found";
    for (int j : {int(kjVorjahr), int(kjLaufend), int(kjNaechstes)}) {
        SCOPED_TRACE(j);
        const auto& sl = jahre[j];
        auto s = [&](int32_t id) {
            const auto it = sl.find(id);
            return it == sl.end() ? Currency() : it->second;
        };
        const Currency bankPos = s(bank) >= Currency() ? s(bank) : Currency();
        const Currency bankNeg = s(bank) < Currency() ? s(bank) : Currency();
        EXPECT_EQ(a.summe[size_t(j)], s(kasse) + bankPos);
        EXPECT_EQ(p.summe[size_t(j)], s(kapital) + bankNeg);
        // The accounts not laid out join the head before the computation: every balance account
        // counts once, the split one too.
        Currency bestand;
        for (const TKontoSaldoDaten& z : bestandskonten[j])
            bestand += z.Saldo;
        EXPECT_EQ(k.summe[size_t(j)], bestand);
    }
    // The balance-sheet accounts carry their previous year's balance into the current one.
    EXPECT_EQ(a.summe[kjLaufend], Currency::FromString(QStringLiteral("900,50")));
    EXPECT_EQ(p.summe[kjVorjahr], Currency(-500));
    EXPECT_EQ(a.summe[kjVorjahr], Currency(200));
    const TKlassZeile& bankPositiv = a.kinder[0]->zeilen[1];
    EXPECT_EQ(bankPositiv.art, gsPositiv);
    EXPECT_EQ(bankPositiv.jahre[kjVorjahr].Saldo, Currency()) << "the positive part of an overdrawn account is empty";
}

TEST_F(KlassischeBilanz, AProfitAndLossYearCountsItsPeriodWithTheSignReversed)
{
    buchen();
    if (HasFatalFailure())
        return;
    const TKlassZeitraum z {QDate(2024, 3, 1), QDate(2024, 3, 31), QDate(2024, 12, 31), true};
    const TKlassBetraege m = TKlassGliederungBerechnung::Jahr(erloes, true, gkGuV, z, {true, true, true});
    EXPECT_EQ(m.Saldo, Currency::FromString(QStringLiteral("200,50")));
    EXPECT_EQ(m.AnfangsSaldo, Currency());
    const TKlassZeitraum april {QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 12, 31), true};
    const TKlassBetraege a = TKlassGliederungBerechnung::Jahr(erloes, true, gkGuV, april, {true, true, true});
    EXPECT_EQ(a.Saldo, Currency());
    EXPECT_EQ(a.AnfangsSaldo, Currency::FromString(QStringLiteral("200,50"))) << "the opening values run from the fiscal year's start";
}

TEST_F(KlassischeBilanz, TheBalanceSheetPrintsWithItsComparisonYearsThroughThePublicFunction)
{
    buchen();
    if (HasFatalFailure())
        return;
    monat(kasse, 2023, 6, Currency(200), Currency());
    const int32_t kopf = schluessel(0, "Bilanz", 0);
    const int32_t aktiva = schluessel(kopf, "Aktiva", 1);
    const int32_t passiva = schluessel(kopf, "Passiva", 2);
    zuordnen(aktiva, kasse, gsNormal, 1);
    zuordnen(aktiva, bank, gsNormal, 2);
    zuordnen(passiva, kapital, gsNormal, 1);

    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("bilanz.pdf"));
    EXPECT_TRUE(drucken(kopf, "01.01.2024", "31.12.2024", pdf));
    const QString s = qktest::PdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("Vorjahr"))) << s.toStdString();
    // The previous year holds the cash alone, the current one cash and bank.
    const std::map<int32_t, Currency> vor = saldenliste(2023), lfd = saldenliste(2024);
    // The print follows the user's regional settings: either separator, thousands grouped or not.
    auto betrag = [](const Currency& c) {
        const QString t = QString::number(std::abs(c.ToDouble()), 'f', 2);
        QString ganz = t.section(u'.', 0, 0);
        for (int i = int(ganz.size()) - 3; i > 0; i -= 3)
            ganz.insert(i, QStringLiteral("[.,]?"));
        return (c < Currency() ? QStringLiteral("-") : QString()) + ganz + QStringLiteral("[.,]") + t.section(u'.', 1, 1);
    };
    const QString aktivZeile = QStringLiteral("Aktiva +") + betrag(vor.at(kasse)) + QStringLiteral(" +")
                               + betrag(lfd.at(kasse) + lfd.at(bank));
    EXPECT_TRUE(s.contains(QRegularExpression(aktivZeile))) << aktivZeile.toStdString() << "\n" << s.toStdString();
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800 .* ") + betrag(lfd.at(bank))))) << s.toStdString();

    // A period that ends before it begins prints nothing.
    EXPECT_THROW(drucken(kopf, "31.12.2024", "01.01.2024", tmp.file(QStringLiteral("leer.pdf"))), EValidationViolation);
    EXPECT_FALSE(QFile::exists(tmp.file(QStringLiteral("leer.pdf"))));
}

// The rows of a computation as the print reads them: "[number text]" for a key's own row,
// "number account" for a line.
std::vector<std::string> reihen(const TKlassGliederungBerechnung& b)
{
    std::vector<std::string> r;
    for (const TKlassReihe& z : b.Reihen())
        r.push_back(z.zeile ? (z.zeile->nummerExt + u' ' + z.zeile->ktonr).toStdString()
                            : ("[" + z.pfad.back()->nummerExt + u' ' + z.pfad.back()->bezeichnung + "]").toStdString());
    return r;
}

class KlassischeBilanzReihen : public KlassischeBilanz {
protected:
    // The balance sheet of the fixture with an empty key before the current assets, numbered
    // A, B (level 1), I, II (level 2) and 1, 2 (level 3).
    int32_t anlegen()
    {
        buchen();
        monat(bank, 2023, 6, Currency(), Currency(500));
        const Bilanz b = bilanz(kasse, bank, kapital);
        schluessel(b.aktiva, "Anlagevermögen", 0);
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(b.kopf);
            g.GetPB()->Curr();
            g.SFormat00_Nr(gfAlfa_G);
            g.SFormat01_Nr(gfRoemisch);
            g.SFormat02_Nr(gfNumerisch);
            g.SFormatDel00(QStringLiteral("."));
            g.SFormatDel01(QStringLiteral("."));
            g.SFormatDel02(QStringLiteral("."));
            g.GetPB()->Update();
        });
        return b.kopf;
    }
};

TEST_F(KlassischeBilanzReihen, RowsFollowTheValuesTheOptionsAndTheHeadsNumberFormats)
{
    const int32_t kopf = anlegen();
    if (HasFatalFailure())
        return;
    struct Fall {
        const char* name;
        std::function<void(TKlassOptionen&)> setzen;
        std::vector<std::string> erwartet;
        const char* umlaufNummer;
    } const faelle[] = {
        {"the empty key makes no row and takes no number", [](TKlassOptionen&) {},
         {"1. 2700", "2. 2800", "I. 2800", "II. 9000", "C. 9800"}, "I."},
        {"numbers after the structure leave the empty key's gap", [](TKlassOptionen& o) { o.nummerierungLautStamm = true; },
         {"1. 2700", "2. 2800", "I. 2800", "II. 9000", "C. 9800"}, "II."},
        {"all details print the empty key and the lines without values too", [](TKlassOptionen& o) { o.alleDetails = true; },
         {"[I. Anlagevermögen]", "1. 2700", "2. 2800", "I. 2800", "II. 9000", "C. 2000", "D. 3300", "E. 7890", "F. 9800"}, "II."},
        {"without details a key without rows below prints as its own row", [](TKlassOptionen& o) { o.ohneDetails = true; },
         {"[I. Umlaufvermögen]", "[B. Passiva]", "C. 9800"}, "I."},
        {"the level limit keeps deeper keys to their ancestors' rows", [](TKlassOptionen& o) { o.summenLevel = 1; },
         {"[A. Aktiva]", "[B. Passiva]", "C. 9800"}, ""},
        {"a line without values in the selected year is left out",
         [](TKlassOptionen& o) { o.saldoJahre = {false, true, false}; }, {"1. 2700", "2. 2800", "I. 9000", "C. 9800"}, "I."},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKlassGliederungBerechnung b;
        f.setzen(b.Optionen());
        b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(reihen(b), f.erwartet);
        const TKlassSchluessel& aktiva = *b.Kopf().kinder[0];
        EXPECT_EQ(aktiva.nummerExt, QStringLiteral("A."));
        EXPECT_EQ(aktiva.kinder[1]->nummerExt, QString::fromUtf8(f.umlaufNummer));
        // Whatever is printed, every line still counts in the sums.
        EXPECT_EQ(aktiva.summe[kjLaufend], Currency::FromString(QStringLiteral("700,50")));
    }
}

// The structure itself, printed without values: every key and every line, the empty key too,
// and no balance read unless every detail is asked for with its values.
TEST_F(KlassischeBilanzReihen, TheStructureWithoutValuesHasEveryKeyAndLineAndReadsNoBalances)
{
    const int32_t kopf = anlegen();
    if (HasFatalFailure())
        return;
    const std::vector<std::string> alle {"[I. Anlagevermögen]", "1. 2700", "2. 2800", "I. 2800", "II. 9000",
                                         "C. 2000", "D. 3300", "E. 7890", "F. 9800"};
    struct Fall {
        const char* name;
        bool alleDetails;
        const char* aktiva, *kasse; // the assets' sum and the cash's balance in 2024
    } const faelle[] = {
        {"the structure alone reads no balance", false, "0", "0"},
        {"with every detail the values are read", true, "700,50", "80"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKlassGliederungBerechnung b;
        b.Optionen().stammdatenausdruck = true;
        b.Optionen().alleDetails = f.alleDetails;
        b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(reihen(b), alle);
        const TKlassSchluessel& aktiva = *b.Kopf().kinder[0];
        EXPECT_EQ(aktiva.summe[kjLaufend], Currency::FromString(QString::fromLatin1(f.aktiva)));
        const TKlassZeile& kasse = aktiva.kinder[1]->zeilen.at(0);
        ASSERT_EQ(kasse.ktonr, QStringLiteral("2700"));
        EXPECT_EQ(kasse.jahre[kjLaufend].Saldo, Currency::FromString(QString::fromLatin1(f.kasse)));
    }
}

TEST_F(KlassischeBilanzReihen, TheBalanceSheetPrintsNumberedHeadingsLinesAndSums)
{
    const int32_t kopf = anlegen();
    if (HasFatalFailure())
        return;
    qktest::TempFolder tmp;
    const QString pdf = tmp.file(QStringLiteral("bilanz.pdf"));
    ASSERT_TRUE(drucken(kopf, "01.01.2024", "31.12.2024", pdf));
    const QString s = qktest::PdfText(pdf);
    for (const char* text : {"A. Aktiva", "I. Umlaufvermögen", "1. 2700", "2. 2800", "B. Passiva", "II. 9000"})
        EXPECT_TRUE(s.contains(QString::fromUtf8(text))) << text << "\n" << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Anlagevermögen"))) << "an empty key is not printed";
    // The current assets' sum closes their lines.
    EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2800[^\n]*\n[^\n]*Umlaufvermögen[^\n]*700[.,]50")))) << s.toStdString();
    EXPECT_FALSE(s.contains(QStringLiteral("Seite 2"))) << "all on one page";

    // A key that forces a page break: what follows its sum starts a new page.
    gebucht([&] {
        TBaseGliederschluessel g;
        g.SetKeyVorgaengerSortierungID(kopf, 1, 0);
        g.GetPB()->Get(9);
        ASSERT_EQ(g.LBezeichnung().trimmed(), QStringLiteral("Aktiva"));
        g.fSeitenwechsel = true;
        g.GetPB()->Update();
    });
    const QString pdf2 = tmp.file(QStringLiteral("bilanz2.pdf"));
    ASSERT_TRUE(drucken(kopf, "01.01.2024", "31.12.2024", pdf2));
    const QString s2 = qktest::PdfText(pdf2);
    const qsizetype seite2 = s2.indexOf(QStringLiteral("Seite 2"));
    ASSERT_GE(seite2, 0) << s2.toStdString();
    EXPECT_LT(s2.lastIndexOf(QStringLiteral("Aktiva")), seite2) << "the assets' sum closes the first page";
    EXPECT_GT(s2.indexOf(QStringLiteral("B. Passiva")), seite2) << s2.toStdString();
}

// The head's base key 1 (set by "Als Basis" in the structure's tree) is the percentage base of
// every row; without one the percentage column stays empty.
TEST_F(KlassischeBilanzReihen, ThePrintShowsEachRowAsAPercentageOfTheHeadsBaseKey)
{
    const int32_t kopf = anlegen();
    if (HasFatalFailure())
        return;
    qktest::TempFolder tmp;
    ASSERT_TRUE(drucken(kopf, "01.01.2024", "31.12.2024", tmp.file(QStringLiteral("ohne.pdf"))));
    EXPECT_FALSE(qktest::PdfText(tmp.file(QStringLiteral("ohne.pdf"))).contains(QRegularExpression(QStringLiteral("100[.,]00\n"))));

    int32_t aktiva = 0;
    gebucht([&] {
        TBaseGliederschluessel a;
        a.SetKeyVorgaengerSortierungID(kopf, 1, 0);
        a.GetPB()->Get(9);
        aktiva = a.fID;
        TBaseGliederschluessel g;
        g.SetKeyID(kopf);
        g.GetPB()->Curr();
        g.fBasis_GS_1_ID = aktiva;
        g.GetPB()->Update();
    });
    TKlassGliederungBerechnung b;
    b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_TRUE(b.HatBasis(1));
    EXPECT_FALSE(b.HatBasis(2));
    EXPECT_EQ(b.Basis(1)[kjLaufend].Saldo, b.Kopf().kinder[0]->summe[kjLaufend]);
    EXPECT_EQ(b.Basis(1)[kjLaufend].Saldo, Currency::FromString(QStringLiteral("700,50")));

    const QString pdf = tmp.file(QStringLiteral("basis.pdf"));
    ASSERT_TRUE(drucken(kopf, "01.01.2024", "31.12.2024", pdf));
    const QString s = qktest::PdfText(pdf);
    EXPECT_TRUE(s.contains(QStringLiteral("% lfd. Jahr"))) << s.toStdString();
    // Cash 80.00 and bank 620.50 of the assets' 700.50; the capital's -1,000.00 against them.
    for (const char* muster : {"2700 [^\n]* 11[.,]42\n", "2800 [^\n]* 88[.,]58\n", "Aktiva[^\n]* 100[.,]00\n", "9000 [^\n]* -142[.,]76\n"})
        EXPECT_TRUE(s.contains(QRegularExpression(QString::fromLatin1(muster)))) << muster << "\n" << s.toStdString();
}

// Records what the computation shows and aborts, as the user would, at the first key's line.
class AbbrechendeAnzeige : public TWaitIndicator {
public:
    void Stop() override { ++stops; }
    void Info(int64_t, const QString& text) override { texte << text; }
    void InfoLazy(const QString& text, int64_t position) override
    {
        texte << text;
        if (text == QLatin1String("Neue Sachkonten werden gesucht..."))
            suche.push_back(position);
        if (abbrechen)
            throw EAbort(QString());
    }
    QStringList texte;
    std::vector<int64_t> suche; // the positions the new-account search reported
    bool abbrechen = false;
    int stops = 0;
};

TEST_F(KlassischeBilanzReihen, TheComputationShowsItsStepsAndTheUserMayAbortIt)
{
    const int32_t kopf = anlegen();
    if (HasFatalFailure())
        return;
    AbbrechendeAnzeige anzeige;
    TWaitIndicator* vorher = SetWaitIndicator(&anzeige);
    const auto zurueck = qScopeGuard([vorher] { SetWaitIndicator(vorher); });
    TKlassGliederungBerechnung b;
    b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
    EXPECT_EQ(anzeige.texte.value(0), QStringLiteral("Neue Konten suchen."));
    EXPECT_TRUE(anzeige.texte.contains(QStringLiteral("Umlaufvermögen")));
    EXPECT_EQ(anzeige.texte.indexOf(QStringLiteral("Summen berechnen.")) + 1, anzeige.texte.indexOf(QStringLiteral("Umlaufvermögen")));
    EXPECT_EQ(anzeige.texte.last(), QStringLiteral("Nummerrierung erstellen."));
    // The search walks every G/L account with the bar running from the start towards 10,000.
    ASSERT_GT(anzeige.suche.size(), 5u);
    EXPECT_TRUE(std::is_sorted(anzeige.suche.begin(), anzeige.suche.end()));
    EXPECT_GT(anzeige.suche.back(), anzeige.suche.front());
    EXPECT_LE(anzeige.suche.back(), 10000);
    EXPECT_FALSE(b.Reihen().empty());

    anzeige.abbrechen = true;
    const int stops = anzeige.stops;
    EXPECT_THROW(b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31)), EAbort);
    EXPECT_GT(anzeige.stops, stops) << "the indication stops with the abort";
}

// The balance sheet's page of the evaluations window, opened from the main menu, with the head
// entered by its code (the window finds a head by its code); none when it does not show it.
class KlassischeBilanzFenster : public TAuswertungFenster<KlassischeBilanz> {
protected:
    TfmBuchhaltungAuswertung* bilanzFenster(int32_t kopf)
    {
        return kopfFenster(kopf, {"&Auswertungen", "&G.u.V./Bilanz", "&Bilanz..."}, 22, "Bilanz");
    }
    // The page of the list the menu entry opens, with the head (named name) entered by its code.
    TfmBuchhaltungAuswertung* kopfFenster(int32_t kopf, std::initializer_list<const char*> menue, int16_t liste, const char* name)
    {
        gebucht([&] {
            TBaseGliederschluessel g;
            g.SetKeyID(kopf);
            g.GetPB()->Curr();
            g.fRootCode = 7;
            g.GetPB()->Update();
        });
        hauptfenster();
        waehlen(menue);
        TfmBuchhaltungAuswertung* f = fenster(liste);
        if (!f)
            return nullptr;
        tippen(f, f->edGliederung, QStringLiteral("7"));
        QTest::keyClick(f->edGliederung, Qt::Key_Tab);
        return f->lbGliederungName->text() == QString::fromUtf8(name) ? f : nullptr;
    }
    // The vouchers booked and the window of the cash/bank/capital balance sheet; none on a failure.
    TfmBuchhaltungAuswertung* gebuchtesBilanzFenster()
    {
        buchen();
        return HasFatalFailure() ? nullptr : bilanzFenster(bilanz(kasse, bank, kapital).kopf);
    }
    // The fiscal year chosen by keys in the page's year box.
    void jahrWaehlen(TfmBuchhaltungAuswertung* f, int32_t jahr)
    {
        f->edGUVBj->setFocus();
        QTest::keyClick(f->edGUVBj, Qt::Key_Home);
        for (int i = 0; i < f->edGUVBj->count() && f->edGUVBj->currentData().toInt() != jahr; ++i)
            QTest::keyClick(f->edGUVBj, Qt::Key_Down);
        ASSERT_EQ(f->edGUVBj->currentData().toInt(), jahr);
    }
    // A check box set by Space.
    static void ankreuzen(QCheckBox* cb, bool an)
    {
        if (cb->isChecked() != an) {
            cb->setFocus();
            QTest::keyClick(cb, Qt::Key_Space);
        }
        ASSERT_EQ(cb->isChecked(), an);
    }
};

// The budgets of a balance sheet: cash budgeted in March, an account without bookings budgeted in
// December only.
class KlassischeBilanzBudget : public KlassischeBilanzFenster {
protected:
    void SetUp() override
    {
        KlassischeBilanz::SetUp();
        if (HasFatalFailure())
            return;
        buchen();
        if (HasFatalFailure())
            return;
        nurBudget = konto("2900");
        budget(kasse, 2024, 3, Currency(300));
        budget(nurBudget, 2024, 12, Currency(50));
        b = bilanz(kasse, bank, kapital);
    }
    // The month's budget on the account's month balance (made when the month has none).
    void budget(int32_t kontoID, int jahr, int mon, const Currency& betrag)
    {
        TSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Konto(kontoID, int16_t(jahr), int16_t(mon), 0);
        m.GetPB()->Get(9);
        const bool da = m.GetPB()->status() == 0 && m.fKonto_ID == kontoID && m.fJahr == jahr && m.fMonat == mon && m.fFremdwaehrung_ID == 0;
        if (!da)
            monatFuellen(m, kontoID, jahr, mon, Currency(), Currency());
        m.fBudget_1 = betrag;
        m.fBudget_2 = betrag;
        gebucht([&] { da ? m.GetPB()->Update() : m.GetPB()->Insert(); });
    }
    static const TKlassZeile* zeile(const TKlassGliederungBerechnung& g, const QString& ktonr)
    {
        for (const TKlassReihe& r : g.Reihen())
            if (r.zeile && r.zeile->ktonr == ktonr)
                return r.zeile;
        return nullptr;
    }
    int32_t nurBudget = 0;
    Bilanz b;
    qktest::TempFolder tmp;
};

TEST_F(KlassischeBilanzBudget, BudgetsMonthValuesAndOpeningValuesFollowTheDataSelection)
{
    struct Fall {
        const char* name;
        TGuvBilanzDatenauswahl auswahl;
        // Of the current year up to March: the cash's budget, annual budget, March movement and
        // opening value; whether the account with only a December budget prints.
        const char *budget, *jahresbudget, *monat, *anfang;
        bool nurBudgetGedruckt;
        const char* umlaufBudget;
    };
    TGuvBilanzDatenauswahl standard;
    TGuvBilanzDatenauswahl ohneBudget = standard;
    ohneBudget.DruckenBudgetVJ = ohneBudget.DruckenBudgetLJ = ohneBudget.DruckenBudgetNJ = false;
    TGuvBilanzDatenauswahl nurBudgetLJ = ohneBudget;
    nurBudgetLJ.DruckenBudgetLJ = true;
    nurBudgetLJ.DruckenSaldoVJ = nurBudgetLJ.DruckenSaldoLJ = nurBudgetLJ.DruckenSaldoNJ = false;
    TGuvBilanzDatenauswahl monatUndAnfang = standard;
    monatUndAnfang.DruckenMonatswerte = monatUndAnfang.DruckenAnfangswerte = true;
    const Fall faelle[] = {
        {"balances and budgets of all years", standard, "300", "300", "80", "0", true, "300"},
        {"without budgets the budget-only account drops out", ohneBudget, "0", "0", "80", "0", false, "0"},
        {"budgets alone: no balance, the annual budget makes the line", nurBudgetLJ, "300", "300", "0", "0", true, "300"},
        {"month and opening values", monatUndAnfang, "300", "300", "80", "0", true, "300"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        TKlassGliederungBerechnung g;
        g.Optionen().Datenauswahl(f.auswahl);
        g.Berechne(b.kopf, QDate(2024, 1, 1), QDate(2024, 3, 31));
        const TKlassZeile* k = zeile(g, QStringLiteral("2700"));
        ASSERT_NE(k, nullptr);
        const TKlassBetraege& l = k->jahre[kjLaufend];
        EXPECT_EQ(l.Budget, Currency::FromString(QString::fromLatin1(f.budget)));
        EXPECT_EQ(l.BudgetJahreswert, Currency::FromString(QString::fromLatin1(f.jahresbudget)));
        EXPECT_EQ(l.SaldoMonat, Currency::FromString(QString::fromLatin1(f.monat)));
        EXPECT_EQ(l.AnfangsSaldo, Currency::FromString(QString::fromLatin1(f.anfang)));
        EXPECT_EQ(l.BudgetMonat, Currency::FromString(QString::fromLatin1(f.budget))) << "March is the period's last month";
        EXPECT_EQ(zeile(g, QStringLiteral("2900")) != nullptr, f.nurBudgetGedruckt);
        const TKlassSchluessel& umlauf = *g.Kopf().kinder[0]->kinder[0];
        EXPECT_EQ(umlauf.betraege[kjLaufend].Budget, Currency::FromString(QString::fromLatin1(f.umlaufBudget)));
        EXPECT_EQ(umlauf.betraege[kjVorjahr].Budget, Currency()) << "no budget in the previous year";
    }
    // April onwards: the opening value is what stood at the end of March, the month value April's.
    TKlassGliederungBerechnung g;
    g.Optionen().Datenauswahl(monatUndAnfang);
    g.Berechne(b.kopf, QDate(2024, 4, 1), QDate(2024, 4, 30));
    const TKlassZeile* bankZeile = zeile(g, QStringLiteral("2800"));
    ASSERT_NE(bankZeile, nullptr);
    EXPECT_EQ(bankZeile->jahre[kjLaufend].AnfangsSaldo, Currency::FromString(QStringLiteral("120,50")));
    EXPECT_EQ(bankZeile->jahre[kjLaufend].SaldoMonat, Currency(1000));
    EXPECT_EQ(bankZeile->jahre[kjLaufend].Saldo, Currency::FromString(QStringLiteral("1120,50")));
}

// A split account whose balance is exactly zero belongs to the positive part: its negative part
// shows nothing for that year, not even the budget, the positive part keeps the budget.
TEST_F(KlassischeBilanzBudget, ASplitAccountWithoutBalanceKeepsItsBudgetInThePositivePartOnly)
{
    const int32_t geteilt = konto("2950");
    zuordnen(b.umlauf, geteilt, gsPositiv, 3);
    zuordnen(b.passiva, geteilt, gsNegativ, 3);
    budget(geteilt, 2024, 2, Currency(70));
    TKlassGliederungBerechnung g;
    g.Berechne(b.kopf, QDate(2024, 1, 1), QDate(2024, 3, 31));
    std::map<TGliederschlArt, const TKlassZeile*> teile;
    for (const TKlassSchluessel* k : {g.Kopf().kinder[0]->kinder[0].get(), g.Kopf().kinder[1].get()})
        for (const TKlassZeile& z : k->zeilen)
            if (z.ktonr == QStringLiteral("2950"))
                teile[z.art] = &z;
    ASSERT_EQ(teile.size(), 2u);
    const TKlassBetraege& pos = teile[gsPositiv]->jahre[kjLaufend];
    const TKlassBetraege& neg = teile[gsNegativ]->jahre[kjLaufend];
    EXPECT_EQ(pos.Saldo, Currency());
    EXPECT_EQ(pos.Budget, Currency(70));
    EXPECT_EQ(pos.BudgetJahreswert, Currency(70));
    EXPECT_TRUE(teile[gsPositiv]->hatWerte);
    EXPECT_EQ(neg.Budget, Currency());
    EXPECT_EQ(neg.BudgetJahreswert, Currency());
    EXPECT_FALSE(teile[gsNegativ]->hatWerte);
    EXPECT_EQ(g.Kopf().kinder[0]->betraege[kjLaufend].Budget, Currency(370)) << "the cash's 300 and the split account's 70";
    EXPECT_EQ(g.Kopf().kinder[1]->betraege[kjLaufend].Budget, Currency());
}

// The print form the user chooses in the evaluations window brings its data selection: a form of
// the client without budgets prints the balances alone; the heading shows the period.
TEST_F(KlassischeBilanzBudget, TheEvaluationsWindowPrintsTheColumnsOfTheChosenFormsDataSelection)
{
    // Two forms of the client on the standard layout: one keeps the selection of a new form (all
    // balances and budgets), the other has the budgets switched off in its data selection.
    TFormularKategorie kategorie;
    ASSERT_TRUE(ListenKategorie(22, kategorie));
    TFormular formen[2];
    for (int i = 0; i < 2; ++i) {
        TFormular& form = formen[i];
        form.Init();
        form.fListen_ID = 22;
        form.fCode = 2 + i;
        form.SHerkunft_Nr(fhSpezifisch);
        form.SKategorie_Nr(kategorie);
        form.SVariante(i == 0 ? QStringLiteral("Bilanz mit Budget") : QStringLiteral("Bilanz ohne Budget"));
        form.GetPB()->Insert();
        ASSERT_EQ(form.GetPB()->status(), 0);
        ListenDruck::SpeichereFormularBody(form, ReadFormFile(FindStandardForm(22)->file).body);
    }
    {
        std::unique_ptr<TfmGuvBilanzDatenauswahl> d(TFormBase::CreateForm<TfmGuvBilanzDatenauswahl>());
        d->SetFormular(&formen[1]);
        d->LoadPropcoll();
        for (QCheckBox* c : {d->cbBudgetVJ, d->cbBudgetLJ, d->cbBudgetNJ})
            c->setChecked(false);
        d->SavePropcoll();
    }
    TfmBuchhaltungAuswertung* f = bilanzFenster(b.kopf);
    ASSERT_NE(f, nullptr);
    tippen(f, f->edKoartGlBis, QStringLiteral("31032024"));
    struct Fall {
        const char* name;
        const char* code;
        bool budget;
    } const faelle[] = {{"a form selecting budgets prints them", "2", true}, {"a form without budgets leaves them out", "3", false}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(22), f);
        tippen(f, f->edFormular, QString::fromLatin1(fall.code));
        QTest::keyClick(f->edFormular, Qt::Key_Tab);
        ASSERT_EQ(f->edFormular->text(), QString::fromLatin1(fall.code));
        const QString pdf = tmp.file(QStringLiteral("bilanz%1.pdf").arg(QString::fromLatin1(fall.code)));
        nachPdf(pdf);
        buchenDTaste(f, Qt::Key_F12);
        const QString s = pdfText(pdf);
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("von +01\\.01\\.2024 +bis +31\\.03\\.2024")))) << s.toStdString();
        EXPECT_TRUE(s.contains(QStringLiteral("Budget lfd. Jahr"))) << s.toStdString();
        // The cash: 80 in the current and the next year (carried forward), then its budgets: none
        // in the previous year, 300 in the current one.
        const QRegularExpression kasseMitBudget(QStringLiteral("2700 [^\n]*80[.,]00 +80[.,]00 +0[.,]00 +300[.,]00"));
        EXPECT_EQ(s.contains(kasseMitBudget), fall.budget) << s.toStdString();
        EXPECT_TRUE(s.contains(QRegularExpression(QStringLiteral("2700 [^\n]*80[.,]00")))) << s.toStdString();
        EXPECT_EQ(s.contains(QRegularExpression(QStringLiteral("\n[^\n]*2900 "))), fall.budget) << "the budget-only account" << s.toStdString();
    }
}

// With "enter the previous year" the computation asks for the previous-year period in whole
// months; Escape keeps the period it derived.
TEST_F(KlassischeBilanz, ThePreviousYearPeriodIsAskedForWhenTheOptionSaysSo)
{
    buchen();
    if (HasFatalFailure())
        return;
    monat(kasse, 2023, 6, Currency(200), Currency());
    const int32_t kopf = bilanz(kasse, bank, kapital).kopf;
    const auto datumTippen = [](TfmDatumVonBisEingabeD* f, TDateEdit* feld, const char* ziffern) {
        feld->setFocus();
        QApplication::processEvents();
        buchenDTaste(f, Qt::Key_Home);
        buchenDTippen(f, QString::fromLatin1(ziffern));
    };
    struct Fall {
        const char* name;
        const char *von, *bis; // typed into the dialog; none: Escape
        QDate vjVon, vjBis;
        Currency aktiva;
    } const faelle[] = {
        {"January to May leaves out the June cash", "012023", "052023", QDate(2023, 1, 1), QDate(2023, 5, 31), Currency()},
        {"to June takes it in", "012023", "062023", QDate(2023, 1, 1), QDate(2023, 6, 30), Currency(200)},
        {"Escape keeps the derived period", nullptr, nullptr, QDate(2023, 1, 1), QDate(2023, 12, 31), Currency(200)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [&](TFormBase* form) {
            auto* d = qobject_cast<TfmDatumVonBisEingabeD*>(form);
            ASSERT_NE(d, nullptr);
            fensterAktiv(d);
            EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Vorjahr:"));
            EXPECT_EQ(d->edVon->GetAsDateTime().ToDate(), QDate(2023, 1, 1)) << "the derived period is proposed";
            if (!f.von) {
                buchenDTaste(d, Qt::Key_Escape);
                return;
            }
            datumTippen(d, d->edVon, f.von);
            datumTippen(d, d->edBis, f.bis);
            buchenDTaste(d, Qt::Key_F12);
        });
        TKlassGliederungBerechnung b;
        b.Optionen().vorjahrEingeben = true;
        b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31));
        EXPECT_EQ(ui.services.Pending(), 0) << "the dialog was shown";
        EXPECT_EQ(b.Zeitraeume()[kjVorjahr].von, f.vjVon);
        EXPECT_EQ(b.Zeitraeume()[kjVorjahr].bis, f.vjBis);
        EXPECT_EQ(b.Kopf().kinder[0]->summe[kjVorjahr], f.aktiva);
    }
}

// The balance sheet's page prints without opening balances when the user checks "Keine EB": the
// cash carried into 2025 drops out of the current year while the previous year keeps its movement.
// "Vorjahresdatum eingeben" asks for the previous-year period before the print.
TEST_F(KlassischeBilanzFenster, TheBalanceSheetPagesOpeningBalanceAndPreviousYearOptionsReachThePrint)
{
    qktest::TempFolder tmp;
    TfmBuchhaltungAuswertung* f = gebuchtesBilanzFenster();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbOhneEB->text(), QStringLiteral("Keine EB"));
    EXPECT_EQ(f->cbVorjahrEingeben->text(), QStringLiteral("Vorjahresdatum eingeben"));
    ASSERT_TRUE(f->cbOhneEB->isVisible());
    EXPECT_FALSE(f->cbOhneEB->isChecked());
    EXPECT_FALSE(f->cbVorjahrEingeben->isChecked());
    ASSERT_NO_FATAL_FAILURE(jahrWaehlen(f, j2025));
    struct Fall {
        const char* name;
        bool ohneEB, vorjahrEingeben;
        const char* laufend; // the cash's current year after its previous year's 80.00
    } const faelle[] = {
        {"with opening balances the 80 carries into 2025", false, false, "80[.,]00"},
        {"without them the current year holds none", true, false, "0[.,]00"},
        {"the previous year's period is asked for and Escape keeps it", false, true, "80[.,]00"},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(22), f);
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbOhneEB, fall.ohneEB));
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbVorjahrEingeben, fall.vorjahrEingeben));
        if (fall.vorjahrEingeben)
            ui.services.ExpectModal(QStringLiteral("fmDatumVonBisEingabeD"), [&](TFormBase* form) {
                auto* d = qobject_cast<TfmDatumVonBisEingabeD*>(form);
                ASSERT_NE(d, nullptr);
                fensterAktiv(d);
                EXPECT_EQ(d->lbInfo->text(), QStringLiteral("Vorjahr:"));
                buchenDTaste(d, Qt::Key_Escape);
            });
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("bilanz%1%2.pdf").arg(int(fall.ohneEB)).arg(int(fall.vorjahrEingeben))));
        EXPECT_EQ(ui.services.Pending(), 0) << "the previous-year dialog";
        const QRegularExpression kasse(QStringLiteral("2700 [^0-9\n]*80[.,]00 +%1( |\n)").arg(QString::fromLatin1(fall.laufend)));
        EXPECT_TRUE(s.contains(kasse)) << s.toStdString();
    }
    // The P&L has no opening balances: its page hides the option and leaves it off.
    waehlen({"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."});
    TfmBuchhaltungAuswertung* guv = fenster(21);
    ASSERT_NE(guv, nullptr);
    EXPECT_FALSE(guv->cbOhneEB->isVisible());
    EXPECT_FALSE(guv->cbOhneEB->isChecked());
    EXPECT_TRUE(guv->cbVorjahrEingeben->isVisible());
}

// The balance sheet's page sets the hierarchy level and the detail, heading and sum-text options
// of the print: the defaults print no headings and every level; each option changes its rows.
TEST_F(KlassischeBilanzFenster, TheBalanceSheetPagesLevelDetailHeadingAndSumTextOptionsReachThePrint)
{
    qktest::TempFolder tmp;
    TfmBuchhaltungAuswertung* f = gebuchtesBilanzFenster();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cbOhneDetails->text(), QStringLiteral("\"&Keine\" Details"));
    EXPECT_EQ(f->cbOhneUeberschriften->text(), QStringLiteral("Keine Überschriften"));
    EXPECT_TRUE(f->cbOhneUeberschriften->isChecked()) << "headings are left out by default";
    for (QCheckBox* cb : {f->cbOhneDetails, f->cbOhneSummentexte, f->cbAlleDetails})
        EXPECT_FALSE(cb->isChecked()) << cb->objectName().toStdString();
    EXPECT_FALSE(f->cbOhneSummen->isVisible()) << "the print does not use it";
    EXPECT_EQ(f->lbHierarchie->text(), QStringLiteral("10"));
    ASSERT_NO_FATAL_FAILURE(jahrWaehlen(f, j2024));
    // The page keeps its settings per user: an earlier print's previous-year question stays off.
    ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbVorjahrEingeben, false));
    ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbOhneEB, false));
    // The amounts of the print in the program's number format.
    const auto zeile = [](const char* re) { return QRegularExpression(qktest::ZahlenIn(re), QRegularExpression::MultilineOption); };
    struct Fall {
        const char* name;
        bool ersteStufe, ohneDetails, ohneSummentexte, ohneUeberschriften, alleDetails;
        std::vector<const char*> mit, ohne; // rows printed and rows left out
    } const faelle[] = {
        {"defaults: sums with their texts, no heading rows", false, false, false, true, false,
         {"^   2700 Konto 2700 +0.00 +80.00", "^  Umlaufvermögen +0.00 +1,200.50"}, {"^ Aktiva$"}},
        {"headings: a row of its own above each key", false, false, false, false, false, {"^ Aktiva$", "^  Umlaufvermögen$"}, {}},
        {"no sum texts: the sums without their names", false, false, true, true, false, {"^ +0.00 +1,200.50"}, {"Umlaufvermögen"}},
        {"no details: the keys' sums without their accounts", false, true, false, true, false, {"^  Umlaufvermögen +0.00 +1,200.50"},
         {"2700 Konto 2700", "9000 Konto 9000"}},
        {"level 1: the first level's keys only", true, false, false, true, false, {"^ Aktiva +0.00 +1,200.50"},
         {"Umlaufvermögen", "2700 Konto 2700"}},
        {"every detail: all levels and accounts without values", true, false, false, true, true,
         {"^  Umlaufvermögen +0.00 +1,200.50", "^   2700 Konto 2700", "^ 3300 Konto 3300 +0.00 +0.00"}, {}},
    };
    int nr = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(22), f);
        // The slider by keys: Home is level 0, one step right level 1; End is the default.
        f->trHierarchiestufe->setFocus();
        QTest::keyClick(f->trHierarchiestufe, fall.ersteStufe ? Qt::Key_Home : Qt::Key_End);
        if (fall.ersteStufe)
            QTest::keyClick(f->trHierarchiestufe, Qt::Key_Right);
        EXPECT_EQ(f->lbHierarchie->text(), fall.ersteStufe ? QStringLiteral("1") : QStringLiteral("10"));
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbOhneDetails, fall.ohneDetails));
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbOhneSummentexte, fall.ohneSummentexte));
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbOhneUeberschriften, fall.ohneUeberschriften));
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbAlleDetails, fall.alleDetails));
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("optionen%1.pdf").arg(++nr)));
        for (const char* re : fall.mit)
            EXPECT_TRUE(s.contains(zeile(re))) << re << "\n" << s.toStdString();
        for (const char* re : fall.ohne)
            EXPECT_FALSE(s.contains(zeile(re))) << re << "\n" << s.toStdString();
    }
}

// "Gliederung ohne Werte" prints the balance sheet's and the P&L's structure from the main menu:
// the page hides the year, the period and the options that pick rows, and the print shows every
// heading, key and account, the empty key included, on the list's own form.
TEST_F(KlassischeBilanzFenster, TheStructuresWithoutValuesPrintEveryKeyAndAccountFromTheMenu)
{
    qktest::TempFolder tmp;
    buchen();
    ASSERT_FALSE(HasFatalFailure());
    const Bilanz bil = bilanz(kasse, bank, kapital);
    schluessel(bil.aktiva, "Anlagevermögen", 0);
    const int32_t guv = schluessel(0, "Erfolgsrechnung", 0, gkGuV);
    const int32_t erloese = schluessel(guv, "Umsatzerlöse", 1, gkGuV);
    zuordnen(erloese, erloes, gsNormal, 1);
    struct Fall {
        const char* name;
        std::initializer_list<const char*> menue;
        int16_t liste;
        int32_t kopf;
        const char* kopfName;
        std::vector<const char*> zeilen; // printed in this order
    } const faelle[] = {
        {"balance sheet", {"&Auswertungen", "&G.u.V./Bilanz", "Gliederung &ohne Werte", "&Bilanz..."}, 24, bil.kopf, "Bilanz",
         {"Bilanz - Stammdaten", "Aktiva", "Anlagevermögen", "Umlaufvermögen", "2700 Konto 2700", "Passiva", "9000 Konto 9000"}},
        {"P&L", {"&Auswertungen", "&G.u.V./Bilanz", "Gliederung &ohne Werte", "&G.u.V...."}, 23, guv, "Erfolgsrechnung",
         {"GuV - Stammdaten", "Umsatzerlöse", "4000 Konto 4000"}},
    };
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        TfmBuchhaltungAuswertung* f = kopfFenster(fall.kopf, fall.menue, fall.liste, fall.kopfName);
        ASSERT_NE(f, nullptr);
        for (QWidget* w : std::initializer_list<QWidget*> {f->edGUVBj, f->edKoartGlVon, f->edKoartGlBis, f->trHierarchiestufe, f->lbHierarchie,
                                                           f->cbOhneDetails, f->cbOhneSummentexte, f->cbOhneUeberschriften, f->cbAlleDetails,
                                                           f->cbOhneEB})
            EXPECT_FALSE(w->isVisible()) << w->objectName().toStdString();
        EXPECT_FALSE(f->cbOhneUeberschriften->isChecked()) << "the structure prints its headings";
        EXPECT_FALSE(f->cbOhneDetails->isChecked());
        EXPECT_TRUE(f->cbVorjahrEingeben->isVisible());
        EXPECT_TRUE(f->cbEuroUmrechnung->isVisible());
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("stamm%1.pdf").arg(fall.liste)));
        qsizetype bei = 0;
        for (const char* z : fall.zeilen) {
            const qsizetype i = s.indexOf(QString::fromUtf8(z), bei);
            EXPECT_GE(i, 0) << z << "\n" << s.toStdString();
            bei = std::max(bei, i);
        }
        // The structure form shows no amounts: the cash's 80.00 of the year is not there.
        EXPECT_FALSE(s.contains(QRegularExpression(QStringLiteral("80[.,]00")))) << s.toStdString();
    }
}

// A client that plans in cost accounting (tourism-association budgets copied from cost
// accounting) prints its P&L with the cost type's budget on the account of the same number; the
// copy starts with the configured first year and needs both settings.
TEST_F(KlassischeBilanzFenster, TheProfitAndLossPrintCopiesTheCostAccountingBudgetsFirstWhenTheClientSaysSo)
{
    qktest::TempFolder tmp;
    buchen();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(MandantDivEinstellung, nullptr);
    const int32_t guv = schluessel(0, "Erfolgsrechnung", 0, gkGuV);
    zuordnen(schluessel(guv, "Umsatzerlöse", 1, gkGuV), erloes, gsNormal, 1);
    const int32_t koart = qktest::MandantTestDb::Insert<TBaseKostenart>([](TBaseKostenart& k) { k.SCode(QStringLiteral("4000")); })->fID;
    qktest::MandantTestDb::Insert<TBaseKoreSaldoMonat>([&](TBaseKoreSaldoMonat& r) {
        r.fKoart_ID = koart;
        r.fJahr = 2024;
        r.fMonat = 3;
        r.fBudget_1 = r.fBudget_2 = Currency(300);
    });
    const auto zurueck = qScopeGuard([] {
        MandantDivEinstellung->STVB(false);
        MandantDivEinstellung->STVB_BudgetAusKoreKopieren(false);
        MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(0);
    });
    TfmBuchhaltungAuswertung* f = kopfFenster(guv, {"&Auswertungen", "&G.u.V./Bilanz", "&G.u.V./Budget..."}, 21, "Erfolgsrechnung");
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(jahrWaehlen(f, j2024));
    // The March budget of the revenue account as the month balances hold it.
    const auto maerzBudget = [&] {
        TBaseSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Konto(erloes, 2024, 3, 0);
        m.GetPB()->Get(5);
        return m.GetPB()->status() == 0 ? Currency(m.fBudget_1) : Currency();
    };
    struct Fall {
        const char* name;
        bool tvb, kopieren;
        int32_t ab; // the first year of the copy
        bool budget;
    } const faelle[] = {
        {"the association setting alone copies nothing", true, false, j2024, false},
        {"the copy alone without the association setting copies nothing", false, true, j2024, false},
        {"a first year after the printed one leaves it alone", true, true, j2025, false},
        {"both settings from the printed year on copy its budget", true, true, j2024, true},
    };
    int nr = 0;
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        MandantDivEinstellung->STVB(fall.tvb);
        MandantDivEinstellung->STVB_BudgetAusKoreKopieren(fall.kopieren);
        MandantDivEinstellung->STVB_BudgetAusKoreKopierenBJ_ID(fall.ab);
        ASSERT_EQ(fenster(21), f);
        const QString s = druckeNachPdf(f, tmp.file(QStringLiteral("guv%1.pdf").arg(++nr)));
        EXPECT_EQ(maerzBudget(), fall.budget ? Currency(300) : Currency());
        const QRegularExpression mitBudget(QStringLiteral("4000 Konto 4000[^\n]*300[.,]00"));
        EXPECT_TRUE(s.contains(QStringLiteral("4000 Konto 4000"))) << s.toStdString();
        EXPECT_EQ(s.contains(mitBudget), fall.budget) << s.toStdString();
    }
}

// A schilling book that changed over to the euro with 2025: the cash's March balances of 2024 and
// 2025 and its March budget of 2024 carry the euro parts their bookings rounded one by one.
class KlassischeBilanzEuro : public KlassischeBilanzFenster {
protected:
    KlassischeBilanzEuro() { schillingBuch = true; }
    void SetUp() override
    {
        KlassischeBilanz::SetUp();
        if (HasFatalFailure())
            return;
        ASSERT_NE(MandantDivEinstellung, nullptr);
        schilling(kasse, 2024, 3, "1376,03", "99,99", "137,60", "10,01");
        schilling(kasse, 2025, 3, "688,02", "50,01", "0", "0");
        b = bilanz(kasse, bank, kapital);
    }
    // A March debit and budget in schilling with the euro parts given.
    void schilling(int32_t kontoID, int j, int mo, const char* sollAts, const char* sollEuro, const char* budgetAts, const char* budgetEuro)
    {
        TSaldoMonat m;
        monatFuellen(m, kontoID, j, mo, C(sollAts), Currency());
        m.fWaehrung_1_ID = ats;
        m.fSoll_Umsatz_Euro = C(sollEuro);
        m.fBudget_1 = C(budgetAts);
        m.fBudget_2 = C(budgetEuro);
        gebucht([&] { m.GetPB()->Insert(); });
    }
    void umstellung(bool an)
    {
        gebucht([&] {
            MandantDivEinstellung->SEuroUmstellung(an);
            MandantDivEinstellung->SEuroUmstBuchungsjahr_ID(an ? j2025 : 0);
            MandantDivEinstellung->GetPB()->Update();
        });
    }
    Bilanz b;
    qktest::TempFolder tmp;
};

TEST_F(KlassischeBilanzEuro, YearsBeforeTheChangeoverTakeTheirEuroAmountsFromTheBookValue)
{
    struct Fall {
        const char* name;
        bool umstellung, inEuro, umrechnen;
        // The cash's balance and budget of March 2024 (the previous year), its March 2025 movement.
        const char *vorjahr, *budgetVorjahr, *maerz;
    } const faelle[] = {
        {"the book currency stays as booked", true, false, true, "1376,03", "137,60", "688,02"},
        {"in euro the bookings' own euro parts", true, true, false, "99,99", "10,01", "50,01"},
        {"converted: the year before the changeover from its schillings", true, true, true, "100", "10", "50,01"},
        {"a client without the changeover converts nothing", false, true, true, "99,99", "10,01", "50,01"},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        umstellung(f.umstellung);
        TKlassGliederungBerechnung g;
        g.Optionen().inEuro = f.inEuro;
        g.Optionen().euroUmrechnung = f.umrechnen;
        g.Berechne(b.kopf, QDate(2025, 1, 1), QDate(2025, 3, 31));
        const TKlassSchluessel& umlauf = *g.Kopf().kinder[0]->kinder[0];
        ASSERT_FALSE(umlauf.zeilen.empty());
        const TKlassZeile& k = umlauf.zeilen[0];
        ASSERT_EQ(k.ktonr, QStringLiteral("2700"));
        const TKlassBetraege& vj = k.jahre[kjVorjahr];
        EXPECT_EQ(vj.Saldo, C(f.vorjahr));
        EXPECT_EQ(vj.SaldoMonat, C(f.vorjahr)) << "March is the period's last month";
        EXPECT_EQ(vj.Budget, C(f.budgetVorjahr));
        EXPECT_EQ(vj.BudgetJahreswert, C(f.budgetVorjahr));
        EXPECT_EQ(vj.BudgetMonat, C(f.budgetVorjahr));
        // The changeover year: its opening balance carried forward and its March movement with
        // the euro part it was booked with.
        const TKlassBetraege& lj = k.jahre[kjLaufend];
        EXPECT_EQ(lj.SaldoMonat, C(f.maerz)) << "the changeover year keeps its own euro parts";
        EXPECT_EQ(lj.Saldo, lj.EBSaldo + C(f.maerz));
        EXPECT_EQ(umlauf.summe[kjVorjahr], C(f.vorjahr));
        EXPECT_EQ(umlauf.summe[kjLaufend], lj.Saldo);
    }
}

// The opening values of a year before the changeover are converted like its balances: the cash's
// February 2024 debit opens March 2024, the previous year of a March 2025 balance sheet.
TEST_F(KlassischeBilanzEuro, TheOpeningValuesOfAYearBeforeTheChangeoverAreConvertedLikeItsBalances)
{
    schilling(kasse, 2024, 2, "1376,03", "99,99", "0", "0");
    umstellung(true);
    for (const auto& [umrechnen, anfang] : {std::pair {false, "99,99"}, std::pair {true, "100"}}) {
        SCOPED_TRACE(umrechnen ? "converted" : "as booked");
        TKlassGliederungBerechnung g;
        g.Optionen().inEuro = true;
        g.Optionen().euroUmrechnung = umrechnen;
        g.Berechne(b.kopf, QDate(2025, 3, 1), QDate(2025, 3, 31), true);
        const TKlassSchluessel& umlauf = *g.Kopf().kinder[0]->kinder[0];
        ASSERT_FALSE(umlauf.zeilen.empty());
        const TKlassBetraege& vj = umlauf.zeilen[0].jahre[kjVorjahr];
        EXPECT_EQ(vj.AnfangsSaldo, C(anfang));
        EXPECT_EQ(vj.Saldo, umrechnen ? C("200") : C("199,98")) << "February and March 2024";
    }
}

// The evaluations window prints the balance sheet in euro, its sums converted when the user says so.
TEST_F(KlassischeBilanzEuro, TheEvaluationsWindowPrintsTheConvertedSumsInEuro)
{
    umstellung(true);
    TfmBuchhaltungAuswertung* f = bilanzFenster(b.kopf);
    ASSERT_NE(f, nullptr);
    ASSERT_NO_FATAL_FAILURE(jahrWaehlen(f, j2025));
    tippen(f, f->edKoartGlVon, QStringLiteral("01012025"));
    tippen(f, f->edKoartGlBis, QStringLiteral("31032025"));
    ASSERT_TRUE(f->rbEuro->isVisible()) << "the schilling book offers the euro";
    f->rbEuro->setFocus();
    QTest::keyClick(f->rbEuro, Qt::Key_Space);
    ASSERT_TRUE(f->rbEuro->isChecked());
    EXPECT_EQ(f->cbEuroUmrechnung->text(), QStringLiteral("Summen auf Euro umrechnen"));
    struct Fall {
        const char* name;
        bool umrechnen;
        const char* vorjahr;
    } const faelle[] = {{"the bookings' own euro parts", false, "99[.,]99"}, {"summed up in schilling and converted", true, "100[.,]00"}};
    for (const Fall& fall : faelle) {
        SCOPED_TRACE(fall.name);
        ASSERT_EQ(fenster(22), f);
        ASSERT_NO_FATAL_FAILURE(ankreuzen(f->cbEuroUmrechnung, fall.umrechnen));
        const QString pdf = tmp.file(QStringLiteral("bilanz%1.pdf").arg(int(fall.umrechnen)));
        const QString s = druckeNachPdf(f, pdf);
        // The first amount of the cash's line is the previous year's.
        const QRegularExpression kasse(QStringLiteral("2700 [^0-9\n]*%1 ").arg(QString::fromLatin1(fall.vorjahr)));
        EXPECT_TRUE(s.contains(kasse)) << s.toStdString();
    }
}

} // namespace
