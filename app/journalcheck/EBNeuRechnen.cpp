// The opening balances of the journal check: the personal opening-balance accounts of customers
// and vendors, the collective-account check of the areas and the recomputation of every opening
// balance from the year balances' turnovers.

#include "app/journalcheck/JournalKorrektur.h"

#include "app/services/ProtokollBroadcast.h"

#include "base/records/SSMkAccEngine.h"
#include "base/utils/DivUtils.h"
#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlJournal.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/LiesID.h"
#include "datamodel/services/InTransaction.h"
#include "datamodel/services/SharedMandantKl.h"
#include "platform/WaitIndicator.h"

#include <algorithm>
#include <set>
#include <tuple>
#include <vector>

namespace {

// Restores SaldenDatenLoeschen when the scope ends, also on an exception.
class TSaldenDatenScope {
public:
    // The old value is remembered rather than assumed to be false, so scopes can be nested: the
    // inner one hands back what the outer one had set.
    explicit TSaldenDatenScope(bool wert) : fAlt(SaldenDatenLoeschen) { SaldenDatenLoeschen = wert; }
    ~TSaldenDatenScope() { SaldenDatenLoeschen = fAlt; }
    // A copy would restore the flag a second time, at the wrong moment, so copying is ruled out.
    TSaldenDatenScope(const TSaldenDatenScope&) = delete;
    TSaldenDatenScope& operator=(const TSaldenDatenScope&) = delete;

private:
    bool fAlt;
};

// Both dates are held as plain numbers so they can be compared directly; 0 stands for a missing
// date.
struct TJahr {
    int32_t id = 0;
    double von = 0, bis = 0;
};

// The fiscal years from the earliest to the latest (the fiscal-year key read backwards).
std::vector<TJahr> jahreAufsteigend()
{
    std::vector<TJahr> jahre;
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4, 9});
    for (bj.GetPB()->First(); bj.GetPB()->status() == 0; bj.GetPB()->Next())
        jahre.push_back({int32_t(bj.fID), bj.LVon_Datum().Value(), bj.LBis_Datum().Value()});
    // The order rests on this sort by end date. A year without an end date has 0 and so comes
    // first, which loescheFirstNullBJ relies on.
    std::sort(jahre.begin(), jahre.end(), [](const TJahr& a, const TJahr& b) { return a.bis < b.bis; });
    return jahre;
}

// Returns the ids of the records the predicate accepts. Callers get ids instead of records so that
// the table scan is over before they change or remove anything; they read each record again and
// must expect that it may be gone.
template <class R, class F>
std::vector<int32_t> idsMit(F&& nimm)
{
    std::vector<int32_t> ids;
    R r;
    r.GetPB()->SetStatusFilter({4, 9});
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (nimm(r))
            ids.push_back(int32_t(r.fID));
    return ids;
}

// Gives the lines or movements of an entry the fiscal year of their entry.
template <class R>
void jahrDerTeileSetzen(int32_t kopf, int32_t bj)
{
    // Opens no transaction itself: the caller wraps it together with the change of the entry, so
    // that head and parts never disagree on the year. Parts already in the right year are left
    // unwritten.
    std::vector<int32_t> ids;
    {
        R r;
        r.GetPB()->SetStatusFilter({4, 9});
        r.SetKeyRJournal_Header(kopf);
        // The positioning call can land on a part of a later entry, so the head id is compared
        // from the first record on.
        for (r.GetPB()->Get(9); r.GetPB()->status() == 0 && r.fJouHead_ID == kopf; r.GetPB()->Next())
            if (r.fBuchungsjahr_ID != bj)
                ids.push_back(int32_t(r.fID));
    }
    for (const int32_t id : ids) {
        R r;
        if (!LiesID(r, id))
            continue;
        r.fBuchungsjahr_ID = bj;
        r.GetPB()->Update();
    }
}

// The first area of a kind in (Fuer_Kunde, Code) order from code 0 on; 0 when the first one
// found is of the other kind or there is none.
int32_t erstesBereich(bool fuerKunde)
{
    TBaseBereich b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyCode(fuerKunde, 0);
    b.GetPB()->Get(9);
    if (b.GetPB()->status() != 0 || bool(b.fFuer_Kunde) != fuerKunde)
        return 0;
    return int32_t(b.fID);
}

