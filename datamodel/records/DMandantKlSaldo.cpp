/*
 * Keeps the month and year balances of accounts in step with each other. A written month row
 * passes its turnovers to the year row of its fiscal year, which is created when needed and then
 * handed to the opening-balance update. A changed opening balance is in turn mirrored to a
 * collective account or to the opening-balance account of the company master. The hooks before an
 * update fetch the stored row and the hooks after it post the difference, so both must run on the
 * same object. Balance rows may be written only inside a transaction, except while
 * SaldenDatenLoeschen is set, when the postings to other rows are skipped as well.
 */
#include "datamodel/records/DMandantKlSaldo.h"

#include "datamodel/records/DMandantKlBewegung.h"

#include "datamodel/posting/EBUpd.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungCache.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"

#include <QtCore/QDate>

#include <vector>

namespace {

const TWaehrungDaten* SaldoPrimaer() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
const TWaehrungDaten* SaldoSekundaer() { return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr; }
bool SaldoGetauscht() { return mandantInland && mandantInland->Prim_Sek_tauschen(); }
// 0 stands for "no currency" throughout, so a missing client and a missing currency look the same
// to the callers.
int32_t SaldoID(const TWaehrungDaten* w) { return w ? w->ID : 0; }

TWaehrung* SaldoWaehrungRec(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }

// A balance that is written outside a transaction could be found without its year balance (or
// the reverse) after a crash; an account removal drops all of them together and may.
void SaldoPruefeTransaktion()
{
    if (!SaldenDatenLoeschen && !TransactionActive())
        throw ESaldoFehler(QStringLiteral("Salden dürfen nur innerhalb einer Transaktion geschrieben werden!"));
}

TDateTime SaldoMonatsErster(int jahr, int monat) { return TDateTime::EncodeDate(jahr, monat, 1); }
TDateTime SaldoMonatsLetzter(int jahr, int monat)
{
    return TDateTime::EncodeDate(jahr, monat, QDate(jahr, monat, 1).daysInMonth());
}

// The fiscal year that contains the month (its first day, else its last); none when no year does.
std::unique_ptr<TBuchungsjahr> SaldoJahrDesMonats(int jahr, int monat)
{
    // A month that two fiscal years share goes to the year holding its first day. The last day
    // decides only when the first lies in no year, as when the very first fiscal year begins on
    // the 15th.
    auto bj = TBuchungsjahr::CreateByDate(SaldoMonatsErster(jahr, monat));
    if (!bj)
        bj = TBuchungsjahr::CreateByDate(SaldoMonatsLetzter(jahr, monat));
    return bj;
}

Currency SaldoSicht(bool bedingung, Currency wenn, Currency sonst) { return bedingung ? wenn : sonst; }

// The turnover of one side in the currency asked for, from the side's three parts.
Currency SaldoSeiteWEH(int32_t eigene, TAutoEuro, Currency buch, Currency euro, Currency fremd, int32_t waehrungID)
{
    // A row without a currency of its own reports zero, even when the client's primary currency is
    // asked for.
    if (eigene == 0)
        return Currency();
    // With the client's currencies swapped, the book and euro columns change roles. Given 200 in
    // the book part and 100 in the euro part, the primary currency yields 200 normally and 100
    // when swapped. Both client currencies are tested before the row's own, so the foreign part is
    // returned only for a currency that is neither of them.
    const bool tausch = SaldoGetauscht();
    if (waehrungID == SaldoID(SaldoPrimaer()))
        return tausch ? euro : buch;
    if (waehrungID == SaldoID(SaldoSekundaer()))
        return tausch ? buch : euro;
    if (waehrungID == eigene)
        return fremd;
    return Currency();
}

// The ids of the rows rec's current key selects from its key buffer while more() holds.
// The stored version of a record about to be updated, read by its primary key.
template <class R>
std::unique_ptr<R> SaldoGespeichert(int32_t id)
{
    auto r = std::make_unique<R>();
    r->SetKeyID(id);
    r->GetPB()->Curr();
    return r;
}

// The stored version before an update: the read made for this change when there is one, else
// read afresh. Reusing the read is sound because the engine refuses the update (a conflict) when
// the row changed after that read, and the hooks after an update only run when it succeeded.
template <class R>
std::unique_ptr<R> SaldoVorAenderung(std::unique_ptr<R>& gelesen, int32_t id)
{
    // The move empties gelesen in either case, so a copy serves one update at most. The id
    // comparison rejects a copy of another row, for instance when the object has since been given
    // a different id; the stored row is then read afresh.
    std::unique_ptr<R> r = std::move(gelesen);
    return r && id != 0 && r->fID == id ? std::move(r) : SaldoGespeichert<R>(id);
}

// Reads rec by its set key and keeps a copy of the row as read in gelesen.
template <class R>
bool SaldoLesenFuerAenderung(R& rec, std::unique_ptr<R>& gelesen)
{
    // The key must be set beforehand. The copy is stored only after the read, because the AfterGet
    // hook of the balance classes discards the copy held so far.
    rec.GetPB()->Curr();
    if (rec.GetPB()->status() != 0)
        return false;
    auto kopie = std::make_unique<R>();
    rec.AssignTo(kopie.get());
    gelesen = std::move(kopie);
    return true;
}

// Collects the ids of the rows that follow the key set in rec, in key order, for as long as more()
// accepts them. Callers then read and change the rows one by one by id, so their writes cannot
// disturb the walk over the index. more() has to compare the leading key fields, or the walk would
// run on into the rows of other accounts or years.
template <class R, class More>
std::vector<int32_t> SaldoZeilen(R& rec, More more)
{
    std::vector<int32_t> ids;
    rec.GetPB()->SetStatusFilter({4, 9});
    for (rec.GetPB()->Get(9); rec.GetPB()->status() == 0 && more(rec); rec.GetPB()->Next())
        ids.push_back(rec.fID);
    return ids;
}

} // namespace

// The reading counterpart of the SaveToRecord calls below. Both must use the same currency and
// amount names, so that an amount returns to the columns it came from.
std::unique_ptr<TbetragRec> SaldoBetrag(TRecord& rec, const QString& betragBez)
{
    return TbetragRec::CreateFromRecord(rec, QStringLiteral("Waehrung"), betragBez);
}

// The currency outweighs the setting: one outside the EU group never switches, even with aeJetzt.
// With id 0, or an id without a currency record, the setting alone decides. aeAutomatisch follows
// the client and gives false when there is none.
bool TSaldoWaehrungsSicht::Umstellung(int32_t waehrung1ID, TAutoEuro autoEuro)
{
    if (waehrung1ID != 0) {
        TWaehrung* w = SaldoWaehrungRec(waehrung1ID);
        if (w && !w->fEU_Waehrung)
            return false;
    }
    if (autoEuro == aeJetzt)
        return true;
    return autoEuro == aeAutomatisch && mandantInland && mandantInland->automatischTauscht();
}

