/*
 * Sums G/L postings into rows, one for each pair of cost centre code and account number, and
 * writes them as tab-separated text. Start drives it: it collects the journal headers of the
 * range, hands each G/L posting to addBewegung, lets readEB add opening balances, then sorts and
 * writes. Both contributors get their row through findOrCreate, which keeps FZeilen (the owner)
 * and FHashList (raw pointers for lookup) in step. The two containers therefore have to be cleared
 * together, and sorting has to wait until readEB has added its rows.
 */
#include "app/extendedreports/ErwSaldenExport.h"

#include "app/balances/BilanzHilfen.h"
#include "app/extendedreports/BewegungBetrag.h"
#include "app/services/TextWriter.h"
#include "base/forms/WaitProxy.h"
#include "base/values/SysFormat.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"

#include <algorithm>

namespace {

// The account's name is held by the G/L account record its fSachkonto_ID points to; if that record
// cannot be read, the name stays empty and the row is still exported.
QString kontoText(const TBaseKonto& k)
{
    TBaseSachkonto s;
    s.GetPB()->SetStatusFilter({4, 9});
    s.SetKeyID(k.fSachkonto_ID);
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0 ? s.LBezeichnung() : QString();
}

} // namespace

TErwSaldenZeile& TErwSaldenExport::findOrCreate(int32_t kstID, const QString& kstCode, int32_t kontoID)
{
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKonto_ID(kontoID);
    k.GetPB()->Curr();
    const QString ktonr = k.LKtonr();
    // The key uses the code and the number, not the ids. Without a cost centre it starts with the
    // comma, such as ",4000", so leftovers, opening balances and shares with a blank code meet on
    // one row.
    const QString key = kstCode + u',' + ktonr;
    if (TErwSaldenZeile* z = FHashList.value(key))
        return *z;
    auto z = std::make_unique<TErwSaldenZeile>();
    z->Konto_Ktonr = ktonr;
    z->Konto_Bez = kontoText(k);
    z->Kst_Code = kstCode;
    if (!kstCode.isEmpty()) {
        TBaseKostenstelle s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyID(kstID);
        s.GetPB()->Curr();
        if (s.GetPB()->status() == 0)
            z->Kst_Bez = s.LBezeichnung();
    }
    // The hash points at the heap object, not at a slot of the vector, so neither growth of
    // FZeilen nor the later sort, which only moves the unique_ptrs, invalidates it or the returned
    // reference.
    FHashList.insert(key, z.get());
    FZeilen.push_back(std::move(z));
    return *FZeilen.back();
}

// Splits one posting over its cost centres. Example: a posting of -100 with shares 60 and 30 adds
// -60 and -30 to the two cost centre rows and -10 to the row without cost centre, so the rows
// together still give -100.
void TErwSaldenExport::addBewegung(int32_t bewegungID)
{
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyID(bewegungID);
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0)
        return;
    const int m = b.LBelegdatum().ToDate().month();
    const Currency a = GebuchterBetrag(b);
    Currency verteilt;
    bool mitKore = false;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(b.fID, 0);
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.fKontoBew_ID == b.fID; k.GetPB()->Next()) {
        mitKore = true;
        // With UseKoreMonat, a voucher of 31.01. whose share is dated 05.02. puts the share into
        // February, while an undistributed rest stays in January. A share without a valid date
        // falls back to the voucher's month.
        const int monat = UseKoreMonat && k.LDatum().ToDate().isValid() ? k.LDatum().ToDate().month() : m;
        // The cost share carries the side of the posting it distributes.
        Currency betrag = Currency(k.fBetrag);
        if (betrag < Currency())
            betrag = -betrag;
        if (a < Currency())
            betrag = -betrag;
        findOrCreate(k.fKostenstelle_ID, k.LKst_Code().trimmed(), b.fKonto_ID).Monat[size_t(monat - 1)] += betrag;
        verteilt += betrag;
    }
    // What is not distributed to cost centres stays on the row without cost centre.
    if (!mitKore || a != verteilt)
        findOrCreate(0, QString(), b.fKonto_ID).Monat[size_t(m - 1)] += a - verteilt;
}