// Gives a customer or vendor without area the first area of its kind (written only with
// schreiben); false when there is none.
template <class R>
bool bereichSicherstellen(R& partner, bool fuerKunde, bool schreiben)
{
    if (partner.fBereich_ID != 0)
        return true;
    const int32_t bereich = erstesBereich(fuerKunde);
    if (bereich == 0)
        return false;
    // Without schreiben the area is set in the object only. The caller can go on working with it
    // while the stored partner stays as it was.
    if (!schreiben) {
        partner.fBereich_ID = bereich;
        return true;
    }
    // The check is switched off just for this one Update and switched on again on both ways out,
    // since the partner object lives on in the caller.
    RunInTransaction([&] {
        partner.fBereich_ID = bereich;
        partner.noBereichCheck = true;
        try {
            partner.GetPB()->Update();
        } catch (...) {
            partner.noBereichCheck = false;
            throw;
        }
        partner.noBereichCheck = false;
    });
    partner.CleanUp();
    return true;
}

// The area of a customer's or vendor's account, given one first when it has none; 0 without.
int32_t bereichDesPersonenkontos(TKonto& kto, bool schreiben)
{
    // The account kind decides which table holds the partner, found through the address id. Other
    // kinds, a missing partner and a kind without any area end in 0, which the caller takes as
    // nothing to do.
    if (kto.LKontoart_Nr() == kaKundenkonto) {
        TKunde k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyAdresseID(kto.fKunde_Adresse_ID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() != 0 || !bereichSicherstellen(k, true, schreiben))
            return 0;
        return int32_t(k.fBereich_ID);
    }
    if (kto.LKontoart_Nr() == kaLieferantenkonto) {
        TLieferant l;
        l.GetPB()->SetStatusFilter({4});
        l.SetKeyAdresseID(kto.fLieferant_Adresse_ID);
        l.GetPB()->Curr();
        if (l.GetPB()->status() != 0 || !bereichSicherstellen(l, false, schreiben))
            return 0;
        return int32_t(l.fBereich_ID);
    }
    return 0;
}

// The collective account (its G/L account) the first movement of the account on or after a
// date went to in parallel; 0 without one.
int32_t sammelkontoDerErstenBewegung(int32_t kontoID, TDateTime von)
{
    // There is no upper date limit: if the year starting at von has no movement, the first one of
    // a later year decides. Landing on another account means there is none at all.
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, von, QString(), 0, 0);
    b.GetPB()->Get(9);
    if (b.GetPB()->status() != 0 || b.fKonto_ID != kontoID)
        return 0;
    const std::unique_ptr<TKontoBewegung> p = b.SuchePersamKto();
    if (!p)
        return 0;
    // The result is the id of the G/L account behind the collective account, not the account id,
    // because fPers_EBKonto_ID is compared with and filled from G/L ids.
    TKonto* sammel = KontoWoPBID(int32_t(p->fKonto_ID));
    return sammel ? int32_t(sammel->fSachkonto_ID) : 0;
}

// Year, account, currency.
using TSaldoSchluessel = std::tuple<int32_t, int32_t, int32_t>;

// The parts of the key must keep the order year, account, currency. Currency 0 is the
// home-currency record; other values are the foreign-currency records of the same account and
// year.
bool saldoLesen(TSaldoJahr& s, const TSaldoSchluessel& k)
{
    s.GetPB()->SetStatusFilter({4});
    s.SetKeyNach_Jahr(std::get<0>(k), std::get<1>(k), std::get<2>(k));
    s.GetPB()->Curr();
    return s.GetPB()->status() == 0;
}

// A zero id or an unreadable G/L account counts as no collective account.
bool istPersSammelkonto(int32_t sachkontoID)
{
    if (sachkontoID == 0)
        return false;
    TSachkonto sk;
    return LiesID(sk, sachkontoID) && sk.LIstPersSammelkonto();
}

// A single positioning is enough: the first movement found from the empty date on either belongs
// to the account or the account has none.
bool hatBewegungen(int32_t kontoID)
{
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyKonto(kontoID, TDateTime(), QString(), 0, 0);
    b.GetPB()->Get(9);
    return b.GetPB()->status() == 0 && b.fKonto_ID == kontoID;
}