// Generates the four views of one amount from its three stored parts. With 200 in the book part,
// 100 in the euro part and 300 in the foreign part, Primaer is 300 and Alternativ 100, and the two
// trade places once the row's own currency has switched. Inland is 200 and Inland_Alternativ 100,
// and those trade places when the client swaps its currencies. The two conditions are independent
// of each other.
#define SALDO_SICHTEN_IMPL(C, Name)                                                                                    \
    Currency C::L##Name##_Primaer() const { return SaldoSicht(LWaehrung_Auto_Umstellung(), f##Name##_Euro, f##Name##_Fremd); } \
    Currency C::L##Name##_Alternativ() const { return SaldoSicht(LWaehrung_Auto_Umstellung(), f##Name##_Fremd, f##Name##_Euro); } \
    Currency C::L##Name##_Inland() const { return SaldoSicht(SaldoGetauscht(), f##Name##_Euro, f##Name); }            \
    Currency C::L##Name##_Inland_Alternativ() const { return SaldoSicht(SaldoGetauscht(), f##Name, f##Name##_Euro); }

// ================================================================ month balance

TSaldoMonat::~TSaldoMonat() = default;

// The copies go before the fields are reset: an object reused for a new row must not offer the old
// row as the earlier version in a later update.
void TSaldoMonat::Init()
{
    fToBeChanged.reset();
    fGelesen.reset();
    TBaseSaldoMonat::Init();
}

void TSaldoMonat::ReInit()
{
    fToBeChanged.reset();
    fGelesen.reset();
    TBaseSaldoMonat::ReInit();
}

// Any other read leaves the copy of an earlier one behind: it no longer shows the stored row.
void TSaldoMonat::AfterGet(int16_t status)
{
    fGelesen.reset();
    TBaseSaldoMonat::AfterGet(status);
}

// Meant for a read that is followed by an update of the same object: BeforeUpdate then takes the
// copy kept here and saves a second read. False means that no row was found for the key.
bool TSaldoMonat::LesenFuerAenderung() { return SaldoLesenFuerAenderung(*this, fGelesen); }

bool TSaldoMonat::LWaehrung_Auto_Umstellung() const { return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr()); }

// Names the currency of the _Primaer amounts, as LWaehrung_Alternativ does for the _Alternativ
// ones. It has to follow the same condition as those views, or an amount would be shown with the
// wrong currency.
TWaehrung* TSaldoMonat::LWaehrung()
{
    return LWaehrung_Auto_Umstellung() ? SaldoWaehrungRec(SaldoID(SaldoSekundaer())) : SaldoWaehrungRec(fWaehrung_1_ID);
}

TWaehrung* TSaldoMonat::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung() ? SaldoWaehrungRec(fWaehrung_1_ID) : SaldoWaehrungRec(SaldoID(SaldoSekundaer()));
}

void TSaldoMonat::SWaehrung(TWaehrung* value)
{
    // No currency stores id 0 and leaves the changeover setting as it is.
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    // Umstellung refuses such a currency anyway; storing aeNicht keeps the setting in agreement
    // with it.
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

SALDO_SICHTEN_IMPL(TSaldoMonat, Soll_Umsatz)
SALDO_SICHTEN_IMPL(TSaldoMonat, Haben_Umsatz)

// Fills the three parts of one amount from an amount in one or two currencies, converted into
// the record's own currency without a rate date.

#define SALDO_SCHREIBE(C, Name)                                                                                        \
    void C::Schreibe##Name(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,       \
                           Currency BetragZu2, double& Kurs, bool Ankaufskurs)                                          \
    {                                                                                                                  \
        BewegungSchreibe(fWaehrung_1_ID, f##Name, f##Name##_Euro, f##Name##_Fremd, Waehrung1, Waehrung2, BetragZu1, \
                         BetragZu2, Kurs, Ankaufskurs);                                                                 \
    }
SALDO_SCHREIBE(TSaldoMonat, Soll_Umsatz)
SALDO_SCHREIBE(TSaldoMonat, Haben_Umsatz)
SALDO_SCHREIBE(TSaldoJahr, EB)
SALDO_SCHREIBE(TSaldoJahr, Soll_Umsatz)
SALDO_SCHREIBE(TSaldoJahr, Haben_Umsatz)
#undef SALDO_SCHREIBE

Currency TSaldoMonat::SollUmsatzWEH(int32_t waehrungID) const
{
    return SaldoSeiteWEH(fWaehrung_1_ID, LWaehrung_Auto_Nr(), fSoll_Umsatz, fSoll_Umsatz_Euro, fSoll_Umsatz_Fremd, waehrungID);
}

Currency TSaldoMonat::HabenUmsatzWEH(int32_t waehrungID) const
{
    return SaldoSeiteWEH(fWaehrung_1_ID, LWaehrung_Auto_Nr(), fHaben_Umsatz, fHaben_Umsatz_Euro, fHaben_Umsatz_Fremd, waehrungID);
}

Currency TSaldoMonat::BudgetWEH(int32_t waehrungID) const
{
    // Budgets exist only in the client's two currencies, so any other currency yields zero. The
    // test for 0 matters without a client: both client ids are then 0 as well and would match.
    if (waehrungID != 0 && waehrungID == SaldoID(SaldoPrimaer()))
        return fBudget_1;
    if (waehrungID != 0 && waehrungID == SaldoID(SaldoSekundaer()))
        return fBudget_2;
    return Currency();
}

// The month is represented by its last day, so month 2 of 2024 gives 29 February 2024.
TDateTime TSaldoMonat::GetMonatAlsDatum() const { return SaldoMonatsLetzter(fJahr, fMonat); }

Currency TSaldoMonat::MonatsSaldo(int32_t Konto_ID, int Jahr_, int Monat_)
{
    // 3 sets both bits, so the result is debit minus credit.
    return CreateMonatsSaldoRec(Konto_ID, Jahr_, Monat_, 3)->LBetragPrimaer();
}