void TErwSaldenExport::readEB()
{
    // Opening balances are only read when the range begins on the first day of a fiscal year. For
    // a year from 01.01.2024, a start of 01.03.2024 leaves the EB column at zero.
    std::unique_ptr<TBuchungsjahr> bj = TBuchungsjahr::CreateByDate(Bilanzlisten::Tdt(VonDatum));
    if (!bj || bj->LVon_Datum().ToDate() != VonDatum)
        return;
    const TWaehrungDaten* w = Bilanzlisten::HeimWaehrung();
    TKonto k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoart(kaSachkonto, QString());
    // The key is ordered by account kind, so the first account of another kind ends the loop.
    for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaSachkonto; k.GetPB()->Next()) {
        TbetragRec eb, soll, haben, budget, budgetJahr;
        k.Saldo_Am(Bilanzlisten::Tdt(VonDatum), 0, w, eb, soll, haben, budget, budgetJahr, false, false);
        const Currency e = eb.CurrencyFromWEH(w);
        // The opening balance once per account, on its row without cost centre.
        if (e != Currency())
            findOrCreate(0, QString(), k.fID).EB = e;
    }
}

void TErwSaldenExport::Start()
{
    // The checks come before the old rows are cleared, so a refused range leaves an earlier result
    // untouched.
    if (!VonDatum.isValid() || !BisDatum.isValid() || BisDatum < VonDatum)
        throw Exception(QStringLiteral("Ungültiger Zeitraum!"));
    // From 01.01.2024, an end of 31.12.2024 passes and 01.01.2025 is refused.
    if (VonDatum.addYears(1) <= BisDatum)
        throw Exception(QStringLiteral("Der Zeitraum darf höchstens 12 Monate umfassen, sonst fallen zwei Jahre in eine Monatsspalte."));
    FZeilen.clear();
    FHashList.clear();
    WaitInfoLazy(0, QStringLiteral("Salden einlesen..."));
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        // Reading begins at VonDatum and follows the key by date, so the loop can stop at the
        // first header of another journal kind or after BisDatum.
        h.SetKeyJournalartBelegdatum(jaFibu, Bilanzlisten::Tdt(VonDatum));
        for (h.GetPB()->Get(9); h.GetPB()->status() == 0 && h.LJournalart_Nr() == jaFibu && h.LBelegdatum().ToDate() <= BisDatum;
             h.GetPB()->Next())
            koepfe.push_back(h.fID);
    }
    int n = 0;
    for (int32_t kopf : koepfe) {
        if (++n % 100 == 0)
            WaitInfoLazy(n, QStringLiteral("Salden einlesen..."));
        std::vector<int32_t> bewegungen;
        TBaseKontoBewegung b;
        b.GetPB()->SetStatusFilter({4, 9});
        b.SetKeyRJournal_Header(kopf);
        // Postings to other kinds of account are left out here, so addBewegung only sees G/L
        // postings.
        for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouHead_ID == kopf; b.GetPB()->Next())
            if (b.LKontoart_Nr() == kaSachkonto)
                bewegungen.push_back(b.fID);
        for (int32_t id : bewegungen)
            addBewegung(id);
    }
    WaitInfoLazy(0, QStringLiteral("EB einlesen..."));
    // Runs after the turnovers: an account that had none in the range still gets a row if its
    // opening balance is not zero.
    readEB();
    WaitInfoLazy(0, QStringLiteral("Salden sortieren..."));
    // Numbers are compared as text, so "1000" comes before "200". An empty code sorts first, which
    // puts the row without cost centre at the head of its account.
    std::stable_sort(FZeilen.begin(), FZeilen.end(), [](const auto& a, const auto& b) {
        const int c = QString::compare(a->Konto_Ktonr, b->Konto_Ktonr, Qt::CaseSensitive);
        return c != 0 ? c < 0 : QString::compare(a->Kst_Code, b->Kst_Code, Qt::CaseSensitive) < 0;
    });
    WaitInfoLazy(0, QStringLiteral("Salden schreiben..."));
    TTextWriter w(DateiName, true);
    w.WriteLine(QStringLiteral("Kostenstelle\tKst-Bezeichnung\tKonto\tBezeichnung\tEB\tJänner\tFebruar\tMärz\tApril\tMai\tJuni\tJuli\t"
                               "August\tSeptember\tOktober\tNovember\tDezember"));
    const auto betrag = [](Currency c) { return FormatCurr(QStringLiteral("#,##0.00"), c); };
    for (const auto& z : FZeilen) {
        // The order of the fields has to match the heading line above: cost centre, account,
        // opening balance, then the twelve months from January, whatever month the range starts
        // in.
        QStringList f {z->Kst_Code, z->Kst_Bez, z->Konto_Ktonr, z->Konto_Bez, betrag(z->EB)};
        for (const Currency& m : z->Monat)
            f << betrag(m);
        w.WriteLine(f.join(u'\t'));
    }
    w.Flush();
}
