/*
 * Rebuilds the account balances from the stored movements and maintains a correction voucher for
 * the euro conversion. The rebuild runs in one transaction: month and year balances are emptied or
 * removed, the opening balances that stayed are mirrored and carried forward, and then the
 * movements are counted, either summed in memory or one by one. The correction compares the
 * opening-balance account's sums in primary currency and euro. A shared flag suspends it while the
 * rebuild is under way, and the rebuild itself calls it before the deletion and after the
 * counting. At other times it runs through the after-transaction manager, once the installing
 * function has registered it.
 */
#include "SaldenNeuBerechnen.h"

#include "app/services/AfterTransaction.h"
#include "app/services/HBBase.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/posting/StKumuliert.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlJournalZeile.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/DivUtils.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <vector>

// When set, the quick count also adds the tax amount of movements whose amount type would
// otherwise leave it out.
bool glbEinAusBRUTTOtest = false;
// These hooks may stay empty and are tested before each call. EBNeuRechnen replaces the
// carry-forward of SaldenEBVortragen, while the other two are extra steps.
std::function<void()> TSaldenWartung::LoescheFirstNullBJ;
std::function<void()> TSaldenWartung::EBNeuRechnen;
std::function<void()> TSaldenWartung::SaldenCacheVerwerfen;

namespace {

const QString SaldoWaehrungPrefix = QStringLiteral("Waehrung");

int32_t SaldoPrimaerID()
{
    // Gives 0 when no home currency is known; any movement with a currency id then counts as
    // foreign.
    const TWaehrungDaten* p = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    return p ? p->ID : 0;
}

// Every id of a table in primary-key order, read before the rows are changed or removed.
template <class R>
std::vector<int32_t> SaldoAlleIDs()
{
    return TabellenIDs<R>();
}

template <class R>
bool SaldoLiesID(R& r, int32_t id)
{
    // Returns false for a row that no longer exists. The callers work through id lists read
    // earlier, so they skip such rows instead of failing.
    r.GetPB()->SetStatusFilter({4});
    r.SetKeyID(id);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

void SaldoNull(TCurrencyField& f) { f = Currency(); }

// Step f: month balances go, except home-currency ones that carry a budget.
void SaldoMonateLoeschen()
{
    const std::vector<int32_t> ids = SaldoAlleIDs<TSaldoMonat>();
    WaitIndicator().Init(0, int64_t(ids.size()), QStringLiteral("Salden Löschen..."));
    int64_t n = 0;
    for (const int32_t id : ids) {
        if (++n % 100 == 0)
            WaitIndicator().Info(n, QString::number(n));
        TSaldoMonat m;
        if (!SaldoLiesID(m, id))
            continue;
        // A budget alone does not save the row: it is removed when its account is gone or when it
        // is kept in a foreign currency.
        const bool kontoDa = KontoWoPBID(m.fKonto_ID) != nullptr;
        const bool budget = Currency(m.fBudget_1) != Currency() || Currency(m.fBudget_2) != Currency();
        if (kontoDa && m.fFremdwaehrung_ID == 0 && budget) {
            // The budget fields stay untouched. The later count finds this row by its key and
            // updates it, so the budget survives the rebuild.
            for (TCurrencyField* f : {&m.fSoll_Umsatz, &m.fSoll_Umsatz_Euro, &m.fSoll_Umsatz_Fremd, &m.fHaben_Umsatz,
                                      &m.fHaben_Umsatz_Euro, &m.fHaben_Umsatz_Fremd})
                SaldoNull(*f);
            m.GetPB()->Update();
        } else {
            m.GetPB()->Remove();
        }
    }
}

// The fiscal year with the smallest end date; 0 without any.
int32_t SaldoErstesJahr()
{
    int32_t erstes = 0;
    TDateTime ende;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    // The test for 0 accepts the first year read, before there is an end date to compare with.
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        if (erstes == 0 || bj.LBis_Datum() < ende) {
            erstes = bj.fID;
            ende = bj.LBis_Datum();
        }
    return erstes;
}

// Step g: year balances lose their turnovers; automatic G/L opening balances are rebuilt later.
void SaldoJahreZuruecksetzen(int32_t erstesJahr)
{
    // Stays 0 without a company record. The comparisons below exclude 0, so an account without a
    // G/L record is not taken for the opening-balance account.
    const int32_t ebSach = firmenStamm ? int32_t(firmenStamm->fEB_Konto_ID) : 0;
    for (const int32_t id : SaldoAlleIDs<TSaldoJahr>()) {
        TSaldoJahr s;
        if (!SaldoLiesID(s, id))
            continue;
        TKonto* k = KontoWoPBID(s.fKonto_ID);
        if (!k) {
            s.GetPB()->Remove();
            continue;
        }
        const bool sach = k->LKontoart_Nr() == kaSachkonto;
        TSachkonto sk;
        const bool skDa = sach && k->fSachkonto_ID != 0 && SaldoLiesID(sk, k->fSachkonto_ID);
        // The order of the cases matters. The opening-balance account and the collective accounts
        // are automatic in every year. Other accounts that allow no manual opening balance are
        // automatic except in the first year, which has no earlier year to draw on: with 2021 to
        // 2023, the 2021 row is manual and the two later ones are automatic. Accounts that allow
        // manual entry keep their flag.
        if (sach && ebSach != 0 && k->fSachkonto_ID == ebSach)
            s.fEB_Automatisch = true;
        else if (skDa && sk.LIstPersSammelkonto())
            s.fEB_Automatisch = true;
        else if (!k->LEBHaendisch_Erlaubt())
            s.fEB_Automatisch = s.fBuchungsjahr_ID != erstesJahr;
        // A home-currency row that names its own opening-balance account is kept, because removing
        // it would lose that assignment. Its opening balance is set to zero below.
        if (sach && s.fEB_Automatisch && !(s.fSach_EBKonto_ID != 0 && s.fFremdwaehrung_ID == 0)) {
            s.GetPB()->Remove();
            continue;
        }
        for (TCurrencyField* f : {&s.fSoll_Umsatz, &s.fSoll_Umsatz_Euro, &s.fSoll_Umsatz_Fremd, &s.fHaben_Umsatz,
                                  &s.fHaben_Umsatz_Euro, &s.fHaben_Umsatz_Fremd})
            SaldoNull(*f);
        // Automatic G/L opening balances are emptied, while the others keep their value, rounded
        // to two places. They are the starting point for the mirroring and the carry-forward.
        for (TCurrencyField* f : {&s.fEB, &s.fEB_Euro, &s.fEB_Fremd})
            *f = (sach && s.fEB_Automatisch) ? Currency() : RoundExtC(Currency(*f), 2);
        if (!sach)
            s.fSach_EBKonto_ID = 0;
        s.GetPB()->Update();
    }
}

// Step h: the opening balances that stayed are mirrored again into the collective accounts of the
// personal accounts and into the company's opening-balance account, whose rows step g removed or
// emptied while the mirroring was off. Mirrors themselves are skipped, so nothing counts twice.
void SaldoEBSpiegelnNeu()
{
    const int32_t ebSach = firmenStamm ? int32_t(firmenStamm->fEB_Konto_ID) : 0;
    for (const int32_t id : SaldoAlleIDs<TSaldoJahr>()) {
        TSaldoJahr s;
        if (!SaldoLiesID(s, id))
            continue;
        // Each of the three amounts has to be zero to skip the row; a balance can exist in euro
        // while the primary amount is zero.
        if (Currency(s.fEB) == Currency() && Currency(s.fEB_Euro) == Currency() && Currency(s.fEB_Fremd) == Currency())
            continue;
        TKonto* k = KontoWoPBID(s.fKonto_ID);
        if (!k)
            continue;
        if (k->LKontoart_Nr() == kaSachkonto) {
            if (ebSach != 0 && k->fSachkonto_ID == ebSach)
                continue;
            TSachkonto sk;
            if (k->fSachkonto_ID != 0 && SaldoLiesID(sk, k->fSachkonto_ID) && sk.LIstPersSammelkonto())
                continue;
        }
        // Can write to other year rows. The ids were read before the loop, so rows added by the
        // mirroring are not visited and mirrored in turn.
        s.ChangeEBKontoSaldo(true);
    }
}

// The table of the quick recomputation: one entry per year, month, account and currency.
class TSaldoMonatTabelle {
public:
    // Adds one movement to its month's entry and creates the entry on first use. The movement must
    // have a date, which the caller checks beforehand.
    void Addiere(TKontoBewegung& b)
    {
        const QDate d = b.LBelegdatum().ToDate();
        const int32_t primaer = SaldoPrimaerID();
        // The home currency is filed under 0, so with primary currency 1 the movements with
        // currency id 0 and 1 meet in the same entry.
        const int32_t fw = (b.fWaehrung_1_ID == 0 || b.fWaehrung_1_ID == primaer) ? 0 : int32_t(b.fWaehrung_1_ID);
        const Schluessel key {int16_t(d.year()), int16_t(d.month()), int32_t(b.fKonto_ID), fw};
        auto it = fEintraege.find(key);
        if (it == fEintraege.end()) {
            auto info = std::make_unique<TSaldoMonatInfo>();
            info->KontoId = b.fKonto_ID;
            info->Jahr = int16_t(d.year());
            info->Monat = int16_t(d.month());
            info->FW_ID = fw;
            TWaehrung* w = WehForBetragRec(fw != 0 ? fw : primaer);
            const TWaehrungDaten wd = w ? w->Daten() : TWaehrungDaten {};
            info->Soll = std::make_unique<TbetragRec>(w ? &wd : nullptr, Currency(), Currency(), Currency(), aeNicht);
            // Copied while the debit side is still zero, so both sides start empty and with the
            // same currency.
            info->Haben = std::make_unique<TbetragRec>(*info->Soll);
            it = fEintraege.emplace(key, std::move(info)).first;
        }
        TbetragRec& seite = b.fSollbuchung ? *it->second->Soll : *it->second->Haben;
        // The amount type decides what counts. With 100.00 net and 19.00 tax, a gross movement
        // adds 119.00, a net one 100.00 and a tax one 19.00, as long as the test flag is off.
        const TBetragstyp typ = b.LBetragstyp_Nr();
        static const QString netto = QStringLiteral("Netto_KB"), mwst = QStringLiteral("Mwst_KB");
        // One record read into again and again: its currency is looked up only when it changes.
        if (typ == btBrutto || typ == btNetto) {
            fLesen.ReadFromRecord(b, SaldoWaehrungPrefix, netto);
            seite.Addition(&fLesen);
        }
        if (typ == btBrutto || typ == btMwst || glbEinAusBRUTTOtest) {
            fLesen.ReadFromRecord(b, SaldoWaehrungPrefix, mwst);
            seite.Addition(&fLesen);
        }
    }

    void Schreiben()
    {
        WaitIndicator().Init(0, int64_t(fEintraege.size()), QStringLiteral("Salden speichern"));
        int64_t n = 0;
        for (const auto& [key, info] : fEintraege) {
            if (++n % 100 == 0)
                WaitIndicator().Info(n, QString::number(n));
            // A row found here is one that SaldoMonateLoeschen kept for its budget, so it is
            // updated. Otherwise a new row is filled with its key fields and inserted.
            TSaldoMonat m;
            m.GetPB()->SetStatusFilter({4});
            m.SetKeyNach_Konto(info->KontoId, info->Jahr, info->Monat, info->FW_ID);
            m.GetPB()->Curr();
            const bool neu = m.GetPB()->status() != 0;
            if (neu) {
                m.Init();
                m.fJahr = info->Jahr;
                m.fMonat = info->Monat;
                m.fKonto_ID = info->KontoId;
                m.fFremdwaehrung_ID = info->FW_ID;
                const TWaehrungDaten* w = info->Soll->LWaehrungPrimaer();
                m.fWaehrung_1_ID = w ? w->ID : 0;
                m.SWaehrung_Auto_Nr(aeNicht);
            }
            // The sums are written over the turnover fields, so an entry has to hold the complete
            // month before it is saved.
            info->Soll->SaveToRecord(m, SaldoWaehrungPrefix, QStringLiteral("Soll_Umsatz"));
            info->Haben->SaveToRecord(m, SaldoWaehrungPrefix, QStringLiteral("Haben_Umsatz"));
            neu ? m.GetPB()->Insert() : m.GetPB()->Update();
        }
        fEintraege.clear();
    }

private:
    // Year, month, account, currency (0: home): compared as numbers, not as a formatted text.
    using Schluessel = std::tuple<int16_t, int16_t, int32_t, int32_t>;
    // The map is ordered, so the rows are written by year, month, account and currency.
    std::map<Schluessel, std::unique_ptr<TSaldoMonatInfo>> fEintraege;
    TbetragRec fLesen;
};

// Step j: every movement counted once. Automatic open-item transfer lines are left out in both
// modes, as the live balance upkeep leaves them out; counting them in one mode only would make
// the two modes give different books.
void SaldoBewegungenZaehlen(bool quick)
{
    // The vouchers that exist and the automatic transfer lines, each read in one walk: a lookup
    // per voucher and per line would cost a random read each.
    std::vector<int32_t> koepfe;
    {
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            koepfe.push_back(int32_t(h.fID));
        // The binary search below needs sorted ids, so the list does not depend on the order in
        // which the table was walked.
        std::sort(koepfe.begin(), koepfe.end());
    }
    std::vector<int32_t> automZeilen;
    {
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        for (z.GetPB()->First(); z.GetPB()->status() == 0; z.GetPB()->Next())
            if (JournalZeileIstAutomOPUmbuchung(z.LBuchungstext()))
                automZeilen.push_back(int32_t(z.fID));
        std::sort(automZeilen.begin(), automZeilen.end());
    }
    // Id 0 means no reference and is not found in either list.
    const auto enthalten = [](const std::vector<int32_t>& ids, int32_t id) {
        return id != 0 && std::binary_search(ids.begin(), ids.end(), id);
    };

    TSaldoMonatTabelle tabelle;
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    WaitIndicator().Init(0, b.GetPB()->GetRecCount(), QStringLiteral("Salden neu Berechnen"));
    // Movements of one voucher that follow each other share one search. The start value -1 makes
    // the first movement trigger the search even when its voucher id is 0.
    int32_t letzterKopf = -1;
    bool kopfDa = false;
    int32_t letzteZeile = -1;
    bool automOP = false;
    int64_t n = 0;
    for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next()) {
        if (++n % 100 == 0)
            WaitIndicator().Info(n, QString::number(n));
        if (b.fJouHead_ID != letzterKopf) {
            letzterKopf = b.fJouHead_ID;
            kopfDa = enthalten(koepfe, letzterKopf);
        }
        // A movement without a voucher is reported but still counted.
        if (!kopfDa)
            TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7,
                                         QStringLiteral("Kontobewegung ohne Journalheader!! ") + b.IdText());
        // A movement without date belongs to no month: counting it would make the whole run fail.
        if (double(b.LBelegdatum()) == 0.0) {
            // Reported only when the voucher exists, since a movement without one has already been
            // logged just above.
            if (kopfDa)
                TBroadcastMessage::QuickSend(TLogMessage::Klasse, 7,
                                             QStringLiteral("Kontobewegung ohne Belegdatum!! ") + b.IdText());
            continue;
        }
        // Remembers the last line, as with the voucher, because neighbouring movements often
        // belong to the same line.
        if (b.fJouZeile_ID != letzteZeile) {
            letzteZeile = b.fJouZeile_ID;
            automOP = enthalten(automZeilen, letzteZeile);
        }
        if (automOP)
            continue;
        if (quick) {
            tabelle.Addiere(b);
        } else {
            // The movement's own upkeep writes through a second record, so the walk keeps its place.
            TKontoBewegung einzeln;
            if (SaldoLiesID(einzeln, b.fID))
                einzeln.ChangeSaldo(true);
        }
    }
    // The table is written after the walk has ended, so each month row is stored once with its
    // final sums.
    if (quick)
        tabelle.Schreiben();
}