// Rounds an amount field to the cent, halves away from zero; true when it changed.
bool aufCentRunden(TCurrencyField& f)
{
    // The comparison keeps unchanged records from being written: 12.345 becomes 12.35 and reports
    // true, 12.34 stays and reports false.
    const Currency alt(f);
    const Currency neu = RoundExtC(alt, 2);
    if (neu == alt)
        return false;
    f = neu;
    return true;
}

// Reports true only if there was something to clear, so that a field already at zero does not
// cause an Update.
bool nullSetzen(TCurrencyField& f)
{
    if (Currency(f) == Currency())
        return false;
    f = Currency();
    return true;
}

} // namespace

// ================================================================ personal opening-balance accounts

void TJournalKorrektur::InitOnePersEBKonto(TBaseKonto* kto, TBaseBuchungsjahr* oneBJ, bool nurStammdaten)
{
    // A full account is used as it is. A plain base record is first looked up by id and copied, so
    // the work is done on the copy and not on the object KontoWoPBID hands out. A null pointer or
    // an unknown id does nothing.
    if (auto* k = dynamic_cast<TKonto*>(kto))
        PersEBKontoEinrichten(*k, oneBJ, nurStammdaten);
    else if (kto)
        if (TKonto* k = KontoWoPBID(int32_t(kto->fID))) {
            TKonto kopie;
            kopie.CopyDataFrom(k);
            PersEBKontoEinrichten(kopie, oneBJ, nurStammdaten);
        }
}

// Links the yearly balance records of one customer or vendor account to a collective account: it
// finds the area, takes the area's collective account as the default and then goes through the
// years. Without an area, or with an unknown oneBJ, no balance record is touched.
void TJournalKorrektur::PersEBKontoEinrichten(TKonto& kto, TBaseBuchungsjahr* oneBJ, bool nurStammdaten, bool bereichSchreiben)
{
    const TSaldenDatenScope saldenDaten(true);
    const int32_t bereichID = bereichDesPersonenkontos(kto, bereichSchreiben);
    if (bereichID == 0)
        return;
    TBaseBereich bereich;
    if (!LiesID(bereich, bereichID))
        return;
    const int32_t sammel = int32_t(bereich.fSammelkonto_ID);
    const int32_t kontoID = int32_t(kto.fID);
    const std::vector<TJahr> jahre = jahreAufsteigend();
    size_t ab = 0;
    if (oneBJ) {
        const auto it = std::find_if(jahre.begin(), jahre.end(), [&](const TJahr& j) { return j.id == int32_t(oneBJ->fID); });
        if (it == jahre.end())
            return;
        ab = size_t(it - jahre.begin());
    }
    // True only when the run starts at the earliest year. With oneBJ as the second year, ab is 1
    // and this is false, so a new record there gets an automatic opening balance.
    bool erstes = ab == 0;
    const TWaehrungDaten* primaer = mandantInland ? mandantInland->Waehrung_Primaer() : nullptr;
    // With oneBJ the loop body runs exactly once, for index ab; otherwise it goes through to the
    // latest year.
    for (size_t i = ab; i < jahre.size() && (!oneBJ || i == ab); ++i) {
        const TJahr& j = jahre[i];
        // One transaction for each year, so the home-currency record and the foreign-currency
        // records of a year change their link together.
        RunInTransaction([&] {
            // The account the postings really went to takes precedence over the area's present
            // one, so a year keeps its old collective account after the area was given a new one.
            // With nurStammdaten the movements are ignored and the area alone decides.
            int32_t ziel = nurStammdaten ? 0 : sammelkontoDerErstenBewegung(kontoID, TDateTime(j.von));
            if (ziel == 0)
                ziel = sammel;
            TSaldoJahr heim;
            // The home-currency record is created when missing, with turnovers and opening balance
            // at zero. An existing one is written only if its link differs.
            if (!saldoLesen(heim, {j.id, kontoID, 0})) {
                heim.Init();
                heim.fBuchungsjahr_ID = j.id;
                heim.fKonto_ID = kontoID;
                heim.fFremdwaehrung_ID = 0;
                const TbetragRec null(primaer, Currency(), Currency(), Currency(), aeNicht);
                for (const char* name : {"Haben_Umsatz", "Soll_Umsatz", "EB"})
                    null.SaveToRecord(heim, QStringLiteral("Waehrung"), QString::fromLatin1(name));
                heim.fPers_EBKonto_ID = ziel;
                // Nothing can be carried into the earliest year, so its opening balance is marked
                // as kept by hand; later years get the automatic mode.
                heim.fEB_Automatisch = !erstes;
                heim.GetPB()->Insert();
            } else if (heim.fPers_EBKonto_ID != ziel) {
                heim.fPers_EBKonto_ID = ziel;
                heim.GetPB()->Update();
            }
            std::vector<int32_t> fremde;
            {
                TBaseSaldoJahr s;
                s.GetPB()->SetStatusFilter({4, 9});
                // Starting at currency 1 steps over the home-currency record, which was dealt with
                // above. The ids are collected first because the updates go to the same table.
                s.SetKeyNach_Jahr(j.id, kontoID, 1);
                for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == j.id && s.fKonto_ID == kontoID;
                     s.GetPB()->Next())
                    if (s.fFremdwaehrung_ID != 0 && s.fPers_EBKonto_ID != ziel)
                        fremde.push_back(int32_t(s.fID));
            }
            for (const int32_t id : fremde) {
                TSaldoJahr s;
                if (!LiesID(s, id))
                    continue;
                s.fPers_EBKonto_ID = ziel;
                s.GetPB()->Update();
            }
        });
        erstes = false;
    }
}