// was is a bit mask: 1 takes the debits, 2 the credits with a negative sign, and 3 gives the
// balance. With debits of 500 and credits of 200 the results are 500, -200 and 300. The rows of
// the month are added up across all foreign currencies. A month without rows gives a zero amount,
// never a null pointer.
std::unique_ptr<TbetragRec> TSaldoMonat::CreateMonatsSaldoRec(int32_t Konto_ID, int Jahr_, int Monat_, int32_t was)
{
    const TWaehrungDaten* p = SaldoPrimaer();
    const TWaehrungDaten* s = SaldoSekundaer();
    // When both client currencies are the same one, adding the euro column as well would count the
    // turnover twice.
    const bool zwei = SaldoID(p) != SaldoID(s);
    auto r = std::make_unique<TbetragRec>(p, Currency(), Currency(), Currency(), aeAutomatisch);
    TBaseSaldoMonat m;
    // The last key part is the foreign currency. Starting at 0 reaches the row without one first
    // and then the rows of the foreign currencies.
    m.SetKeyNach_Konto(Konto_ID, int16_t(Jahr_), int16_t(Monat_), 0);
    m.GetPB()->SetStatusFilter({4, 9});
    for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == Konto_ID && m.fJahr == Jahr_ && m.fMonat == Monat_;
         m.GetPB()->Next()) {
        if (was & 1) {
            r->AddToWEH(m.fSoll_Umsatz, p);
            if (zwei)
                r->AddToWEH(m.fSoll_Umsatz_Euro, s);
        }
        if (was & 2) {
            r->AddToWEH(-Currency(m.fHaben_Umsatz), p);
            if (zwei)
                r->AddToWEH(-Currency(m.fHaben_Umsatz_Euro), s);
        }
    }
    return r;
}

std::unique_ptr<TbetragRec> TSaldoMonat::CreateMonatsBudgetRec(int32_t Konto_ID, int Jahr_, int Monat_)
{
    const TWaehrungDaten* p = SaldoPrimaer();
    const TWaehrungDaten* s = SaldoSekundaer();
    auto r = std::make_unique<TbetragRec>(p, Currency(), Currency(), Currency(), aeAutomatisch);
    TBaseSaldoMonat m;
    m.SetKeyNach_Konto(Konto_ID, int16_t(Jahr_), int16_t(Monat_), 0);
    m.GetPB()->SetStatusFilter({4, 9});
    m.GetPB()->Get(9);
    // Only the row without a foreign currency counts for the budget, and it would be the first one
    // found. If the first row carries a foreign currency, the month has no budget row and the
    // amount stays zero.
    if (m.GetPB()->status() == 0 && m.fKonto_ID == Konto_ID && m.fJahr == Jahr_ && m.fMonat == Monat_ && m.fFremdwaehrung_ID == 0) {
        r->AddToWEH(m.fBudget_1, p);
        if (SaldoID(p) != SaldoID(s))
            r->AddToWEH(m.fBudget_2, s);
    }
    return r;
}

// Adds this month to its year row or takes it off. After a move of the row, it has to be called on
// the old version for the removal, since the year row is found from the object's own account,
// month and currency.
void TSaldoMonat::ChangeJahresSaldo(bool Dazu) { jahresSaldoBuchen(Dazu ? this : nullptr, Dazu ? nullptr : this); }

// Posts dazu minus weg to one year row in a single write; either may be null. The year row is
// located by the fields of this object, so both arguments must share its account, fiscal year and
// foreign currency.
void TSaldoMonat::jahresSaldoBuchen(const TSaldoMonat* dazu, const TSaldoMonat* weg)
{
    // An account removal drops the year rows too, so correcting them would be wasted work.
    if (SaldenDatenLoeschen)
        return;
    // A month outside every fiscal year would land in no year balance: its turnovers would be
    // lost to every report, so it is refused.
    // While a journal line is written, the fiscal year of a month is looked up once for the line.
    std::unique_ptr<TBuchungsjahr> eigenes;
    // The cache key joins year and month into one number, so March 2024 becomes 202403. Without an
    // active cache, eigenes owns the fiscal year and must live to the end of the method, because
    // bj points into it and is still used in the last call.
    TBuchungLesecache* lesecache = TBuchungLesecache::Aktiv();
    TBuchungsjahr* bj = lesecache ? lesecache->Gemerkt<TBuchungsjahr>("JahrDesMonats", fJahr * 100 + fMonat,
                                                                     [this] { return SaldoJahrDesMonats(fJahr, fMonat); })
                                  : (eigenes = SaldoJahrDesMonats(fJahr, fMonat)).get();
    if (!bj)
        throw ESaldoFehler(QStringLiteral("Saldomonat: kein Buchungsjahr für %1/%2!").arg(int(fMonat)).arg(int(fJahr)));
    TSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4});
    sj.SetKeyNach_Jahr(bj->fID, fKonto_ID, fFremdwaehrung_ID);
    // A year row is kept per fiscal year, account and foreign currency. The read also leaves the
    // copy that the update below uses as the earlier version.
    const bool neu = !sj.LesenFuerAenderung();
    if (neu) {
        sj.Init();
        sj.fBuchungsjahr_ID = bj->fID;
        sj.fKonto_ID = fKonto_ID;
        // A row with a foreign currency is kept in that currency, the others in the client's
        // primary one. Saving a zero amount under each of the three names fills the currency
        // columns along with the amounts.
        TWaehrung* w = SaldoWaehrungRec(fFremdwaehrung_ID != 0 ? int32_t(fFremdwaehrung_ID) : SaldoID(SaldoPrimaer()));
        const TWaehrungDaten wd = w ? w->Daten() : TWaehrungDaten {};
        const TbetragRec null(w ? &wd : nullptr, Currency(), Currency(), Currency(), aeNicht);
        for (const char* name : {"Haben_Umsatz", "Soll_Umsatz", "EB"})
            null.SaveToRecord(sj, QStringLiteral("Waehrung"), QString::fromLatin1(name));
        // Agrees with IstEBAutomatisch, which treats a missing year row as automatic.
        sj.fEB_Automatisch = true;
        sj.fFremdwaehrung_ID = fFremdwaehrung_ID;
        // Another currency row of the same account and year may exist already. The new row takes
        // over its term (G/L account) or its collective account (other accounts), so that the rows
        // of one account agree. Without the collective account, ChangeEBKontoSaldo would find
        // nowhere to mirror a later opening balance.
        TBaseSaldoJahr andere;
        andere.GetPB()->SetStatusFilter({4, 9});
        andere.SetKeyNach_Konto(fKonto_ID, bj->fID, 0);
        andere.GetPB()->Get(9);
        if (andere.GetPB()->status() == 0 && andere.fKonto_ID == fKonto_ID && andere.fBuchungsjahr_ID == bj->fID) {
            TKonto* k = KontoWoPBID(fKonto_ID);
            if (k && k->LKontoart_Nr() == kaSachkonto)
                sj.fFristigkeit_ID = andere.fFristigkeit_ID;
            else
                sj.fPers_EBKonto_ID = andere.fPers_EBKonto_ID;
        }
    }
    // With both versions given, only the difference reaches the year: a turnover of 1000 becomes
    // 1050 when a month goes from 100 to 150.
    auto add = [&](TCurrencyField& ziel, TCurrencyField TSaldoMonat::*feld) {
        Currency summe = ziel;
        if (dazu)
            summe = summe + Currency(dazu->*feld);
        if (weg)
            summe = summe - Currency(weg->*feld);
        ziel = summe;
    };
    add(sj.fSoll_Umsatz, &TSaldoMonat::fSoll_Umsatz);
    add(sj.fSoll_Umsatz_Euro, &TSaldoMonat::fSoll_Umsatz_Euro);
    add(sj.fSoll_Umsatz_Fremd, &TSaldoMonat::fSoll_Umsatz_Fremd);
    add(sj.fHaben_Umsatz, &TSaldoMonat::fHaben_Umsatz);
    add(sj.fHaben_Umsatz_Euro, &TSaldoMonat::fHaben_Umsatz_Euro);
    add(sj.fHaben_Umsatz_Fremd, &TSaldoMonat::fHaben_Umsatz_Fremd);
    // Only turnovers differ here. The hooks of the year row therefore find its opening balance
    // unchanged, or zero on a new row, and mirror nothing at this point.
    neu ? sj.GetPB()->Insert() : sj.GetPB()->Update();
    EBUpdateMitJahr(sj, false, false, *bj);
}