// While this is set, calls of the euro correction return at once. Otherwise a call during the
// rebuild would judge opening balances that are only partly restored.
bool euroKorrekturAusgesetzt = false;

} // namespace

QString SaldoMonatInfoSchluessel(int jahr, int monat, int32_t kontoID, int32_t fwID)
{
    // Fixed widths make the text sort like the numbers as long as they are not negative. Year
    // 2024, month 3, account 15 and currency 0 give 20240300000000150000000000.
    return QString::asprintf("%.4d%.2d%.10d%.10d", jahr, monat, int(kontoID), int(fwID));
}

void SaldenEBVortragen()
{
    struct Jahr {
        TDateTime ende;
        int32_t id;
    };
    std::vector<Jahr> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back({bj.LBis_Datum(), int32_t(bj.fID)});
    // Sorted by end date because ids need not follow the calendar, and an opening balance builds
    // on the year before it.
    std::sort(jahre.begin(), jahre.end(), [](const Jahr& a, const Jahr& b) { return a.ende < b.ende; });
    for (const Jahr& j : jahre) {
        std::vector<int32_t> ids;
        TSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        // The key starts at account 0 and currency 0, and the loop stops at the first row of
        // another year.
        s.SetKeyNach_Jahr(j.id, 0, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == j.id; s.GetPB()->Next())
            ids.push_back(int32_t(s.fID));
        // The year's ids are complete before the first update, so changes to year rows do not
        // disturb the walk. A row that has disappeared meanwhile is skipped.
        for (const int32_t id : ids) {
            TSaldoJahr r;
            if (SaldoLiesID(r, id))
                EBUpdate(r, true, true);
        }
    }
}