void TJournalKorrektur::InitPersEBKonto(TBaseBuchungsjahr* oneBJ, bool nurStammdaten)
{
    // The accounts of both kinds are collected before any is set up, which also gives the wait
    // indicator its total.
    std::vector<int32_t> konten;
    for (const TKontoart art : {kaKundenkonto, kaLieferantenkonto}) {
        TBaseKonto k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoart(art, QString());
        for (k.GetPB()->Get(9); k.GetPB()->status() == 0 && k.LKontoart_Nr() == art; k.GetPB()->Next())
            konten.push_back(int32_t(k.fID));
    }
    const QString text = QStringLiteral("Personensammelkonten initialisieren...");
    WaitIndicator().Init(0, int64_t(konten.size()), text);
    int64_t n = 0;
    for (const int32_t id : konten) {
        WaitIndicator().InfoLazy(text, ++n);
        // Read afresh by id; an account that no longer exists is passed over.
        TKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(id);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            PersEBKontoEinrichten(k, oneBJ, nurStammdaten);
    }
}

// Throws at the first area that breaks a rule, so later areas are not looked at. A null oneBereich
// means all areas.
void TJournalKorrektur::CheckNeueSammelkonten(TBaseBereich* oneBereich)
{
    std::vector<int32_t> bereiche;
    if (oneBereich)
        bereiche.push_back(int32_t(oneBereich->fID));
    else
        bereiche = idsMit<TBaseBereich>([](TBaseBereich&) { return true; });
    for (const int32_t id : bereiche) {
        TBereich b;
        if (!LiesID(b, id))
            continue;
        if (b.fSammelkonto_ID == 0)
            throw Exception(QStringLiteral("Sammelkonto  in ") + b.IdText() + QStringLiteral(" fehlt!"));
        TSachkonto sk;
        // An account already marked as a personal collective account passes without the check for
        // postings; that check is meant for newly chosen accounts only.
        if (!LiesID(sk, int32_t(b.fSammelkonto_ID)) || sk.LIstPersSammelkonto())
            continue;
        TKonto* k = KontoWoPBSachkontoID(int32_t(sk.fID));
        // A G/L account for which no account is found has nothing posted to it here and passes.
        if (k && hatBewegungen(int32_t(k->fID)))
            throw Exception(QStringLiteral("Für das neue Sammelkonto (") + sk.IdText() + QStringLiteral(") in ") + b.IdText()
                            + QStringLiteral(" dürfen keine Buchungen vorhanden sein!"));
    }
}

// ================================================================ opening balances