void TSaldoMonat::intSaldoCacheUngueltigMarkieren()
{
    const TDateTime erster = SaldoMonatsErster(fJahr, fMonat);
    const TDateTime letzter = SaldoMonatsLetzter(fJahr, fMonat);
    int32_t bjID = 0;
    // The current fiscal year is tried first and saves a lookup. The month counts as belonging to
    // it when the two periods overlap, so a month reaching only partly into the year matches too.
    if (AktBuchungsJahr && erster < AktBuchungsJahr->LBis_Datum() && letzter > AktBuchungsJahr->LVon_Datum()) {
        bjID = AktBuchungsJahr->fID;
    } else {
        auto bj = TBuchungsjahr::CreateByDate(letzter);
        if (!bj)
            bj = TBuchungsjahr::CreateByDate(erster);
        // A month outside every fiscal year has no cached balances to mark, so this ends quietly
        // instead of throwing as the posting to the year does.
        if (!bj)
            return;
        bjID = bj->fID;
    }
    SaldoCacheUngueltigMarkieren(QStringLiteral("B"), 0, 0, bjID);
}

bool TSaldoMonat::budgetGleich(const TSaldoMonat& other) const
{
    return Currency(fBudget_1) == Currency(other.fBudget_1) && Currency(fBudget_2) == Currency(other.fBudget_2);
}

void TSaldoMonat::BeforeChange()
{
    TBaseSaldoMonat::BeforeChange();
    SaldoPruefeTransaktion();
}

bool TSaldoMonat::BeforeRemove()
{
    // The check comes before the base class, so a refused removal has not started anything yet.
    SaldoPruefeTransaktion();
    return TBaseSaldoMonat::BeforeRemove();
}

bool TSaldoMonat::BeforeUpdate()
{
    const bool weiter = TBaseSaldoMonat::BeforeUpdate();
    // The old amounts have to be fetched now: once the update is through, the database holds only
    // the new ones and the difference could no longer be formed.
    fToBeChanged = SaldoVorAenderung(fGelesen, fID);
    return weiter;
}

void TSaldoMonat::AfterUpdate(int16_t status)
{
    TBaseSaldoMonat::AfterUpdate(status);
    if (status != 0 || !fToBeChanged)
        return;
    // Taking the copy out of the field ends its use with this update, so a later one cannot
    // subtract it again.
    std::unique_ptr<TSaldoMonat> alt = std::move(fToBeChanged);
    // Budgets do not enter the year row, so only the cached balances need to hear of their change.
    if (!budgetGleich(*alt))
        intSaldoCacheUngueltigMarkieren();
    // The same year row on both sides (the usual case: only the turnovers changed) takes the
    // difference in one write instead of a removal and a re-addition.
    if (alt->fKonto_ID == fKonto_ID && alt->fJahr == fJahr && alt->fMonat == fMonat && alt->fFremdwaehrung_ID == fFremdwaehrung_ID) {
        jahresSaldoBuchen(this, alt.get());
        return;
    }
    // The row has moved to another account, month or currency. The old version clears its own year
    // row and the new one adds to its own; each call finds its target by the fields of its object.
    alt->ChangeJahresSaldo(false);
    ChangeJahresSaldo(true);
}

void TSaldoMonat::AfterInsert(int16_t status)
{
    TBaseSaldoMonat::AfterInsert(status);
    if (status != 0)
        return;
    const bool admin = MandantEinstInternerAdmin && MandantEinstInternerAdmin();
    // The year range does not bind the internal administrator; while the function that tells is
    // not installed, nobody counts as one. The row is already inserted when this throws, so the
    // exception has to end in a rollback of the surrounding transaction.
    if (!admin && (fJahr < 1900 || fJahr > 2100)) {
        EValidationViolation e(QStringLiteral("Saldomonat: Jahr muss zwischen 1900 und 2100 liegen!"));
        e.fWriteToLog = true;
        throw e;
    }
    ChangeJahresSaldo(true);
    if (Currency(fBudget_1) != Currency() || Currency(fBudget_2) != Currency())
        intSaldoCacheUngueltigMarkieren();
}

void TSaldoMonat::AfterRemove(int16_t status)
{
    TBaseSaldoMonat::AfterRemove(status);
    if (status != 0 || SaldenDatenLoeschen)
        return;
    // Debit and credit that cancel out still sit in the year's turnovers: they are taken off
    // unless the month holds no turnover at all.
    const bool umsatz = Currency(fSoll_Umsatz) != Currency() || Currency(fSoll_Umsatz_Euro) != Currency()
        || Currency(fSoll_Umsatz_Fremd) != Currency() || Currency(fHaben_Umsatz) != Currency()
        || Currency(fHaben_Umsatz_Euro) != Currency() || Currency(fHaben_Umsatz_Fremd) != Currency();
    // A month that held only a budget is left out, since posting it would write, or even create, a
    // year row for nothing but zeros.
    if (umsatz)
        ChangeJahresSaldo(false);
    if (Currency(fBudget_1) != Currency() || Currency(fBudget_2) != Currency())
        intSaldoCacheUngueltigMarkieren();
}

// ================================================================ year balance

TSaldoJahr::~TSaldoJahr() = default;