// The quick mode sums in memory and writes each month once; the other mode runs the balance upkeep
// of every counted movement. The steps before and after the count are the same for both.
void SaldenNeuBerechnen(bool quick)
{
    TWaitScope warten;
    BeginTransaction();
    try {
        if (TSaldenWartung::LoescheFirstNullBJ)
            TSaldenWartung::LoescheFirstNullBJ();
        // Mode 1 drops an existing correction voucher while the old balances still stand, and
        // suspends further corrections until mode 2 below.
        BucheEbNichtNullBeiEuroumstellung(1);
        // This flag is global, so it is set just for the two deleting steps. The inner catch
        // clears it before passing the error on; otherwise it would stay set after a failed run.
        SaldenDatenLoeschen = true;
        try {
            const int32_t erstes = SaldoErstesJahr();
            SaldoMonateLoeschen();
            SaldoJahreZuruecksetzen(erstes);
        } catch (...) {
            SaldenDatenLoeschen = false;
            throw;
        }
        SaldenDatenLoeschen = false;
        SaldoEBSpiegelnNeu();
        // Has to follow the mirroring, so that the carry-forward starts from complete opening
        // balances of the collective accounts.
        TSaldenWartung::EBNeuRechnen ? TSaldenWartung::EBNeuRechnen() : SaldenEBVortragen();
        SaldoBewegungenZaehlen(quick);
        // Ends the suspension and checks again. It needs the finished opening balances, because it
        // decides by their sums.
        BucheEbNichtNullBeiEuroumstellung(2);
        if (TSaldenWartung::SaldenCacheVerwerfen)
            TSaldenWartung::SaldenCacheVerwerfen();
    } catch (...) {
        // Everything written so far goes back; the correction is only resumed, on the old books.
        AbortTransaction();
        euroKorrekturAusgesetzt = false;
        throw;
    }
    EndTransaction();
}

