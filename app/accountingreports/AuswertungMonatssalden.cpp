/*
 * Exports the monthly turnovers of the expense-type G/L accounts as tab-separated text, each line
 * carrying the account's place in a chosen structure. For each month the export sums the
 * currencies, looks up the fiscal year with saldenJahr, lets the sign of that year's balance help
 * saldenZuordnung find the structure key, and has saldenEbenen turn the key into a chain of
 * levels. The assignment can therefore differ between two years of the same account.
 */
#include "app/accountingreports/AuswertungMonatssalden.h"

#include "app/services/TextWriter.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/services/VeltaraUtilsProg.h"

#include "base/records/SSMkAccRecord.h"
#include "base/values/SysFormat.h"
#include "platform/WaitIndicator.h"

#include <limits>
#include <vector>

namespace Auswertung {

namespace {

// The heading line names exactly this many level pairs, S1 to S4, so a change here needs the same
// change there.
constexpr int kEbenen = 4;

// Amounts are written as formatted text with two decimals and not as raw numbers.
QString saldenBetrag(Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); }

// The structure keys from the level below the root down to the key the account is assigned to.
std::vector<std::pair<QString, int32_t>> saldenEbenen(int32_t kopfID, int32_t schluesselID)
{
    // The walk goes upwards from the assigned key, and each key is put in front, so the result
    // reads from the top down. With root 10, key 20 below it and key 30 below that, starting at 30
    // gives the chain 20, 30; the root itself is left out.
    std::vector<std::pair<QString, int32_t>> kette;
    TBaseGliederschluessel k;
    k.GetPB()->SetStatusFilter({4, 9});
    // A broken chain must not loop for ever.
    for (int schritte = 0; schluesselID != 0 && schluesselID != kopfID && schritte < 1000; ++schritte) {
        k.SetKeyID(schluesselID);
        k.GetPB()->Curr();
        // An unreadable key or one without a predecessor ends the walk without being added; the
        // levels found so far are kept.
        if (k.GetPB()->status() != 0 || k.fVorgaenger == 0)
            break;
        kette.emplace(kette.begin(), k.LSummenBezeichnung().trimmed(), int32_t(k.fSortierung));
        schluesselID = k.fVorgaenger;
    }
    return kette;
}

// The key the account is assigned to in the structure: its plain assignment, else the side
// assignment that the sign of the year-end balance picks.
int32_t saldenZuordnung(int32_t kopfID, int32_t sachkontoID, Currency jahresSaldo)
{
    TBaseSachkontoGliederung g;
    g.GetPB()->SetStatusFilter({4, 9});
    // The plain assignment is tried first and wins over a side assignment. A balance of exactly
    // zero counts as negative here.
    for (TGliederschlArt art : {gsNormal, jahresSaldo > Currency() ? gsPositiv : gsNegativ}) {
        g.SetKeyGliederschlroot(kopfID, sachkontoID, art);
        g.GetPB()->Get(9);
        // The read may land on a neighbouring record, so root, account and kind are compared again
        // before the key is accepted.
        if (g.GetPB()->status() == 0 && g.fGliederschl_Root == kopfID && g.fSachkonto_ID == sachkontoID && g.LGliederschl_Art_Nr() == art)
            return g.fGliederschl_ID;
    }
    return 0;
}

struct TSaldenJahr {
    Currency eb, saldo;
    int ersterMonat = 0; // yyyymm of the fiscal year's first month
};

// Opening balance and year-end balance of the account's fiscal year that holds the month, in the
// domestic currency over all its currencies.
TSaldenJahr saldenJahr(int32_t kontoID, int jahr_, int monat)
{
    TSaldenJahr j;
    // Without a fiscal year for the month all values stay zero. The first month 0 then matches no
    // real month, so the export prints no opening balance.
    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(TDateTime::FromDate(QDate(jahr_, monat, 1)));
    if (!bj)
        return j;
    const QDate von = bj->LVon_Datum().ToDate();
    j.ersterMonat = von.year() * 100 + von.month();
    TSaldoJahr s;
    s.GetPB()->SetStatusFilter({4, 9});
    // The smallest possible currency number starts the read at the first currency of the account
    // and year.
    s.SetKeyNach_Konto(kontoID, bj->fID, std::numeric_limits<int32_t>::min());
    for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fKonto_ID == kontoID && s.fBuchungsjahr_ID == bj->fID; s.GetPB()->Next()) {
        j.eb += s.LEB_Inland();
        // The balance is opening plus debit minus credit: 100 opening, 50 debit and 30 credit give
        // 120.
        j.saldo += s.LEB_Inland() + s.LSoll_Umsatz_Inland() - s.LHaben_Umsatz_Inland();
    }
    return j;
}

} // namespace