void TSaldoJahr::Init()
{
    fToBeChanged.reset();
    fGelesen.reset();
    TBaseSaldoJahr::Init();
}

void TSaldoJahr::ReInit()
{
    fToBeChanged.reset();
    fGelesen.reset();
    TBaseSaldoJahr::ReInit();
}

// Any other read leaves the copy of an earlier one behind: it no longer shows the stored row.
void TSaldoJahr::AfterGet(int16_t status)
{
    fGelesen.reset();
    TBaseSaldoJahr::AfterGet(status);
}

bool TSaldoJahr::LesenFuerAenderung() { return SaldoLesenFuerAenderung(*this, fGelesen); }

bool TSaldoJahr::LWaehrung_Auto_Umstellung() const { return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr()); }

SALDO_SICHTEN_IMPL(TSaldoJahr, EB)
SALDO_SICHTEN_IMPL(TSaldoJahr, Soll_Umsatz)
SALDO_SICHTEN_IMPL(TSaldoJahr, Haben_Umsatz)
#undef SALDO_SICHTEN_IMPL

// The months of this balance's own fiscal year: a balance of another year must not report the
// current year's turnovers.
Currency TSaldoJahr::LSumme(int kind, int32_t waehrungID)
{
    // kind selects what is added up: 1 the budget, 2 the debits, 3 the credits, and any other
    // value debits minus credits. The result is in the currency waehrungID, and zero when the
    // fiscal year cannot be read.
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({4});
    bj.SetKeyID(fBuchungsjahr_ID);
    bj.GetPB()->Curr();
    if (bj.GetPB()->status() != 0)
        return Currency();
    int vj, vm, vd, bjj, bm, bd;
    bj.LVon_Datum().DecodeDate(vj, vm, vd);
    bj.LBis_Datum().DecodeDate(bjj, bm, bd);
    Currency summe;
    TSaldoMonat m;
    m.GetPB()->SetStatusFilter({4, 9});
    // Year and month are compared as one number, so a fiscal year from July 2023 to June 2024 runs
    // from 202307 to 202406. After 202312 the step sets the month back to 1 and raises the year.
    for (int j = vj, mo = vm; j * 100 + mo <= bjj * 100 + bm; mo == 12 ? (mo = 1, ++j) : ++mo) {
        m.SetKeyNach_Konto(fKonto_ID, int16_t(j), int16_t(mo), 0);
        for (m.GetPB()->Get(9); m.GetPB()->status() == 0 && m.fKonto_ID == fKonto_ID && m.fJahr == j && m.fMonat == mo;
             m.GetPB()->Next()) {
            // The row without a foreign currency comes first in the key, so the budget is complete
            // once a foreign row appears. This break leaves the loop over the rows, whereas those
            // in the switch leave only the switch.
            if (kind == 1 && m.fFremdwaehrung_ID != 0)
                break;
            switch (kind) {
            case 1: summe += m.BudgetWEH(waehrungID); break;
            case 2: summe += m.SollUmsatzWEH(waehrungID); break;
            case 3: summe += m.HabenUmsatzWEH(waehrungID); break;
            default: summe += m.SollUmsatzWEH(waehrungID) - m.HabenUmsatzWEH(waehrungID); break;
            }
        }
    }
    return summe;
}

Currency TSaldoJahr::LJahresBudget()
{
    // Without a client the id is 0, for which BudgetWEH returns zero, so the sum is zero too.
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    return LSumme(1, SaldoID(inland));
}

// Adds this row's opening balance to the row that mirrors it, or takes it off again. Writing that
// row runs its own hooks, which carries the change on: 300 on a customer adds 300 to the
// collective account, whose update then posts -300 to the opening-balance account. There the chain
// ends, because that account returns before writing.
void TSaldoJahr::ChangeEBKontoSaldo(bool Dazu)
{
    if (SaldenDatenLoeschen)
        return;
    TKonto* k = KontoWoPBID(fKonto_ID);
    if (!k)
        return;
    const auto eigenerEB = SaldoBetrag(*this, QStringLiteral("EB"));
    int32_t zielKonto = 0;
    int32_t zielFremd = 0;
    std::unique_ptr<TbetragRec> aenderung;
    if (k->LKontoart_Nr() != kaSachkonto) {
        // A personal account whose area names no collective account has nowhere to mirror to.
        if (fPers_EBKonto_ID == 0)
            return;
        // fPers_EBKonto_ID is the id of a G/L account, while year rows are keyed by the account
        // row. It is therefore translated first, and sammel->fID is what goes into the key.
        TKonto* sammel = KontoWoPBSachkontoID(fPers_EBKonto_ID);
        if (!sammel)
            return;
        zielKonto = sammel->fID;
        // The collective account keeps its balance per foreign currency, so the mirror stays in
        // the currency of the personal account's row. In the other branch the target is the row
        // without a foreign currency.
        zielFremd = fFremdwaehrung_ID;
        aenderung = eigenerEB->CreateCopy();
    } else {
        // The opening balance of a G/L account needs its counter-entry. A missing account is
        // therefore an error here, and not passed over as in the case of a personal account.
        if (!firmenStamm || firmenStamm->fEB_Konto_ID == 0)
            throw EAssertionFailed(QStringLiteral("kein EB_Konto im Firmenstamm"));
        TKonto* ebKonto = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        if (!ebKonto)
            throw EAssertionFailed(QStringLiteral("kein EB_Konto im Firmenstamm"));
        // The opening-balance account is itself a G/L account; without this exit it would post
        // against itself and keep calling its own hooks.
        if (ebKonto->fID == fKonto_ID)
            return;
        zielKonto = ebKonto->fID;
        aenderung = eigenerEB->CreateCopy();
        // The counter-entry has the opposite sign, so 1000 on the account becomes -1000 on the
        // opening-balance account. The sign is turned on a copy, as is usual for a counter-entry.
        aenderung->Multiplikation(-1.0, false);
    }
    TSaldoJahr ziel;
    ziel.GetPB()->SetStatusFilter({4});
    ziel.SetKeyNach_Konto(zielKonto, fBuchungsjahr_ID, zielFremd);
    ziel.GetPB()->Curr();
    const bool neu = ziel.GetPB()->status() != 0;
    if (neu) {
        ziel.Init();
        ziel.fBuchungsjahr_ID = fBuchungsjahr_ID;
        ziel.fKonto_ID = zielKonto;
        ziel.fFremdwaehrung_ID = zielFremd;
        // A foreign row takes its currency from the amount being mirrored, the other one takes the
        // client's primary currency.
        const TWaehrungDaten* w = zielFremd != 0 ? eigenerEB->InternFWaehrung() : SaldoPrimaer();
        const TbetragRec null(w, Currency(), Currency(), Currency(), aeNicht);
        for (const char* name : {"Haben_Umsatz", "Soll_Umsatz", "EB"})
            null.SaveToRecord(ziel, QStringLiteral("Waehrung"), QString::fromLatin1(name));
        ziel.fEB_Automatisch = true;
    }
    auto eb = SaldoBetrag(ziel, QStringLiteral("EB"));
    // Subtracting the mirrored amount undoes an earlier addition exactly, because the sign was
    // already settled above for both directions.
    Dazu ? eb->Addition(aenderung.get()) : eb->Subtraktion(aenderung.get());
    eb->SaveToRecord(ziel, QStringLiteral("Waehrung"), QStringLiteral("EB"));
    neu ? ziel.GetPB()->Insert() : ziel.GetPB()->Update();
    // In the fiscal year of the euro changeover, with the euro as secondary currency, the mirror
    // row is passed on for further posting. This must follow the write above, so that the row
    // handed over is already stored.
    if (k->LKontoart_Nr() == kaSachkonto && SaldoSekundaer() && SaldoSekundaer()->Bezeichnung == QStringLiteral("EUR")
        && MandantDivEinstellung && MandantDivEinstellung->LEuroUmstellung()
        && MandantDivEinstellung->LEuroUmstBuchungsjahr_ID() == ziel.fBuchungsjahr_ID && SaldoJahrBucheEbNichtNullBeiEuroumstellung)
        SaldoJahrBucheEbNichtNullBeiEuroumstellung(ziel);
}