namespace {

// The header the correction last wrote, when it still stands as "EURO1".
std::unique_ptr<TJournalHeader> EuroKorrekturKopf(int32_t id)
{
    auto h = std::make_unique<TJournalHeader>();
    // The remembered id alone is not enough: a voucher that now has another number is not treated
    // as the correction and is neither emptied nor removed.
    if (id == 0 || !SaldoLiesID(*h, id) || h->LBelegnummer() != QStringLiteral("EURO1"))
        return nullptr;
    return h;
}

int32_t EuroKorrekturBelegart()
{
    // The type named EB is preferred over BB. Without either, the first document type in the table
    // is used, and 0 when there is none.
    for (const char* mc : {"EB", "BB"}) {
        TBaseBelegart b;
        b.GetPB()->SetStatusFilter({4, 9});
        for (b.GetPB()->First(); b.GetPB()->status() == 0; b.GetPB()->Next())
            if (b.LBezeichnung().trimmed() == QString::fromLatin1(mc))
                return b.fID;
    }
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.GetPB()->First();
    return b.GetPB()->status() == 0 ? int32_t(b.fID) : 0;
}

std::unique_ptr<TKontoBewegung> EuroKorrekturSeite(int32_t kontoID, const TbetragRec& betrag)
{
    TKontoBewegung vorlage;
    auto m = JournalBewegungKopie(vorlage);
    // release gives up ownership without deleting the object, and the new pointer takes it over
    // under the derived type.
    std::unique_ptr<TKontoBewegung> kb(static_cast<TKontoBewegung*>(m.release()));
    kb->Init();
    kb->fKonto_ID = kontoID;
    // The side is marked as a net amount and just the net fields are filled from the sum, so the
    // posting carries no tax.
    kb->SBetragstyp_Nr(btNetto);
    betrag.SaveToRecord(*kb, SaldoWaehrungPrefix, QStringLiteral("Netto_KB"));
    return kb;
}

// Posts the euro difference in the conversion year. An earlier correction voucher is kept and its
// lines are replaced, so repeated corrections do not pile up; otherwise a new voucher is created
// and its id remembered.
void EuroKorrekturBuchen(TbetragRec& summe, int32_t jahrID)
{
    // The caller has already made sure that this account exists. The difference account is not
    // part of that check and is tested here.
    const int32_t ebKonto = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID)->fID;
    TKonto* divKonto = KontoWoPBSachkontoID(firmenStamm->fEuroDiv_Konto_ID);
    if (!divKonto)
        throw EValidationViolation(QStringLiteral("Kein Euro-Differenzenkonto für die EB-Korrektur der Euroumstellung!"));
    const int32_t divKontoID = divKonto->fID;
    auto kopf = EuroKorrekturKopf(MandantDivEinstellung->LEBNullJH_ID());
    if (kopf) {
        std::vector<int32_t> zeilen;
        TBaseJournalZeile z;
        z.GetPB()->SetStatusFilter({4, 9});
        // The smallest possible values start the walk before lines with a negative split number.
        // The ids are gathered first, because the lines are then removed one by one.
        z.SetKeyJouHeadIDinSplittNummerID(kopf->fID, INT16_MIN, INT32_MIN);
        for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == kopf->fID; z.GetPB()->Next())
            zeilen.push_back(int32_t(z.fID));
        for (const int32_t id : zeilen) {
            // The removal is a hook that has to be installed. Without it the posting stops with an
            // error, since new lines beside the old ones would count the difference twice.
            if (!JournalZeileEntfernen)
                throw EValidationViolation(QStringLiteral("Buchungszeilen können nicht entfernt werden!"));
            JournalZeileEntfernen(id);
        }
    } else {
        TBaseBuchungsjahr bj;
        if (!SaldoLiesID(bj, jahrID))
            throw EValidationViolation(QStringLiteral("Das Buchungsjahr der Euroumstellung fehlt!"));
        kopf = std::make_unique<TJournalHeader>();
        kopf->Init();
        kopf->SJournalart_Nr(jaFibu);
        kopf->fBelegart_ID = EuroKorrekturBelegart();
        kopf->SBelegnummer(QStringLiteral("EURO1"));
        kopf->fBuchungsjahr_ID = jahrID;
        kopf->SBelegdatum(bj.LVon_Datum());
        const int32_t benutzer = mandantInfo && mandantInfo->Benutzer() ? int32_t(mandantInfo->Benutzer()->fSBenutzer_ID) : 0;
        kopf->fBenutzer_ID = benutzer;
        kopf->fVerarbeitet_Von_ID = benutzer;
        kopf->fVerarbeitet = true;
        kopf->SVerarbeitungsDatumZeit(TDateTime::Now());
        kopf->SQuelle(QStringLiteral("EUROUmb"));
        kopf->GetPB()->Insert();
        // Must follow the insert, which gives the voucher its id. The next run finds the voucher
        // through this setting.
        MandantDivEinstellung->SEBNullJH_ID(kopf->fID);
        MandantDivEinstellung->GetPB()->Update();
    }
    // Both sides carry the same sum. With opening balances of 0.00 in primary currency and 0.03 in
    // euro, 0.03 euro is debited to the difference account and credited to the opening-balance
    // account, and the primary amount stays zero.
    auto soll = EuroKorrekturSeite(divKontoID, summe);
    auto haben = EuroKorrekturSeite(ebKonto, summe);
    TBuchenHlpZeile hlp(QStringLiteral("BUCHEN"));
    hlp.Fill(kopf.get(), soll.get(), haben.get(), nullptr);
    // Both sides are set to not taxable before they are validated and before DoAdd stores the
    // line.
    hlp.GetSoll()->InitNichtSteuerbar();
    hlp.GetHaben()->InitNichtSteuerbar();
    hlp.GetSoll()->Validate();
    hlp.GetHaben()->Validate();
    TJournalZeile zeile;
    zeile.Init();
    zeile.SJournal_Header(kopf.get());
    zeile.SJournalart_Nr(jaFibu);
    zeile.SUST_Entrichtdatum(kopf->LBelegdatum());
    zeile.SEingabeart_Nr(eaNetto);
    zeile.finSplitt_Nummer = 1;
    zeile.fhauptZeileSort = 1;
    zeile.SBuchungstext(QStringLiteral("autom. Eurodiv. bei Euro-Umstellung"));
    zeile.DoAdd(soll.get(), haben.get(), true);
    for (TKontoBewegung* kb : {soll.get(), haben.get()})
        if (ExtRemoteKoreBuchung2)
            ExtRemoteKoreBuchung2(kb, true);
}

} // namespace