void TJournalKorrektur::loescheFirstNullBJ()
{
    // Acts only if there are at least two years and the earliest lacks its start or its end date.
    // Everything hanging on it moves to the next year, and the year itself is removed last, so
    // that entries and users do not point to a removed record.
    const std::vector<TJahr> jahre = jahreAufsteigend();
    if (jahre.size() < 2 || (jahre[0].von != 0 && jahre[0].bis != 0))
        return;
    const int32_t leer = jahre[0].id, naechstes = jahre[1].id;
    // Each entry moves in its own transaction together with its lines and movements. The return
    // inside leaves only the lambda, and the loop goes on with the next entry.
    for (const int32_t kopf : idsMit<TBaseJournalHeader>([&](TBaseJournalHeader& h) { return h.fBuchungsjahr_ID == leer; }))
        RunInTransaction([&] {
            TBaseJournalHeader h;
            if (!LiesID(h, kopf))
                return;
            h.fBuchungsjahr_ID = naechstes;
            h.GetPB()->Update();
            jahrDerTeileSetzen<TBaseJournalZeile>(kopf, naechstes);
            jahrDerTeileSetzen<TBaseKontoBewegung>(kopf, naechstes);
        });
    // The user id is collected rather than the record id, because the loop below finds the record
    // through the key on the user id.
    std::vector<int32_t> benutzer;
    {
        TBaseMBenutzer u;
        u.GetPB()->SetStatusFilter({4, 9});
        for (u.GetPB()->First(); u.GetPB()->status() == 0; u.GetPB()->Next())
            if (u.fAktbuchungsjahr_ID == leer)
                benutzer.push_back(int32_t(u.fSBenutzer_ID));
    }
    for (const int32_t id : benutzer)
        RunInTransaction([&] {
            TBaseMBenutzer u;
            u.GetPB()->SetStatusFilter({4});
            u.SetKeySBenutzerID(id);
            u.GetPB()->Curr();
            if (u.GetPB()->status() != 0)
                return;
            u.fAktbuchungsjahr_ID = naechstes;
            u.GetPB()->Update();
        });
    RunInTransaction([&] {
        TBuchungsjahr bj;
        if (LiesID(bj, leer))
            bj.GetPB()->Remove();
    });
}