QString MonatssaldenDatei() { return ProgExportOrdner + QStringLiteral("salden.txt"); }

int MonatssaldenExportieren(int32_t kopfID, const QString& datei)
{
    TWaitScope warten;
    WaitIndicator().Init(0, 0, QStringLiteral("Salden exportieren..."));
    TTextWriter w(datei, true);
    w.WriteLine(QStringLiteral("Ktonr\tJahr\tMonat\tEB\tSoll\tHaben\tBudget\tKontoKlasse\tS1Txt\tS1\tS2Txt\tS2\tS3Txt\tS3\tS4Txt\tS4"));
    int zeilen = 0;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, QString());
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
        TBaseSachkonto s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(k.fSachkonto_ID);
        s.GetPB()->Curr();
        if (s.GetPB()->status() != 0 || s.LArt_Nr() != saAufwand)
            continue;
        const int32_t kontoID = k.fID;
        const QString ktonr = s.LKtonr().trimmed();
        // The month balances of the account, those of one month in several currencies as one.
        TSaldoMonat m;
        m.GetPB()->SetStatusFilter({4, 9});
        m.SetKeyNach_Konto(kontoID, std::numeric_limits<int16_t>::min(), std::numeric_limits<int16_t>::min(),
                           std::numeric_limits<int32_t>::min());
        m.GetPB()->Get(9);
        while (m.GetPB()->status() == 0 && m.fKonto_ID == kontoID) {
            const int j = m.fJahr, mo = m.fMonat;
            Currency soll, haben, budget;
            // This loop moves the record on, the outer one does not. It takes at least one record,
            // because the month was just read from the current one, and leaves the next month's
            // first record for the next round.
            for (; m.GetPB()->status() == 0 && m.fKonto_ID == kontoID && m.fJahr == j && m.fMonat == mo; m.GetPB()->Next()) {
                soll += m.LSoll_Umsatz_Inland();
                haben += m.LHaben_Umsatz_Inland();
                budget += m.LBudget();
            }
            const TSaldenJahr bj = saldenJahr(kontoID, j, mo);
            // The opening balance appears only on the line of the fiscal year's first month, so
            // that adding up the column does not count it repeatedly. For a year starting in July
            // 2023 the comparison value is 202307.
            QStringList teile {ktonr,
                               QString::number(j),
                               QString::number(mo),
                               saldenBetrag(bj.ersterMonat == j * 100 + mo ? bj.eb : Currency()),
                               saldenBetrag(soll),
                               saldenBetrag(haben),
                               saldenBetrag(budget),
                               ktonr.left(1)};
            const auto kette = saldenEbenen(kopfID, saldenZuordnung(kopfID, s.fID, bj.saldo));
            // Each line gets the same number of columns: missing levels are filled with "Dummy"
            // and 1, and levels beyond the fourth are dropped.
            for (int i = 0; i < kEbenen; ++i) {
                const bool da = i < int(kette.size());
                teile << (da ? kette[size_t(i)].first : QStringLiteral("Dummy")) << QString::number(da ? kette[size_t(i)].second : 1);
            }
            w.WriteLine(teile.join(QLatin1Char('\t')));
            WaitIndicator().Info(++zeilen, QString());
        }
    }
    w.Flush();
    return zeilen;
}

} // namespace Auswertung