// Mode 0 checks the correction and posts or removes it. Mode 1 removes it and suspends later
// calls, and mode 2 ends the suspension and then acts like mode 0.
void BucheEbNichtNullBeiEuroumstellung(int mode)
{
    if (mode == 2)
        euroKorrekturAusgesetzt = false;
    if (euroKorrekturAusgesetzt)
        return;
    const TWaehrungDaten* sek = mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr;
    // Applies when the euro is the secondary currency, which is recognised by its name, written as
    // code or as sign.
    const bool euro = sek && (sek->Bezeichnung == QStringLiteral("EUR") || sek->Bezeichnung == QStringLiteral("€"));
    // The pointers are tested before the conditions that use them. When a condition fails, nothing
    // is posted or removed, yet mode 1 still sets the suspension at the end.
    if (euro && MandantDivEinstellung && MandantDivEinstellung->LEuroUmstellung()
        && MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() != 0 && firmenStamm && firmenStamm->fEB_Konto_ID != 0
        && KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID)) {
        const int32_t jahr = MandantDivEinstellung->LEuroUmstBuchungsjahr_ID();
        const int32_t ebKonto = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID)->fID;
        TbetragRec summe(mandantInland->Waehrung_Primaer(), Currency(), Currency(), Currency(), aeNicht);
        TSaldoJahr s;
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyNach_Jahr(jahr, ebKonto, 0);
        // Adds up the account's rows over the currencies it is kept in; the year and account test
        // ends the walk.
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == jahr && s.fKonto_ID == ebKonto;
             s.GetPB()->Next()) {
            summe.SetInternBetragPri(summe.InternBetragPri() + Currency(s.fEB));
            summe.SetInternBetragEuro(summe.InternBetragEuro() + Currency(s.fEB_Euro));
        }
        // A posting is due only when the primary sum is zero and a euro amount is left. Sums of
        // 0.00 and 0.03 lead to a posting; 0.00 and 0.00, or 5.00 and 2.56, lead to the removal of
        // an existing one.
        if (mode != 1 && summe.InternBetragEuro() != Currency() && summe.InternBetragPri() == Currency()) {
            RunInTransaction([&] { EuroKorrekturBuchen(summe, jahr); });
        } else {
            RunInTransaction([&] {
                if (auto kopf = EuroKorrekturKopf(MandantDivEinstellung->LEBNullJH_ID()))
                    kopf->GetPB()->Remove();
                // The remembered id is also cleared when the voucher was not found or has another
                // number. The settings are written only if an id was stored.
                if (MandantDivEinstellung->LEBNullJH_ID() != 0) {
                    MandantDivEinstellung->SEBNullJH_ID(0);
                    MandantDivEinstellung->GetPB()->Update();
                }
            });
        }
    }
    // Set last, because the test at the top would otherwise stop this very call before the
    // removal.
    if (mode == 1)
        euroKorrekturAusgesetzt = true;
}

void SaldenNeuBerechnenInstallieren()
{
    const QString name = QStringLiteral("BucheEbNichtNullBeiEuroumstellung");
    GlbAfterTransactionMgr().RegisterProc([](const QStringList&) { BucheEbNichtNullBeiEuroumstellung(0); }, name,
                                          QStringLiteral("EB Korrektur bei Euroumstellung"), true);
    // A change to a year balance just queues the correction by name, so it runs after the
    // transaction, when the balances belonging together have been written. The name is captured by
    // value because the local variable ends with this function.
    SaldoJahrBucheEbNichtNullBeiEuroumstellung = [name](TSaldoJahr&) {
        GlbAfterTransactionMgr().AddAfterTransaction(name, QStringList());
    };
}