namespace {

// Expects at least one year, sorted upwards. The passes build on each other: modes and zeroing
// first, then the start points found from those modes, then the carry-forward, and finally the
// hand-kept balances. It opens no transaction, the caller does.
void ebNeuRechnenInTransaktion(const std::vector<TJahr>& jahre, bool nurLetztesBJ)
{
    const int32_t erstesJahr = jahre.front().id;
    // The start year: the year of the latest financial-journal entry, else the latest year.
    size_t start = 0;
    // With years 2021 to 2024 and the latest entry in May 2023, start becomes 2, the index of
    // 2023. No entry at all, or a date outside every year, leaves the latest year as the start.
    if (nurLetztesBJ) {
        double letztes = 0;
        TBaseJournalHeader h;
        h.GetPB()->SetStatusFilter({4, 9});
        for (h.GetPB()->First(); h.GetPB()->status() == 0; h.GetPB()->Next())
            if (h.LJournalart_Nr() == jaFibu && h.LBelegdatum().Value() > letztes)
                letztes = h.LBelegdatum().Value();
        start = jahre.size() - 1;
        for (size_t i = 0; i < jahre.size(); ++i)
            if (letztes != 0 && jahre[i].von <= letztes && letztes <= jahre[i].bis)
                start = i;
    }
    const double startEnde = jahre[start].bis;
    // When all years are wanted every id goes in. Otherwise it holds the start year and those that
    // end no earlier, and only balances in this set are reset or booked.
    std::set<int32_t> abStart;
    for (const TJahr& j : jahre)
        if (!nurLetztesBJ || j.bis >= startEnde)
            abStart.insert(j.id);

    // Pass 1: the opening-balance mode of every record from the start year on; automatic
    // opening balances go to zero, hand-kept ones are rounded to the cent.
    {
        const TSaldenDatenScope saldenDaten(true);
        // Without company data this is 0, and the test for the opening-balance account below is
        // switched off.
        const int32_t ebSach = firmenStamm ? int32_t(firmenStamm->fEB_Konto_ID) : 0;
        const std::vector<int32_t> ids = idsMit<TBaseSaldoJahr>([&](TBaseSaldoJahr& s) { return abStart.count(int32_t(s.fBuchungsjahr_ID)) > 0; });
        const QString text = QStringLiteral("EB \"Löschen\".");
        WaitIndicator().Init(0, int64_t(ids.size()), text);
        int64_t n = 0;
        for (const int32_t id : ids) {
            if (++n % 10 == 0)
                WaitIndicator().InfoLazy(text, n);
            TSaldoJahr s;
            if (!LiesID(s, id))
                continue;
            TKonto* k = KontoWoPBID(int32_t(s.fKonto_ID));
            // A balance record whose account cannot be found has nothing to belong to and is
            // removed.
            if (!k) {
                s.GetPB()->Remove();
                continue;
            }
            bool geaendert = false;
            const auto modus = [&](bool automatisch) {
                if (bool(s.fEB_Automatisch) != automatisch) {
                    s.fEB_Automatisch = automatisch;
                    geaendert = true;
                }
            };
            // The order of the cases matters. The opening-balance account and the personal
            // collective accounts are automatic even in the first year. Accounts that may not be
            // kept by hand are manual in the first year and automatic later. All others keep the
            // mode they have.
            const bool sach = k->LKontoart_Nr() == kaSachkonto;
            if (sach && ebSach != 0 && int32_t(k->fSachkonto_ID) == ebSach)
                modus(true);
            else if (sach && istPersSammelkonto(int32_t(k->fSachkonto_ID)))
                modus(true);
            else if (!k->LEBHaendisch_Erlaubt())
                modus(int32_t(s.fBuchungsjahr_ID) != erstesJahr);
            // Uses the mode just set. The call stands to the left of the ||, so all three amounts
            // are treated; the other way round, the first change would make the remaining fields
            // be skipped.
            for (TCurrencyField* f : {&s.fEB, &s.fEB_Euro, &s.fEB_Fremd})
                geaendert = (s.fEB_Automatisch ? nullSetzen(*f) : aufCentRunden(*f)) || geaendert;
            if (geaendert)
                s.GetPB()->Update();
        }
    }

    // Pass 2: where each chain of carry-forwards starts: the first record of every account and
    // currency, and every hand-kept opening balance.
    const size_t ab = start > 0 ? start - 1 : 0;
    // The search begins one year before the start year, if there is one: with start 3 it begins at
    // index 2. The chain from that earlier year then reaches the start year, whose automatic
    // balances were set to zero above.
    std::vector<TSaldoSchluessel> arbeit;
    {
        std::set<std::pair<int32_t, int32_t>> gesehen;
        const QString text = QStringLiteral("EB neu berechnen(1/2)....");
        WaitIndicator().Init(0, int64_t(jahre.size() - ab), text);
        int64_t n = 0;
        for (size_t i = ab; i < jahre.size(); ++i) {
            const int32_t bj = jahre[i].id;
            TBaseSaldoJahr s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyNach_Jahr(bj, 0, 0);
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == bj; s.GetPB()->Next()) {
                if (++n % 10 == 0)
                    WaitIndicator().InfoLazy(text, int64_t(i - ab));
                // True only the first time this pair of account and currency turns up. If an
                // account has an automatic balance in 2021 and 2022 and a manual one in 2023, 2021
                // and 2023 become start points, and 2022 is reached from 2021.
                const bool neu = gesehen.insert({int32_t(s.fKonto_ID), int32_t(s.fFremdwaehrung_ID)}).second;
                if (neu || !s.fEB_Automatisch)
                    arbeit.emplace_back(bj, int32_t(s.fKonto_ID), int32_t(s.fFremdwaehrung_ID));
            }
        }
    }

    // Pass 3: each chain carried forward from its start.
    {
        const QString text = QStringLiteral("EB neu berechnen(2/2)....");
        WaitIndicator().Init(0, int64_t(arbeit.size()), text);
        int64_t n = 0;
        // The start points were collected year by year, so chains from earlier years run before
        // those from later ones. Each record is read again by its key, since it may have changed
        // after it was collected.
        for (const TSaldoSchluessel& k : arbeit) {
            WaitIndicator().InfoLazy(text, ++n);
            TSaldoJahr s;
            if (saldoLesen(s, k))
                EBUpdate(s, true, true);
        }
    }