// Empty until another part of the program installs it; the call above tests for that.
std::function<void(TSaldoJahr&)> SaldoJahrBucheEbNichtNullBeiEuroumstellung;

void TSaldoJahr::BeforeChange()
{
    TBaseSaldoJahr::BeforeChange();
    SaldoPruefeTransaktion();
}

bool TSaldoJahr::BeforeRemove()
{
    SaldoPruefeTransaktion();
    return TBaseSaldoJahr::BeforeRemove();
}

bool TSaldoJahr::BeforeUpdate()
{
    const bool weiter = TBaseSaldoJahr::BeforeUpdate();
    fToBeChanged = SaldoVorAenderung(fGelesen, fID);
    return weiter;
}

void TSaldoJahr::AfterUpdate(int16_t status)
{
    TBaseSaldoJahr::AfterUpdate(status);
    if (status != 0 || !fToBeChanged)
        return;
    std::unique_ptr<TSaldoJahr> alt = std::move(fToBeChanged);
    // An update that changes only turnovers stops here, as do those coming from the month rows.
    // The collective account is compared as well: when it changes, the same amount has to move
    // from one account to the other.
    if (Currency(alt->fEB) == Currency(fEB) && Currency(alt->fEB_Euro) == Currency(fEB_Euro)
        && Currency(alt->fEB_Fremd) == Currency(fEB_Fremd) && alt->fPers_EBKonto_ID == fPers_EBKonto_ID)
        return;
    // The old version must do the removal, since it still names the former collective account. For
    // a G/L account going from 1000 to 1200, the opening-balance account first gets 1000 back and
    // then -1200, a net change of -200.
    alt->ChangeEBKontoSaldo(false);
    ChangeEBKontoSaldo(true);
}

void TSaldoJahr::AfterInsert(int16_t status)
{
    TBaseSaldoJahr::AfterInsert(status);
    if (status != 0)
        return;
    // A zero opening balance has nothing to mirror, and skipping it avoids creating an empty
    // target row.
    if (Currency(fEB) != Currency() || Currency(fEB_Euro) != Currency() || Currency(fEB_Fremd) != Currency())
        ChangeEBKontoSaldo(true);
}

void TSaldoJahr::AfterRemove(int16_t status)
{
    TBaseSaldoJahr::AfterRemove(status);
    if (status != 0)
        return;
    if (Currency(fEB) == Currency() && Currency(fEB_Euro) == Currency() && Currency(fEB_Fremd) == Currency())
        return;
    // The opening-balance account has no mirror of its own, so its removal ends here. During an
    // account removal ChangeEBKontoSaldo returns by itself.
    if (firmenStamm && firmenStamm->fEB_Konto_ID != 0) {
        TKonto* eb = KontoWoPBSachkontoID(firmenStamm->fEB_Konto_ID);
        if (eb && eb->fID == fKonto_ID)
            return;
    }
    ChangeEBKontoSaldo(false);
}

// Asks only the row without a foreign currency, which carries the setting for the account. A
// missing row counts as automatic.
bool TSaldoJahr::IstEBAutomatisch(int32_t BJ_ID, int32_t Konto_ID)
{
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4});
    sj.SetKeyNach_Jahr(BJ_ID, Konto_ID, 0);
    sj.GetPB()->Curr();
    return sj.GetPB()->status() != 0 || sj.fEB_Automatisch;
}

