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
    const TKlassBetraege m = TKlassGliederungBerechnung::Jahr(erloes, true, gkGuV, z, true);
    EXPECT_EQ(m.Saldo, Currency::FromString(QStringLiteral("200,50")));
    EXPECT_EQ(m.AnfangsSaldo, Currency());
    const TKlassZeitraum april {QDate(2024, 4, 1), QDate(2024, 4, 30), QDate(2024, 12, 31), true};
    const TKlassBetraege a = TKlassGliederungBerechnung::Jahr(erloes, true, gkGuV, april, true);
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
}

// Records what the computation shows and aborts, as the user would, at the first key's line.
class AbbrechendeAnzeige : public TWaitIndicator {
public:
    void Stop() override { ++stops; }
    void Info(int64_t, const QString& text) override { texte << text; }
    void InfoLazy(const QString& text, int64_t) override
    {
        texte << text;
        if (abbrechen)
            throw EAbort(QString());
    }
    QStringList texte;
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
    EXPECT_FALSE(b.Reihen().empty());

    anzeige.abbrechen = true;
    const int stops = anzeige.stops;
    EXPECT_THROW(b.Berechne(kopf, QDate(2024, 1, 1), QDate(2024, 12, 31)), EAbort);
    EXPECT_GT(anzeige.stops, stops) << "the indication stops with the abort";
}

} // namespace