    // The hand-kept opening balances booked against the opening-balance accounts.
    {
        const QString text = QStringLiteral("händische EB buchen");
        WaitIndicator().Init(0, int64_t(jahre.size()), text);
        int64_t n = 0;
        for (const TJahr& j : jahre) {
            WaitIndicator().InfoLazy(text, ++n);
            if (!abStart.count(j.id))
                continue;
            // Collected first and booked afterwards, so the scan over the year's balances is
            // finished before ChangeEBKontoSaldo runs.
            std::vector<TSaldoSchluessel> haendisch;
            TBaseSaldoJahr s;
            s.GetPB()->SetStatusFilter({4, 9});
            s.SetKeyNach_Jahr(j.id, 0, 0);
            // A zero opening balance books nothing.
            for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.fBuchungsjahr_ID == j.id; s.GetPB()->Next())
                if (!s.fEB_Automatisch
                    && (Currency(s.fEB) != Currency() || Currency(s.fEB_Euro) != Currency() || Currency(s.fEB_Fremd) != Currency()))
                    haendisch.emplace_back(j.id, int32_t(s.fKonto_ID), int32_t(s.fFremdwaehrung_ID));
            for (const TSaldoSchluessel& k : haendisch) {
                TSaldoJahr r;
                if (saldoLesen(r, k))
                    r.ChangeEBKontoSaldo(true);
            }
        }
    }
}

} // namespace

void TJournalKorrektur::intEBNeuRechnen(bool nurLetztesBJ)
{
    // Must come before the years are read: a year without dates would otherwise be the first in
    // the list and be treated as the earliest fiscal year. It works in its own transactions,
    // completed before the large one begins.
    loescheFirstNullBJ();
    const std::vector<TJahr> jahre = jahreAufsteigend();
    if (jahre.empty())
        return;
    // Every opening balance is rebuilt inside one transaction: a failure half-way would leave
    // balances zeroed that the carry-forward never reached.
    RunInTransaction([&] { ebNeuRechnenInTransaktion(jahre, nurLetztesBJ); });
}

// Without mitKorr nothing is computed or reported; with it all years are recomputed, not just
// those from the latest entry on.
void TJournalKorrektur::EBNeuRechnen(bool mitKorr)
{
    if (mitKorr)
        intEBNeuRechnen(false);
}

// Returns true on every path. What it does is the adjustment, and only for main movements on
// accounts that are not G/L accounts, when mitKorr is set and a parallel movement on the
// collective account exists.
bool TJournalKorrektur::PruefeKBSammelIstPersBetrag(bool mitKorr, TKontoBewegung& KB)
{
    if (!mitKorr || KB.LBuchungstyp_Nr() != btHaupt)
        return true;
    TKonto* k = KontoWoPBID(int32_t(KB.fKonto_ID));
    if (!k || k->LKontoart_Nr() == kaSachkonto)
        return true;
    if (const std::unique_ptr<TKontoBewegung> p = KB.SuchePersamKto())
        SammelBetragAngleichen(KB, *p);
    return true;
}

bool TJournalKorrektur::SammelBetragAngleichen(TKontoBewegung& KB, TKontoBewegung& twin)
{
    // One list of member pointers serves both the comparison and the copying, so a field added
    // here takes part in both.
    TCurrencyField TBaseKontoBewegungRow::* const felder[] = {&TBaseKontoBewegungRow::fNetto_KB, &TBaseKontoBewegungRow::fNetto_KB_Euro,
                                                             &TBaseKontoBewegungRow::fNetto_KB_Fremd, &TBaseKontoBewegungRow::fMwst_KB,
                                                             &TBaseKontoBewegungRow::fMwst_KB_Euro, &TBaseKontoBewegungRow::fMwst_KB_Fremd};
    // A differing amount type alone is enough for a correction, even if all six amounts agree.
    bool anders = twin.LBetragstyp_Nr() != KB.LBetragstyp_Nr();
    for (auto f : felder)
        anders = anders || Currency(twin.*f) != Currency(KB.*f);
    if (!anders)
        return false;
    // Written from the stored row: the twin handed in may be a copy without its position.
    TKontoBewegung stand;
    if (!LiesID(stand, int32_t(twin.fID)))
        return false;
    for (auto f : felder)
        stand.*f = Currency(KB.*f);
    stand.SBetragstyp_Nr(KB.LBetragstyp_Nr());
    RunInTransaction([&] { stand.GetPB()->Update(); });
    // Brings the caller's object to the stored state, so it does not go on with the old amounts.
    // True means a row was written; false means no difference or no stored row.
    twin.Assign(&stand);
    return true;
}