// Switches the opening balance of one account and year between automatic and manual, over all its
// currency rows. The transaction is opened first because the hooks of the year rows refuse any
// write without one.
void TSaldoJahr::MakeAutomatic(int32_t BJ_ID, int32_t Konto_ID, bool Auto, bool SetEbZero)
{
    BeginTransaction();
    TBaseSaldoJahr such;
    such.SetKeyNach_Jahr(BJ_ID, Konto_ID, 0);
    std::vector<int32_t> ids = SaldoZeilen(such, [&](TBaseSaldoJahr& r) { return r.fBuchungsjahr_ID == BJ_ID && r.fKonto_ID == Konto_ID; });
    // The walk starts at foreign currency 0, so if its first row has a foreign currency, the row
    // without one does not exist.
    bool ersteFremd = false;
    if (!ids.empty()) {
        TBaseSaldoJahr erste;
        erste.SetKeyID(ids.front());
        erste.GetPB()->Curr();
        ersteFremd = erste.fFremdwaehrung_ID != 0;
    }
    // A manual setting must be stored in the row without a foreign currency, because
    // IstEBAutomatisch looks only there and takes a missing row as automatic. The row is therefore
    // created even when the account has only foreign rows or none.
    if (!Auto && (ids.empty() || ersteFremd)) {
        TSaldoJahr neu;
        neu.Init();
        neu.fBuchungsjahr_ID = BJ_ID;
        neu.fKonto_ID = Konto_ID;
        const TbetragRec null(SaldoPrimaer(), Currency(), Currency(), Currency(), aeNicht);
        for (const char* name : {"Haben_Umsatz", "Soll_Umsatz", "EB"})
            null.SaveToRecord(neu, QStringLiteral("Waehrung"), QString::fromLatin1(name));
        neu.fEB_Automatisch = false;
        neu.fFremdwaehrung_ID = 0;
        neu.GetPB()->Insert();
        EBUpdate(neu, false, false);
        // Placed in front, the new row also takes part in the loop below and keeps the order of
        // the key.
        ids.insert(ids.begin(), neu.fID);
    }
    for (int32_t id : ids) {
        TSaldoJahr r;
        r.SetKeyID(id);
        r.GetPB()->Curr();
        // A row is passed over when it already has the wanted setting and is not to be cleared.
        // The row without a foreign currency is still processed for a manual setting, so that its
        // opening balance is updated each time.
        if (!(SetEbZero || bool(r.fEB_Automatisch) != Auto || (r.fFremdwaehrung_ID == 0 && !Auto)))
            continue;
        r.fEB_Automatisch = Auto;
        // Only a switch to manual without SetEbZero keeps the present amount. Clearing it goes
        // through the hooks of the update, which also take the old amount off the mirroring
        // account.
        if (Auto || SetEbZero) {
            r.fEB = Currency();
            r.fEB_Euro = Currency();
            r.fEB_Fremd = Currency();
        }
        r.GetPB()->Update();
        // For an automatic balance the update starts from the neighbouring year's rows instead, in
        // the block below.
        if (!Auto)
            EBUpdate(r, false, false);
    }
    // Finds the neighbouring year by position: the year is read by id to learn its end date, read
    // again through the key by date, and Next then steps to the neighbour. The second read is
    // needed because Next moves along the key last used.
    if (Auto && !ids.empty()) {
        TBaseBuchungsjahr bj;
        bj.SetKeyID(BJ_ID);
        bj.GetPB()->Curr();
        bj.GetPB()->SetStatusFilter({4, 9});
        bj.SetKeyBuchungsjahr(bj.LBis_Datum());
        bj.GetPB()->Curr();
        if (bj.GetPB()->status() == 0)
            bj.GetPB()->Next();
        // Without a neighbouring year there is nothing to carry over, and the cleared opening
        // balances stay at zero.
        if (bj.GetPB()->status() == 0) {
            const int32_t vorjahr = bj.fID;
            TBaseSaldoJahr v;
            v.SetKeyNach_Jahr(vorjahr, Konto_ID, 0);
            for (int32_t id : SaldoZeilen(v, [&](TBaseSaldoJahr& r) { return r.fBuchungsjahr_ID == vorjahr && r.fKonto_ID == Konto_ID; })) {
                TBaseSaldoJahr r;
                r.SetKeyID(id);
                r.GetPB()->Curr();
                EBUpdate(r, false, false);
            }
        }
    }
    EndTransaction();
}

// ================================================================ relations

namespace {
// Both classes share these positions, so each array has a place for every entry, including
// relations that only the other class offers. ssAnzahl must stay last, as it gives the array size.
enum SaldoSlot { ssKonto, ssFremd, ssW1, ssAuto, ssBJ, ssPersEB, ssSachEB, ssBudget, ssFrist, ssAnzahl };
int rSaldoMonatSlot[ssAnzahl] = {};
int rSaldoJahrSlot[ssAnzahl] = {};

template <class R>
int32_t SaldoRefID(R* value)
{
    return value ? int32_t(value->fID) : 0;
}
} // namespace

// The getter fetches the record through the relation slot, while the setter stores only the id,
// with 0 for none.
#define SALDO_REL(C, Slots, Name, Slot, Class, Feld, ...)                                                            \
    Class* C::L##Name() { return RecToOne<Class>(this, Slots[Slot], Feld __VA_ARGS__); }                               \
    void C::S##Name(Class* value) { Feld = SaldoRefID(value); }
// Enumerations store -1 for none, where record references store 0.
#define SALDO_ENUM(C, Slots, Name, Slot, Feld)                                                                        \
    TDDEnum* C::L##Name() { return RecEnumRel(this, Slots[Slot], Feld); }                                               \
    void C::S##Name(TDDEnum* value) { Feld = value ? value->d.Id : -1; }

void TSaldoMonat::SetupRelations()
{
    // The base class registers its relations first; the slots added here follow them. The getters
    // depend on these numbers, so this must have run before one is called.
    TBaseSaldoMonat::SetupRelations();
    for (int& slot : rSaldoMonatSlot)
        slot = AddRelation();
}

void TSaldoJahr::SetupRelations()
{
    TBaseSaldoJahr::SetupRelations();
    for (int& slot : rSaldoJahrSlot)
        slot = AddRelation();
}

// Written out instead of using the macro because the account is looked up by another key, through
// SetKeyKonto_ID.
TKonto* TSaldoMonat::LKonto() { return RecToOne<TKonto>(this, rSaldoMonatSlot[ssKonto], fKonto_ID, false, &TKonto::SetKeyKonto_ID); }
void TSaldoMonat::SKonto(TKonto* value) { fKonto_ID = SaldoRefID(value); }
SALDO_REL(TSaldoMonat, rSaldoMonatSlot, Fremdwaehrung, ssFremd, TWaehrung, fFremdwaehrung_ID)
SALDO_REL(TSaldoMonat, rSaldoMonatSlot, Waehrung_1, ssW1, TWaehrung, fWaehrung_1_ID)
SALDO_ENUM(TSaldoMonat, rSaldoMonatSlot, Waehrung_Auto, ssAuto, fWaehrung_Auto_ID)

TKonto* TSaldoJahr::LKonto() { return RecToOne<TKonto>(this, rSaldoJahrSlot[ssKonto], fKonto_ID, false, &TKonto::SetKeyKonto_ID); }
void TSaldoJahr::SKonto(TKonto* value) { fKonto_ID = SaldoRefID(value); }
SALDO_REL(TSaldoJahr, rSaldoJahrSlot, Buchungsjahr, ssBJ, TBuchungsjahr, fBuchungsjahr_ID)
SALDO_REL(TSaldoJahr, rSaldoJahrSlot, Fremdwaehrung, ssFremd, TWaehrung, fFremdwaehrung_ID)
SALDO_REL(TSaldoJahr, rSaldoJahrSlot, Pers_EBKonto, ssPersEB, TSachkonto, fPers_EBKonto_ID)
SALDO_REL(TSaldoJahr, rSaldoJahrSlot, Sach_EBKonto, ssSachEB, TSachkonto, fSach_EBKonto_ID)
SALDO_REL(TSaldoJahr, rSaldoJahrSlot, Waehrung_1, ssW1, TWaehrung, fWaehrung_1_ID)
SALDO_ENUM(TSaldoJahr, rSaldoJahrSlot, Waehrung_Auto, ssAuto, fWaehrung_Auto_ID)
SALDO_ENUM(TSaldoJahr, rSaldoJahrSlot, Budgetaufteilung, ssBudget, fBudgetaufteilung_ID)
SALDO_ENUM(TSaldoJahr, rSaldoJahrSlot, Fristigkeit, ssFrist, fFristigkeit_ID)
#undef SALDO_REL
#undef SALDO_ENUM

#define SALDO_WAEHRUNGEN(C)                                                                                            \
    TWaehrung* C::LWaehrung_Inland()                                                                                   \
    {                                                                                                                  \
        return SaldoWaehrungRec(SaldoID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr));                  \
    }                                                                                                                  \
    TWaehrung* C::LWaehrung_Inland_Alternativ()                                                                        \
    {                                                                                                                  \
        return SaldoWaehrungRec(SaldoID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr));              \
    }
SALDO_WAEHRUNGEN(TSaldoMonat)
SALDO_WAEHRUNGEN(TSaldoJahr)
#undef SALDO_WAEHRUNGEN

TWaehrung* TSaldoJahr::LWaehrung()
{
    // Follows the same rule as the month row, so that the currency fits the _Primaer views of the
    // year amounts.
    return LWaehrung_Auto_Umstellung() ? SaldoWaehrungRec(SaldoID(SaldoSekundaer())) : SaldoWaehrungRec(fWaehrung_1_ID);
}

TWaehrung* TSaldoJahr::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung() ? SaldoWaehrungRec(fWaehrung_1_ID) : SaldoWaehrungRec(SaldoID(SaldoSekundaer()));
}

void TSaldoJahr::SWaehrung(TWaehrung* value)
{
    fWaehrung_1_ID = SaldoRefID(value);
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// ================================================================ published properties

#define SM_CURR(C, Name) m.AddProp(QStringLiteral(#Name), GetTypeInfoPP(tikCurrency), QK_GETCURR(C, L##Name), nullptr)
// A null setter publishes the property as read-only, which suits the derived currencies.
#define SM_OBJ(C, Name, Class, Set) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(C, L##Name), Set)
#define SM_SET(C, Name, Class) QK_SETOBJ(C, Class, S##Name)
// The names must match the getters that SALDO_SICHTEN_IMPL generates for the same amount.
#define SM_VIEWS(C, Name)                                                                                              \
    SM_CURR(C, Name##_Primaer);                                                                                        \
    SM_CURR(C, Name##_Alternativ);                                                                                     \
    SM_CURR(C, Name##_Inland);                                                                                         \
    SM_CURR(C, Name##_Inland_Alternativ)
#define SM_WAEHRUNGEN(C)                                                                                               \
    SM_OBJ(C, Waehrung, TWaehrung, SM_SET(C, Waehrung, TWaehrung));                                                     \
    SM_OBJ(C, Waehrung_Alternativ, TWaehrung, nullptr);                                                                 \
    SM_OBJ(C, Waehrung_Inland, TWaehrung, nullptr);                                                                     \
    SM_OBJ(C, Waehrung_Inland_Alternativ, TWaehrung, nullptr);                                                          \
    m.AddProp(QStringLiteral("Waehrung_Auto_Umstellung"), GetTypeInfoPP(tikBoolean), QK_GETORD(C, LWaehrung_Auto_Umstellung), nullptr)

// The property names are formed from the macro arguments, so renaming a getter also renames the
// published property.
QK_DEFINE_CLASS_EX(TSaldoMonat, "DMandantKl", [](auto& m) {
    SM_WAEHRUNGEN(TSaldoMonat);
    SM_VIEWS(TSaldoMonat, Soll_Umsatz);
    SM_VIEWS(TSaldoMonat, Haben_Umsatz);
    SM_OBJ(TSaldoMonat, Waehrung_Auto, TDDEnum, SM_SET(TSaldoMonat, Waehrung_Auto, TDDEnum));
    SM_OBJ(TSaldoMonat, Konto, TKonto, SM_SET(TSaldoMonat, Konto, TKonto));
    SM_OBJ(TSaldoMonat, Fremdwaehrung, TWaehrung, SM_SET(TSaldoMonat, Fremdwaehrung, TWaehrung));
    SM_OBJ(TSaldoMonat, Waehrung_1, TWaehrung, SM_SET(TSaldoMonat, Waehrung_1, TWaehrung));
    m.AddProp(QStringLiteral("MonatAlsDatum"), GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TSaldoMonat, GetMonatAlsDatum), nullptr);
})

QK_DEFINE_CLASS_EX(TSaldoJahr, "DMandantKl", [](auto& m) {
    SM_WAEHRUNGEN(TSaldoJahr);
    SM_VIEWS(TSaldoJahr, EB);
    SM_VIEWS(TSaldoJahr, Haben_Umsatz);
    SM_VIEWS(TSaldoJahr, Soll_Umsatz);
    SM_OBJ(TSaldoJahr, Waehrung_Auto, TDDEnum, SM_SET(TSaldoJahr, Waehrung_Auto, TDDEnum));
    SM_OBJ(TSaldoJahr, Budgetaufteilung, TDDEnum, SM_SET(TSaldoJahr, Budgetaufteilung, TDDEnum));
    SM_OBJ(TSaldoJahr, Fristigkeit, TDDEnum, SM_SET(TSaldoJahr, Fristigkeit, TDDEnum));
    SM_OBJ(TSaldoJahr, Konto, TKonto, SM_SET(TSaldoJahr, Konto, TKonto));
    SM_OBJ(TSaldoJahr, Buchungsjahr, TBuchungsjahr, SM_SET(TSaldoJahr, Buchungsjahr, TBuchungsjahr));
    SM_OBJ(TSaldoJahr, Fremdwaehrung, TWaehrung, SM_SET(TSaldoJahr, Fremdwaehrung, TWaehrung));
    SM_OBJ(TSaldoJahr, Pers_EBKonto, TSachkonto, SM_SET(TSaldoJahr, Pers_EBKonto, TSachkonto));
    SM_OBJ(TSaldoJahr, Sach_EBKonto, TSachkonto, SM_SET(TSaldoJahr, Sach_EBKonto, TSachkonto));
    SM_OBJ(TSaldoJahr, Waehrung_1, TWaehrung, SM_SET(TSaldoJahr, Waehrung_1, TWaehrung));
    // Computed anew on each access by reading the fiscal year and its months, so it costs far more
    // than the stored columns.
    SM_CURR(TSaldoJahr, JahresBudget);
})
#undef SM_CURR
#undef SM_OBJ
#undef SM_SET
#undef SM_VIEWS
#undef SM_WAEHRUNGEN
