/*
 * Implements the account movement record: it keeps the month balance rows in step with inserted,
 * updated and removed movements and works out counter accounts, open item texts, amounts and
 * running balances on demand. Writes run through the Before and After hooks; BeforeUpdate reads
 * the stored row so that AfterUpdate can take its old amounts off the balance and put the new ones
 * on. Derived values stay in the record until ClearCache drops them, which the change, state
 * change and clean-up hooks do. Changing or removing a movement needs an active transaction, so
 * that movement, dependants and balances are undone together.
 */
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungCache.h"

#include "datamodel/records/DMandantKlJournal.h"

#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/posting/SyncKontoBew.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKoreBewegung.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSachkonto.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSTypes.h"
#include "base/values/SysFormat.h"

#include <QtCore/QDate>
#include <QtCore/QStringList>

#include <set>
#include <vector>

namespace {

// Null while mandantInland is not set. BewID turns that null into 0 and BewWaehrungRec turns 0
// back into null, so the three can be chained without a check in between.
const TWaehrungDaten* BewPrimaer() { return mandantInland ? mandantInland->Waehrung_Primaer() : nullptr; }
const TWaehrungDaten* BewSekundaer() { return mandantInland ? mandantInland->Waehrung_Sekundaer() : nullptr; }
bool BewGetauscht() { return mandantInland && mandantInland->Prim_Sek_tauschen(); }
int32_t BewID(const TWaehrungDaten* w) { return w ? w->ID : 0; }
TWaehrung* BewWaehrungRec(int32_t id) { return id == 0 ? nullptr : WehForBetragRec(id); }

// These names are passed to TbetragRec, which finds the amount and currency fields of a record by
// them. They have to match the field names of the records.
const QString BewPrefix = QStringLiteral("Waehrung");
const QString BewNetto = QStringLiteral("Netto_KB");
const QString BewMwst = QStringLiteral("Mwst_KB");

// A read that tolerates a missing row; the row's id, or 0.
template <class R, class Key>
bool BewLies(R& r, Key key)
{
    // The callback sets the key after the filter and before Curr reads, so one helper serves
    // records with different keys. The result is true only for status 0; the row is then in r.
    r.GetPB()->SetStatusFilter({4, 9});
    key(r);
    r.GetPB()->Curr();
    return r.GetPB()->status() == 0;
}

// Copies of the movements of a journal line, in key order, read in one walk over the line's key
// (the counter account of every movement of a large export asks for them); for reading only.
std::vector<std::unique_ptr<TKontoBewegung>> BewegungenDerZeile(int32_t zeileID)
{
    std::vector<std::unique_ptr<TKontoBewegung>> r;
    if (zeileID == 0)
        return r;
    // Get(9) can land on a row of another line when this one has no movements, so the loop
    // compares fJouZeile_ID itself instead of relying on the status alone.
    TKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(zeileID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeileID; b.GetPB()->Next()) {
        // The walk reuses b for each row, so what the caller keeps has to be a copy. The copies
        // are in memory only; sucheInZeile reads by id for callers that want to update.
        auto k = std::make_unique<TKontoBewegung>();
        k->CopyDataFrom(&b);
        r.push_back(std::move(k));
    }
    return r;
}

// The ids of the movements of a journal line, in key order.
std::vector<int32_t> BewDerZeile(int32_t zeileID)
{
    std::vector<int32_t> ids;
    if (zeileID == 0)
        return ids;
    // Ids are collected with the light base record and the walk is finished before anyone reads or
    // changes a movement, so a change cannot disturb the position in the key.
    TBaseKontoBewegung b;
    b.GetPB()->SetStatusFilter({4, 9});
    b.SetKeyRJournal_Zeile(zeileID);
    for (b.GetPB()->Get(9); b.GetPB()->status() == 0 && b.fJouZeile_ID == zeileID; b.GetPB()->Next())
        ids.push_back(b.fID);
    return ids;
}

// The ids of the lines of a voucher with one split number, in (voucher, split, id) order.
std::vector<int32_t> BewZeilenDesSplitts(int32_t headID, int16_t splitt)
{
    std::vector<int32_t> ids;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Id 0 as the last key part starts the walk before the first line of the split. It ends as
    // soon as the voucher or the split number differs.
    z.SetKeyJouHeadIDinSplittNummerID(headID, splitt, 0);
    for (z.GetPB()->Get(9); z.GetPB()->status() == 0 && z.fJouHead_ID == headID && z.finSplitt_Nummer == splitt;
         z.GetPB()->Next())
        ids.push_back(z.fID);
    return ids;
}

// A movement with fVormerk_Konto_ID shows that account in square brackets, for example [4711], and
// its fKonto_ID is then ignored. If the account is not found the result is [] in the first case
// and an empty string in the second.
QString BewKontoText(TBaseKontoBewegung& m)
{
    if (m.fVormerk_Konto_ID != 0) {
        TKonto* v = KontoWoPBID(m.fVormerk_Konto_ID);
        return QLatin1Char('[') + (v ? v->LKtonr() : QString()) + QLatin1Char(']');
    }
    TKonto* k = KontoWoPBID(m.fKonto_ID);
    return k ? k->LKtonr() : QString();
}

QString BewKurztext(int32_t kontoID)
{
    TKonto* k = KontoWoPBID(kontoID);
    return k ? k->LKurztext() : QString();
}

// "Konto: <nr> OP: <date> <number>" of an open item; empty when it is missing.
QString BewOPText(int32_t opID)
{
    // An empty result means there is no such item, and CheckKtoCache tests for that before adding
    // a tax hint. An item whose account is not found still gives a text, with the account number
    // left blank.
    TBaseOPHeader op;
    if (opID == 0 || !BewLies(op, [&](TBaseOPHeader& r) { r.SetKeyID(opID); }))
        return QString();
    TKonto* k = KontoWoPBID(op.fKonto_ID);
    return QStringLiteral("Konto: ") + (k ? k->LKtonr() : QString()) + QStringLiteral(" OP: ")
        + op.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + op.LOP_Nummer();
}

// The text begins with a space so that it can be appended directly. A short name of XY and 20
// percent give " (XY 20.0)".
QString BewMwstHinweis(TKontoBewegung& m)
{
    TDDEnum* e = m.LMwst_Art();
    return QStringLiteral(" (") + (e ? e->GetShort() : QString()) + QLatin1Char(' ')
        + FormatFloat(QStringLiteral("#0.0"), Currency(m.fMwst_Prozent).ToDouble()) + QLatin1Char(')');
}

// Without a currency the amount still ends with the separating space.
QString BewBetragText(Currency betrag, const TWaehrungDaten* w)
{
    return FormatFloat(QStringLiteral("#,##0.00"), betrag.ToDouble()) + QLatin1Char(' ') + (w ? w->Bezeichnung : QString());
}

} // namespace

// Default for the voucher number shown to users; it can be replaced, or emptied to make
// BewegungBelegnummer read the header itself. A header that is not found gives an empty string.
std::function<QString(int32_t)> JournalBelegnummerAnzeige = [](int32_t jouHeadID) {
    TJournalHeader h;
    h.GetPB()->SetStatusFilter({4});
    h.SetKeyID(jouHeadID);
    h.GetPB()->Curr();
    return h.GetPB()->status() == 0 ? h.LBelegnummer() : QString();
};
// Optional hook that BeforeRemove calls while the movement and its dependants still exist.
std::function<void(TKontoBewegung&)> KontoBewegungVorEntfernen;
// Receives level and text of messages. When it is not set, BewMelden writes the text to the Qt
// warning log and drops the level.
std::function<void(int, const QString&)> BewegungMeldung;
// Removes a whole journal line. entferneAbhaengige needs it to delete dependent rebookings; while
// it is empty they stay where they are.
std::function<void(int32_t)> JournalZeileEntfernen;
// While true, entferneAbhaengige only cuts the links of dependent movements instead of deleting
// their journal lines.
bool buchungsjahreditorLoescht = false;

namespace {
void BewMelden(int level, const QString& text)
{
    if (BewegungMeldung)
        BewegungMeldung(level, text);
    else
        qWarning("%s", qPrintable(text));
}
} // namespace

// Picks the source of the voucher number: the stored one when there is no header, else the display
// function, whose answer counts even when it is empty. Only when that function is unset is the
// header read here, and the stored number is then the fallback for a header that is not found.
QString BewegungBelegnummer(int32_t jouHeadID, const QString& gespeichert)
{
    if (jouHeadID == 0)
        return gespeichert;
    if (JournalBelegnummerAnzeige)
        return JournalBelegnummerAnzeige(jouHeadID);
    TBaseJournalHeader h;
    if (!BewLies(h, [&](TBaseJournalHeader& r) { r.SetKeyID(jouHeadID); }))
        return gespeichert;
    return h.LBelegnummer_Alt();
}

// Returns true or throws, never false, so callers can ignore the result. The argument is the
// plural subject of the message, for example "Kontobewegungen".
bool BewegungPruefeTransaktion(const QString& was)
{
    if (TransactionActive())
        return true;
    throw ESaldoFehler(was + QStringLiteral(" dürfen nur innerhalb einer Transaktion geschrieben werden!"));
}

// Gives a fresh record that belongs to the caller, independent of any other instance of the same
// row. Id 0 and a row that does not exist both give null.
std::unique_ptr<TKontoBewegung> KontoBewegungLesen(int32_t id)
{
    if (id == 0)
        return nullptr;
    auto b = std::make_unique<TKontoBewegung>();
    if (!BewLies(*b, [&](TKontoBewegung& r) { r.SetKeyID(id); }))
        return nullptr;
    return b;
}

TKontoBewegung::TKontoBewegung() = default;
TKontoBewegung::~TKontoBewegung() = default;

// Drops what was built lazily from the fields. Pointers handed out earlier by LNetto_Betrag,
// LGegenKontoBew or LGegenKontoOP end here and must be fetched again. The counter account texts
// are not emptied, because CheckKtoCache clears them itself once the flag is false.
// fAlt_PersSammKto is not touched either; the hooks that want it gone reset it separately.
void TKontoBewegung::ClearCache()
{
    fBruttoBetrag.reset();
    fNettoBetrag.reset();
    fMwstBetrag.reset();
    isCached = false;
    fSoll = fHaben = fEB = Currency();
    GegenKontoIsCached = false;
    fGegenKontoIDs.clear();
    FGegenKontoBew.reset();
    FGegenKontoOP.reset();
    gegenKontoOPGelesen = false;
    fMwstSammelkontoRec.reset();
}

// ================================================================ month balance

std::tuple<int32_t, int16_t, int16_t, int32_t> TKontoBewegung::saldoSchluessel()
{
    // Key of the month balance row: account, year, month, foreign currency. Amounts in the primary
    // currency, or without one, go under currency 0. A movement on account 70 dated 15.03.2024
    // gives {70, 2024, 3, 0} in the primary currency and {70, 2024, 3, 5} in currency 5.
    const QDate d = LBelegdatum().ToDate();
    const int32_t primaer = BewID(BewPrimaer());
    const int32_t fremd = (fWaehrung_1_ID == 0 || fWaehrung_1_ID == primaer) ? 0 : int32_t(fWaehrung_1_ID);
    return {int32_t(fKonto_ID), int16_t(d.year()), int16_t(d.month()), fremd};
}

void TKontoBewegung::saldoMonatBuchen(std::initializer_list<std::pair<TKontoBewegung*, double>> teile)
{
    // The key is taken from the first part only. The list must therefore not be empty, and its
    // movements must share one key; AfterUpdate compares the keys before it passes two.
    const auto [konto, jahr, monat, fremd] = teile.begin()->first->saldoSchluessel();
    const int32_t primaer = BewID(BewPrimaer());
    TSaldoMonat m;
    m.GetPB()->SetStatusFilter({4});
    m.SetKeyNach_Konto(konto, jahr, monat, fremd);
    // The row is read for changing because the new totals depend on the stored ones. When it does
    // not exist yet, it is built in memory and inserted at the end instead of updated.
    const bool neu = !m.LesenFuerAenderung();
    if (neu) {
        m.Init();
        m.fMonat = monat;
        m.fJahr = jahr;
        m.fKonto_ID = konto;
        // The row needs a currency of its own: the foreign one, or the primary one when the key
        // part is 0. The amounts added later are kept in that currency.
        TWaehrung* w = BewWaehrungRec(fremd != 0 ? fremd : primaer);
        const TWaehrungDaten wd = w ? w->Daten() : TWaehrungDaten {};
        m.fWaehrung_1_ID = w ? int32_t(w->fID) : 0;
        m.SWaehrung_Auto_Nr(aeNicht);
        m.fFremdwaehrung_ID = fremd;
        // Both turnover sides start with explicit zero amounts in the row's currency, because the
        // loop below reads them back from the record before it adds anything.
        const TbetragRec null(w ? &wd : nullptr, Currency(), Currency(), Currency(), aeNicht);
        null.SaveToRecord(m, BewPrefix, QStringLiteral("Soll_Umsatz"));
        null.SaveToRecord(m, BewPrefix, QStringLiteral("Haben_Umsatz"));
    }
    // The factor adds (1) or takes off (-1). Replacing a debit net amount of 100 by 120 on a
    // turnover of 500 goes 500 - 100 = 400, then 400 + 120 = 520, with one write. Each part picks
    // its own side, so a movement that switched from credit to debit leaves one total and enters
    // the other.
    for (const auto& [b, faktor] : teile) {
        auto netto = TbetragRec::CreateFromRecord(*b, BewPrefix, BewNetto);
        auto mwst = TbetragRec::CreateFromRecord(*b, BewPrefix, BewMwst);
        netto->Multiplikation(faktor, true);
        mwst->Multiplikation(faktor, true);
        const QString seite = b->fSollbuchung ? QStringLiteral("Soll_Umsatz") : QStringLiteral("Haben_Umsatz");
        // Read from m in each round, not once before the loop: the second part must see the total
        // that the first part has saved into m.
        auto umsatz = TbetragRec::CreateFromRecord(m, BewPrefix, seite);
        // The amount type decides what counts on this account. With net 100 and tax 20, btBrutto
        // adds both for 120, btNetto adds 100 and btMwst adds 20. LKonto_Betrag and IdText follow
        // the same choice.
        const TBetragstyp typ = b->LBetragstyp_Nr();
        if (typ == btBrutto || typ == btNetto)
            umsatz->Addition(netto.get());
        if (typ == btBrutto || typ == btMwst)
            umsatz->Addition(mwst.get());
        umsatz->SaveToRecord(m, BewPrefix, seite);
    }
    neu ? m.GetPB()->Insert() : m.GetPB()->Update();
}

void TKontoBewegung::ChangeSaldo(bool Dazu)
{
    // While SaldenDatenLoeschen is set no balance is maintained at all, neither here nor in the
    // combined write of AfterUpdate.
    if (SaldenDatenLoeschen)
        return;
    // Nested into the caller's transaction; a failure is left to the caller's abort, which takes
    // the movement and every balance written so far back together.
    BeginTransaction();
    // Automatic open item rebookings never enter the month balance. The same test has to apply
    // when adding and when taking off, or the total would drift.
    if (!LIstAutomOPUmbuchung())
        saldoMonatBuchen({{this, Dazu ? 1.0 : -1.0}});
    EndTransaction();
}

// ================================================================ currency views

bool TKontoBewegung::LWaehrung_Auto_Umstellung() const
{
    return TSaldoWaehrungsSicht::Umstellung(fWaehrung_1_ID, LWaehrung_Auto_Nr());
}

TWaehrung* TKontoBewegung::LWaehrung()
{
    // With the automatic conversion on, the secondary currency takes the leading place and the
    // movement's own currency becomes the alternative; otherwise it is the other way round.
    // LWaehrung_Alternativ must stay the exact mirror of this.
    return LWaehrung_Auto_Umstellung() ? BewWaehrungRec(BewID(BewSekundaer())) : BewWaehrungRec(fWaehrung_1_ID);
}

TWaehrung* TKontoBewegung::LWaehrung_Alternativ()
{
    return LWaehrung_Auto_Umstellung() ? BewWaehrungRec(fWaehrung_1_ID) : BewWaehrungRec(BewID(BewSekundaer()));
}

TWaehrung* TKontoBewegung::LWaehrung_Inland()
{
    return BewWaehrungRec(BewID(mandantInland ? mandantInland->Waehrung_Inland() : nullptr));
}

TWaehrung* TKontoBewegung::LWaehrung_Inland_Alternativ()
{
    return BewWaehrungRec(BewID(mandantInland ? mandantInland->Waehrung_Alternativ() : nullptr));
}

void TKontoBewegung::SWaehrung(TWaehrung* value)
{
    // A currency outside the EU set cannot keep the automatic conversion, so the mark is switched
    // off with it. Clearing the currency with null leaves the mark as it was.
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

// Generates four views of one amount. Primaer and Alternativ pass the same two fields in opposite
// order under the same condition, so they always show different fields; the two Inland views do
// this with the book and euro fields, depending on whether primary and secondary currency are
// swapped.
#define BEW_SICHTEN(C, Name)                                                                                            \
    Currency C::L##Name##_Primaer() const                                                                              \
    {                                                                                                                  \
        return BewegungSicht(LWaehrung_Auto_Umstellung(), f##Name##_Euro, f##Name##_Fremd);                            \
    }                                                                                                                  \
    Currency C::L##Name##_Alternativ() const                                                                           \
    {                                                                                                                  \
        return BewegungSicht(LWaehrung_Auto_Umstellung(), f##Name##_Fremd, f##Name##_Euro);                            \
    }                                                                                                                  \
    Currency C::L##Name##_Inland() const { return BewegungSicht(BewGetauscht(), f##Name##_Euro, f##Name); }           \
    Currency C::L##Name##_Inland_Alternativ() const { return BewegungSicht(BewGetauscht(), f##Name, f##Name##_Euro); }
BEW_SICHTEN(TKontoBewegung, Netto_KB)
BEW_SICHTEN(TKontoBewegung, Mwst_KB)
#undef BEW_SICHTEN

void BewegungSchreibe(int32_t eigeneID, TCurrencyField& buch, TCurrencyField& euro, TCurrencyField& fremd,
                      const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2, Currency BetragZu1,
                      Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    // Computes one amount in its three forms: book, euro and the movement's own currency. The own
    // currency has to be set beforehand, because the target of the third form comes from eigeneID;
    // with id 0 no target is passed.
    TWaehrung* eigene = BewWaehrungRec(eigeneID);
    const TWaehrungDaten ziel = eigene ? eigene->Daten() : TWaehrungDaten {};
    // Results go through plain locals, since BerechneBetraege fills Currency values while the
    // record holds field objects. The fields are assigned only after the whole calculation is
    // done.
    Currency b, e, f;
    BerechneBetraege(Waehrung1, Waehrung2, BetragZu1, BetragZu2, Kurs, Ankaufskurs, eigene ? &ziel : nullptr, b, e, f,
                     TDateTime(NullDateTime));
    buch = b;
    euro = e;
    fremd = f;
}

void TKontoBewegung::SchreibeNetto_KB(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2,
                                      Currency BetragZu1, Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    BewegungSchreibe(fWaehrung_1_ID, fNetto_KB, fNetto_KB_Euro, fNetto_KB_Fremd, Waehrung1, Waehrung2, BetragZu1,
                     BetragZu2, Kurs, Ankaufskurs);
}

void TKontoBewegung::SchreibeMwst_KB(const TWaehrungDaten* Waehrung1, const TWaehrungDaten* Waehrung2,
                                     Currency BetragZu1, Currency BetragZu2, double& Kurs, bool Ankaufskurs)
{
    BewegungSchreibe(fWaehrung_1_ID, fMwst_KB, fMwst_KB_Euro, fMwst_KB_Fremd, Waehrung1, Waehrung2, BetragZu1,
                     BetragZu2, Kurs, Ankaufskurs);
}

// ================================================================ amounts

void TKontoBewegung::baueBetraege()
{
    // fBruttoBetrag is the mark that all three are built, so it is set last. Without a currency
    // nothing is built, and the getters return null, which their callers have to expect.
    if (fBruttoBetrag || fWaehrung_1_ID == 0)
        return;
    fNettoBetrag = TbetragRec::CreateFromRecord(*this, BewPrefix, BewNetto);
    fMwstBetrag = TbetragRec::CreateFromRecord(*this, BewPrefix, BewMwst);
    // Gross is net plus tax, for example 100 + 20 = 120. Addition changes the object it is called
    // on, hence the copy: adding to fNettoBetrag directly would spoil the net amount.
    fBruttoBetrag = fNettoBetrag->CreateCopy();
    fBruttoBetrag->Addition(fMwstBetrag.get());
}

// The part of the amount that counts on this account, according to the amount type. The object
// belongs to the movement and lives until the next ClearCache.
TbetragRec* TKontoBewegung::LKonto_Betrag()
{
    baueBetraege();
    switch (LBetragstyp_Nr()) {
    case btBrutto: return fBruttoBetrag.get();
    case btMwst: return fMwstBetrag.get();
    case btNetto: return fNettoBetrag.get();
    }
    return nullptr;
}

TbetragRec* TKontoBewegung::LBrutto_Betrag()
{
    baueBetraege();
    return fBruttoBetrag.get();
}

TbetragRec* TKontoBewegung::LNetto_Betrag()
{
    baueBetraege();
    return fNettoBetrag.get();
}

TbetragRec* TKontoBewegung::LMwst_Betrag()
{
    baueBetraege();
    return fMwstBetrag.get();
}

int TKontoBewegung::LOPVorzeichen()
{
    // The sign is 1 when the movement lies on the account's natural side and -1 otherwise.
    // Supplier accounts are natural on credit, others on debit: a debit on a customer account
    // gives 1, a debit on a supplier account -1, a credit there 1. An account that is not found
    // counts as debit; without an account id the result is 1 for both sides.
    if (fKonto_ID == 0)
        return 1;
    TKonto* k = KontoWoPBID(fKonto_ID);
    const bool natuerlichSoll = !k || k->LKontoart_Nr() != kaLieferantenkonto;
    return bool(fSollbuchung) != natuerlichSoll ? -1 : 1;
}

// ================================================================ running balances

void TKontoBewegung::baueLaufendeSalden()
{
    if (isCached)
        return;
    // Set before the lookup, so an account that is not found is not searched again for each of the
    // three getters; the balances then stay zero until ClearCache.
    isCached = true;
    fSoll = fHaben = fEB = Currency();
    TKonto* k = KontoWoPBID(fKonto_ID);
    if (!k)
        return;
    const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
    TbetragRec eb, soll, haben, budget, budgetJahr;
    // One call yields opening balance, debit and credit for this movement's date and id, in the
    // domestic currency. The two budget results are required by the call but not kept.
    k->Saldo_Am(LBelegdatum(), fID, inland, eb, soll, haben, budget, budgetJahr, false, false);
    fSoll = soll.LBetragPrimaer();
    fHaben = haben.LBetragPrimaer();
    fEB = eb.LBetragPrimaer();
}

Currency TKontoBewegung::LSollUmsatz()
{
    baueLaufendeSalden();
    return fSoll;
}

Currency TKontoBewegung::LHabenUmsatz()
{
    baueLaufendeSalden();
    return fHaben;
}

Currency TKontoBewegung::LEB()
{
    baueLaufendeSalden();
    return fEB;
}

// ================================================================ counter account

void TKontoBewegung::CheckKtoCache()
{
    // Fills all counter account fields in one pass, in two stages. First the own journal line is
    // searched for a main movement on the other side. If it has none, the lines with the same
    // voucher and split number are searched, and several accounts are merged into one list.
    if (GegenKontoIsCached)
        return;
    // Set before the early return, so a movement without a journal line is not examined again on
    // each getter call.
    GegenKontoIsCached = true;
    fGegenkontoKtonr.clear();
    fGegenKontoTxt.clear();
    fGegenKontoID = 0;
    fGegenKontoIDs.clear();
    fGegenKontoUIDNr.clear();
    fGegenkontoTxtInl.clear();
    fDivGGKtoOhneBetrag.clear();
    fVereinnahmtOPText.clear();
    fAkontoOPText.clear();
    if (fJouZeile_ID == 0)
        return;
    // Debit looks for credit and credit for debit.
    const bool gegenSeite = !bool(fSollbuchung);
    bool gefunden = false;
    // The loop has no early exit, because a later movement of the line can still carry an open
    // item text. If several main movements lie on the other side, the last one in key order stays.
    for (const auto& mp : BewegungenDerZeile(fJouZeile_ID)) {
        TKontoBewegung& m = *mp;
        // The tax hint is added only when this movement has no tax type of its own. It comes from
        // the movement with the open item link or, if that has none either, from the main movement
        // opposite it in the line.
        auto opText = [&](int32_t opID) {
            QString t = BewOPText(opID);
            if (t.isEmpty() || LMwst_Art_Nr() != maKeine)
                return t;
            if (m.LMwst_Art_Nr() != maKeine)
                return t + BewMwstHinweis(m);
            auto gegen = m.ZeilenGegenKto();
            if (gegen && gegen->LMwst_Art_Nr() != maKeine)
                return t + BewMwstHinweis(*gegen);
            return t;
        };
        if (m.fAkonto_OP_Header_ID != 0)
            fAkontoOPText = opText(m.fAkonto_OP_Header_ID);
        if (m.fVereinnahmt_OPH_ID != 0)
            fVereinnahmtOPText = opText(m.fVereinnahmt_OPH_ID);
        if (m.LBuchungstyp_Nr() == btHaupt && bool(m.fSollbuchung) == gegenSeite) {
            fGegenkontoKtonr = BewKontoText(m);
            fGegenKontoTxt = BewKurztext(m.fVormerk_Konto_ID != 0 ? m.fVormerk_Konto_ID : m.fKonto_ID);
            fGegenKontoID = m.fID;
            gefunden = true;
        }
    }
    // Remains false when the own line already gave the counter account; the id list is then
    // cleared at the end.
    bool ersteZeile = false;
    if (!gefunden) {
        TBaseJournalZeile eigene;
        if (BewLies(eigene, [&](TBaseJournalZeile& r) { r.SetKeyID(fJouZeile_ID); })) {
            const std::vector<int32_t> zeilen = BewZeilenDesSplitts(eigene.fJouHead_ID, eigene.finSplitt_Nummer);
            ersteZeile = !zeilen.empty() && zeilen.front() == fJouZeile_ID;
            std::set<QString> gesehen;
            QString h, p;
            const TWaehrungDaten* inland = mandantInland ? mandantInland->Waehrung_Inland() : nullptr;
            // Builds the comma separated id list, for example 12,15,18.
            auto ids = [&](int32_t id) {
                if (!fGegenKontoIDs.isEmpty())
                    fGegenKontoIDs += QLatin1Char(',');
                fGegenKontoIDs += QString::number(id);
            };
            for (int32_t zeile : zeilen) {
                auto c = sucheInZeile(zeile, gegenSeite, btHaupt);
                if (!c) {
                    // This line has no main movement on the other side. Its movement on the own
                    // side belongs to the same split, so it joins the id list but not the account
                    // texts; the movement's own line is left out.
                    auto eigeneSeite = sucheInZeile(zeile, !gegenSeite, btHaupt);
                    if (eigeneSeite && zeile != fJouZeile_ID)
                        ids(eigeneSeite->fID);
                    continue;
                }
                ids(c->fID);
                const QString n = BewKontoText(*c);
                // An account that occurs in several lines is listed once, with the amount of its
                // first line. The ids were already added above, so the id list still names the
                // later movements.
                if (gesehen.count(n))
                    continue;
                gesehen.insert(n);
                auto t = sucheInZeile(zeile, gegenSeite, btSteuer);
                TBaseUVADetail detail;
                // The tax amount is mentioned only if the line has a tax movement on that side,
                // this movement has a return detail whose tax kind is not exempt, and
                // fMitGegenUVADetail is off.
                const bool steuerHinweis = t && fUVA_Detail_ID != 0 && !fMitGegenUVADetail
                    && BewLies(detail, [&](TBaseUVADetail& r) { r.SetKeyID(fUVA_Detail_ID); })
                    && !BewegungSteuerfrei(TSteuerkontoart(qklayout::LEnum(detail.fSteuer_Art_ID, EIDTSteuerkontoart)));
                // Gives the account number, a colon, the gross amount and, where the hint applies,
                // the tax amount in brackets. It runs twice per account, once in domestic currency
                // and once in the movement's primary one. Without an amount object it shows zero.
                auto zeileText = [&](bool imInland) {
                    TbetragRec* b = c->LBrutto_Betrag();
                    const TWaehrungDaten* w = imInland ? inland : (b ? b->LWaehrungPrimaer() : nullptr);
                    const Currency betrag = b ? (imInland ? b->LBetragInland() : b->LBetragPrimaer()) : Currency();
                    QString s = n + QStringLiteral(": ") + BewBetragText(betrag, w);
                    if (steuerHinweis) {
                        TbetragRec* tb = t->LBrutto_Betrag();
                        const Currency tBetrag = tb ? (imInland ? tb->LBetragInland() : tb->LBetragPrimaer()) : Currency();
                        s += QStringLiteral(" (") + BewBetragText(tBetrag, w) + QLatin1Char(')');
                    }
                    return s;
                };
                // With a single account so far, the fields describe exactly that one. The two
                // amount texts are only kept aside in h and p, as they are needed just when a
                // second account turns up.
                if (gesehen.size() == 1) {
                    fGegenkontoKtonr = n;
                    fGegenKontoTxt = BewKurztext(c->fKonto_ID);
                    fGegenKontoID = c->fID;
                    fDivGGKtoOhneBetrag = n;
                    h = zeileText(true);
                    p = zeileText(false);
                } else {
                    // The second distinct account turns the result into a list: the number becomes
                    // DIV, the id 0, and the kept texts of the first account become its first
                    // entries. Accounts 4000, 4010 and 4020 end as DIV, with "4000 4010 4020" in
                    // fDivGGKtoOhneBetrag and three text lines.
                    if (gesehen.size() == 2) {
                        fGegenkontoKtonr = QStringLiteral("DIV");
                        fGegenKontoTxt = p;
                        fGegenkontoTxtInl = h;
                        fGegenKontoID = 0;
                    }
                    fDivGGKtoOhneBetrag += QLatin1Char(' ') + n;
                    fGegenkontoTxtInl += QStringLiteral("\r\n") + zeileText(true);
                    fGegenKontoTxt += QStringLiteral("\r\n") + zeileText(false);
                }
            }
        }
    }
    TKonto* k = KontoWoPBID(fKonto_ID);
    // The tax id number is shown when fMitGegenUVADetail is set. Otherwise it needs a general
    // ledger account and a return detail of the tax-free or non-taxable kind.
    bool uid = fMitGegenUVADetail;
    if (!uid && k && k->LKontoart_Nr() == kaSachkonto && fUVA_Detail_ID != 0) {
        TBaseUVADetail detail;
        if (BewLies(detail, [&](TBaseUVADetail& r) { r.SetKeyID(fUVA_Detail_ID); })) {
            const auto art = TSteuerkontoart(qklayout::LEnum(detail.fSteuer_Art_ID, EIDTSteuerkontoart));
            uid = art == suSteuerfrei || art == suNichtSteuerbar;
        }
    }
    if (uid)
        fGegenKontoUIDNr = LUIDNR();
    // Only the first line of a split keeps the id list, so evaluating it for several lines of the
    // split meets each group once.
    if (!ersteZeile)
        fGegenKontoIDs.clear();
}

// Each getter fills the whole cache first and then returns its field, so the first one called pays
// for the others.
#define BEW_GEGEN(Typ, Name, Feld)                                                                                     \
    Typ TKontoBewegung::L##Name()                                                                                      \
    {                                                                                                                  \
        CheckKtoCache();                                                                                               \
        return Feld;                                                                                                   \
    }
BEW_GEGEN(QString, GegenKontoKtoNr, fGegenkontoKtonr)
BEW_GEGEN(QString, GegenKontoTxt, fGegenKontoTxt)
BEW_GEGEN(int32_t, GegenKontoID, fGegenKontoID)
BEW_GEGEN(QString, GegenKontoIDs, fGegenKontoIDs)
BEW_GEGEN(QString, GegenKontoUIDNr, fGegenKontoUIDNr)
BEW_GEGEN(QString, GegenkontoTxtInl, fGegenkontoTxtInl)
BEW_GEGEN(QString, DivGGKtoOhneBetrag, fDivGGKtoOhneBetrag)
BEW_GEGEN(QString, VereinnahmtOPText, fVereinnahmtOPText)
BEW_GEGEN(QString, AkontoOPText, fAkontoOPText)
#undef BEW_GEGEN

TKontoBewegung* TKontoBewegung::LGegenKontoBew()
{
    // The record belongs to this movement and lives until ClearCache. With several counter
    // accounts the id is 0 and the result is null.
    if (!FGegenKontoBew)
        FGegenKontoBew = KontoBewegungLesen(LGegenKontoID());
    return FGegenKontoBew.get();
}

std::unique_ptr<TKontoBewegung> TKontoBewegung::sucheInZeile(int32_t zeileID, bool soll, int32_t buchungstyp)
{
    // Read by its id: the caller may change and update the movement found.
    for (int32_t id : BewDerZeile(zeileID)) {
        // Returns the first movement of the line, in key order, with the given side and posting
        // type. The caller owns it; no match and a line id of 0 both give null.
        auto m = KontoBewegungLesen(id);
        if (m && bool(m->fSollbuchung) == soll && int32_t(m->LBuchungstyp_Nr()) == buchungstyp)
            return m;
    }
    return nullptr;
}

std::unique_ptr<TKontoBewegung> TKontoBewegung::ZeilenGegenKto()
{
    return sucheInZeile(fJouZeile_ID, !bool(fSollbuchung), btHaupt);
}

// Like the search in CheckKtoCache, but it yields one movement instead of a list: first from the
// own line, then from the lines of the same split.
std::unique_ptr<TKontoBewegung> TKontoBewegung::CreateGegenKto2()
{
    if (auto g = ZeilenGegenKto())
        return g;
    TBaseJournalZeile eigene;
    if (fJouZeile_ID == 0 || !BewLies(eigene, [&](TBaseJournalZeile& r) { r.SetKeyID(fJouZeile_ID); }))
        return nullptr;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyJouHeadIDinSplittNummerID(eigene.fJouHead_ID, eigene.finSplitt_Nummer, 0);
    // All line ids are gathered before the first search, since each search below opens records of
    // its own.
    std::vector<int32_t> zeilen;
    for (z.GetPB()->Get(9);
         z.GetPB()->status() == 0 && z.fJouHead_ID == eigene.fJouHead_ID && z.finSplitt_Nummer == eigene.finSplitt_Nummer;
         z.GetPB()->Next())
        zeilen.push_back(z.fID);
    for (int32_t zeile : zeilen) {
        // A line with a main movement on our own side, such as the movement's own line, cannot be
        // the counter line. The first line without one decides, and the result is null if that
        // line has nothing on the other side either.
        if (sucheInZeile(zeile, bool(fSollbuchung), btHaupt))
            continue;
        return sucheInZeile(zeile, !bool(fSollbuchung), btHaupt);
    }
    return nullptr;
}

// Looks only at the first line of the voucher in journal order, whatever line this movement is in.
// It therefore differs from CreateGegenKto2, which goes by the split number.
std::unique_ptr<TKontoBewegung> TKontoBewegung::CreateGegenKto()
{
    TBaseJournalHeader h;
    if (fJouHead_ID == 0 || !BewLies(h, [&](TBaseJournalHeader& r) { r.SetKeyID(fJouHead_ID); }))
        return nullptr;
    TBaseJournalZeile z;
    z.GetPB()->SetStatusFilter({4, 9});
    // Processed and unprocessed vouchers are found through different keys. The id parts after the
    // header are 0, so the read starts at the voucher's first line.
    if (h.fVerarbeitet)
        z.SetKeyVerarbeitungsjournal_Alle(true, h.fBuchungsjahr_ID, h.LJournalart_Nr(), h.LVerarbeitungsdatum(),
                                          h.LVerarbeitungszeit(), h.fID, 0, 0);
    else
        z.SetKeyErfassungsjournal_Alle(false, h.fBuchungsjahr_ID, h.LJournalart_Nr(), h.fID, 0, 0);
    z.GetPB()->Get(9);
    // The read may land on the next voucher when this one has no lines.
    if (z.GetPB()->status() != 0 || z.fJouHead_ID != h.fID)
        return nullptr;
    return sucheInZeile(z.fID, !bool(fSollbuchung), btHaupt);
}

// These three search the movement's own side of its own line and differ only in the posting type.
// The movement itself can be the result if its type matches.
std::unique_ptr<TKontoBewegung> TKontoBewegung::SucheHauptKto() { return sucheInZeile(fJouZeile_ID, fSollbuchung, btHaupt); }
std::unique_ptr<TKontoBewegung> TKontoBewegung::SucheMwstKto() { return sucheInZeile(fJouZeile_ID, fSollbuchung, btSteuer); }
std::unique_ptr<TKontoBewegung> TKontoBewegung::SuchePersamKto()
{
    return sucheInZeile(fJouZeile_ID, fSollbuchung, btPersonen);
}

TBaseOPHeader* TKontoBewegung::LGegenKontoOP()
{
    // The flag, not the pointer, marks the search as done. Having no open item is a valid answer
    // and is remembered too, until ClearCache.
    if (gegenKontoOPGelesen)
        return FGegenKontoOP.get();
    gegenKontoOPGelesen = true;
    auto gegen = CreateGegenKto2();
    if (!gegen)
        return nullptr;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    // Only the first open item entry of the counter movement is used, even if it settles several
    // items.
    ob.SetKeyRKonto_Bewegung(gegen->fID);
    ob.GetPB()->Get(9);
    if (ob.GetPB()->status() != 0 || ob.fKontoBew_ID != gegen->fID)
        return nullptr;
    auto op = std::make_unique<TBaseOPHeader>();
    if (BewLies(*op, [&](TBaseOPHeader& r) { r.SetKeyID(ob.fOPHeader_ID); }))
        FGegenKontoOP = std::move(op);
    return FGegenKontoOP.get();
}

TDateTime TKontoBewegung::LGegenkontoOPDatum()
{
    TBaseOPHeader* op = LGegenKontoOP();
    return op ? op->LOP_Datum() : TDateTime(NullDateTime);
}

QString TKontoBewegung::LGegenKontoOPNummer()
{
    TBaseOPHeader* op = LGegenKontoOP();
    return op ? op->LOP_Nummer() : QString();
}

// ================================================================ other readers

QString TKontoBewegung::LOPInfo(int32_t ohneOPBewegung_ID)
{
    QStringList zeilen;
    if (fID == 0)
        return QString();
    // The ids are collected first and then read one by one. The entry given by the caller is left
    // out, so it can ask for the other items of the same movement.
    std::vector<int32_t> ids;
    TBaseOPBewegung ob;
    ob.GetPB()->SetStatusFilter({4, 9});
    ob.SetKeyRKonto_Bewegung(fID);
    for (ob.GetPB()->Get(9); ob.GetPB()->status() == 0 && ob.fKontoBew_ID == fID; ob.GetPB()->Next())
        if (ob.fID != ohneOPBewegung_ID)
            ids.push_back(ob.fID);
    for (int32_t id : ids) {
        TBaseOPBewegung m;
        if (!BewLies(m, [&](TBaseOPBewegung& r) { r.SetKeyID(id); }))
            continue;
        TBaseOPHeader op;
        BewLies(op, [&](TBaseOPHeader& r) { r.SetKeyID(m.fOPHeader_ID); });
        TBaseBelegart art;
        const QString artName = op.fBelegart_ID != 0 && BewLies(art, [&](TBaseBelegart& r) { r.SetKeyID(op.fBelegart_ID); })
            ? art.LBezeichnung()
            : QString();
        // One text line per open item entry: document type, number, date and amount. The amounts
        // of the related entries are appended to it below.
        QString zeile = artName + QLatin1Char(' ') + op.LOP_Nummer() + QLatin1Char(' ')
            + op.LOP_Datum().ToDate().toString(QStringLiteral("dd.MM.yyyy")) + QLatin1Char(' ') + BetragString(m.fBetrag);
        TBaseOPBewegung f;
        f.GetPB()->SetStatusFilter({4, 9});
        // Entries that share fFindIt belong together. The walk starts at bvOhneZahlung, and the
        // letters S, K, U and R mark discount, exchange difference, overpayment and special
        // payment.
        f.SetKeyFindItBuchvorgang(m.fFindIt, bvOhneZahlung);
        for (f.GetPB()->Get(9); f.GetPB()->status() == 0 && f.fFindIt == m.fFindIt; f.GetPB()->Next()) {
            if (Currency(f.fBetrag) == Currency())
                continue;
            QString kz;
            // The continue under default acts on the surrounding loop: entries of other kinds add
            // nothing to the text.
            switch (f.LBuchvorgang_Nr()) {
            case bvSkonto: kz = QStringLiteral(" S"); break;
            case bvKursdifferenz: kz = QStringLiteral(" K"); break;
            case bvUeberzahlung: kz = QStringLiteral(" U"); break;
            case bvSonderZahlung: kz = QStringLiteral(" R"); break;
            default: continue;
            }
            zeile += kz + QLatin1Char(' ') + BetragString(f.fBetrag);
        }
        zeilen << zeile;
    }
    return zeilen.join(QStringLiteral("\r\n"));
}

QString TKontoBewegung::LAnlagegueterInfo()
{
    QStringList texte;
    // The relation hands out one record object, and Next moves it to the following row. The loop
    // therefore tests the status and not a new pointer.
    for (TBaseAnlagegut* a = LAnlagegueter(); a && a->GetPB()->status() == 0; a->GetPB()->Next())
        texte << a->IdText();
    return texte.join(QStringLiteral("\r\n"));
}

void TKontoBewegung::BetragUmrechnen(TKonto& Konto)
{
    // The currency cache may drop a record on the next lookup: only copies are kept.
    const int32_t zielID = Konto.LWaehrungID();
    TWaehrung* ziel = BewWaehrungRec(zielID);
    // Nothing happens when the account has no currency, already has that of the movement, or has
    // one that is not foreign. The movement then keeps its amounts.
    if (!ziel || zielID == int32_t(fWaehrung_1_ID) || !ziel->LIstFremdwaehrung())
        return;
    const TWaehrungDaten zielDaten = ziel->Daten();
    BewMelden(5, QStringLiteral("Betrag umgerchnen: ") + IdText() + QStringLiteral(" nach ") + zielDaten.Bezeichnung);
    TWaehrung* alt = BewWaehrungRec(fWaehrung_1_ID);
    const TWaehrungDaten altDaten = alt ? alt->Daten() : TWaehrungDaten {};
    // Net and tax are converted separately from the old own-currency amounts, each starting from a
    // rate of 0. This has to happen before the currency id is changed and the old amounts are
    // overwritten.
    TbetragRec netto(&zielDaten, Currency(), Currency(), Currency(), aeNicht);
    TbetragRec mwst(&zielDaten, Currency(), Currency(), Currency(), aeNicht);
    double kurs = 0;
    netto.SchreibeBetraege(alt ? &altDaten : nullptr, nullptr, fNetto_KB_Fremd, Currency(), kurs, false, TDateTime(NullDateTime));
    kurs = 0;
    mwst.SchreibeBetraege(alt ? &altDaten : nullptr, nullptr, fMwst_KB_Fremd, Currency(), kurs, false, TDateTime(NullDateTime));
    // Looked up again by id, because the lookup of the old currency may have dropped the record
    // behind ziel.
    SWaehrung(BewWaehrungRec(zielID));
    // If the target is the primary or secondary currency, the amount already exists in the book or
    // euro field and is taken over unchanged. The converted value is used only for a third
    // currency, which avoids a rounding difference between fields of the same currency.
    if (zielID == BewID(BewPrimaer())) {
        fNetto_KB_Fremd = Currency(fNetto_KB);
        fMwst_KB_Fremd = Currency(fMwst_KB);
    } else if (zielID == BewID(BewSekundaer())) {
        fNetto_KB_Fremd = Currency(fNetto_KB_Euro);
        fMwst_KB_Fremd = Currency(fMwst_KB_Euro);
    } else {
        fNetto_KB_Fremd = netto.InternBetragF();
        fMwst_KB_Fremd = mwst.InternBetragF();
    }
    // Amount objects built earlier still carry the old currency. The change is in memory only;
    // writing the record is left to the caller.
    ClearCache();
}

TKonto* TKontoBewegung::LKontoWoPB() { return KontoWoPBID(fKonto_ID); }

QString TKontoBewegung::LBelegnummer() { return BewegungBelegnummer(fJouHead_ID, LBelegnummer_Alt()); }

bool TKontoBewegung::LIstMitKore()
{
    // A movement not yet stored has id 0 and cannot have cost movements. For others one read is
    // enough, as only the existence of a first entry matters.
    if (fID == 0)
        return false;
    TBaseKoreBewegung k;
    k.GetPB()->SetStatusFilter({4, 9});
    k.SetKeyKontoBewIDID(fID, 0);
    k.GetPB()->Get(9);
    return k.GetPB()->status() == 0 && k.fKontoBew_ID == fID;
}

bool TKontoBewegung::LIstAutomOPUmbuchung()
{
    TBaseJournalZeile z;
    // Without a journal line, or when it cannot be read, the movement counts as a normal one and
    // enters the balance.
    if (fJouZeile_ID == 0 || !BewLies(z, [&](TBaseJournalZeile& r) { r.SetKeyID(fJouZeile_ID); }))
        return false;
    // The mark is at the text's start: its first characters decide (every balance change asks).
    constexpr int kAnfang = 64;
    // LChar reads kAnfang bytes from the field. The check stops the build if the field ever
    // becomes shorter than that.
    static_assert(sizeof(z.fBuchungstext) >= kAnfang);
    return JournalZeileIstAutomOPUmbuchung(qklayout::LChar(z.fBuchungstext, kAnfang));
}

bool TKontoBewegung::LIstKammerumlage() { return TBuchenHlp::IstKammerumlage(this); }

// True for any account that is not a general ledger account. A general ledger account counts when
// a TBaseBereich record names it as an evidence account or a tax office names it as a VAT or input
// tax clearing account.
bool TKontoBewegung::LIstEAIntern()
{
    if (fKonto_ID == 0)
        return false;
    TKonto* k = KontoWoPBID(fKonto_ID);
    if (!k)
        return false;
    if (k->LKontoart_Nr() != kaSachkonto)
        return true;
    const int32_t sach = k->fSachkonto_ID;
    if (sach == 0)
        return false;
    TBaseBereich b;
    // Each key finds the account in one of four roles. The read can land on a neighbouring row, so
    // the fields are compared too; a match in any of the four is enough, whichever key led to the
    // row.
    for (auto setKey : {&TBaseBereich::SetKeyRErloes_Evidenzkonto, &TBaseBereich::SetKeyRAufwand_Evidenzkonto,
                        &TBaseBereich::SetKeyRAktiv_Evidenzkonto, &TBaseBereich::SetKeyRPassiv_Evidenzkonto}) {
        b.GetPB()->SetStatusFilter({4, 9});
        (b.*setKey)(sach);
        b.GetPB()->Get(9);
        if (b.GetPB()->status() == 0
            && (b.fErl_Evidenz_Kto_ID == sach || b.fAufw_Evidenz_Kto_ID == sach || b.fAktiv_Evidenz_Kto_ID == sach
                || b.fPassi_Evidenz_Kto_ID == sach))
            return true;
    }
    TBaseHausfinanzamt h;
    // Same procedure for the two clearing accounts of the tax offices.
    for (auto setKey : {&TBaseHausfinanzamt::SetKeyRUST_Zwischenkonto, &TBaseHausfinanzamt::SetKeyRVST_Zwischenkonto}) {
        h.GetPB()->SetStatusFilter({4, 9});
        (h.*setKey)(sach);
        h.GetPB()->Get(9);
        if (h.GetPB()->status() == 0 && (h.fUST_Zwischenkonto_ID == sach || h.fVST_Zwischenkonto_ID == sach))
            return true;
    }
    return false;
}

std::unique_ptr<TBaseMwstSammelkonto> TKontoBewegung::LMwst_Sammelkonto()
{
    // Tax office, tax area and return detail are all needed to build the key, so a movement
    // without one of them has no collective tax account.
    if (fMwst_Hausf_ID == 0 || fMwst_Bereich_ID == 0 || fUVA_Detail_ID == 0)
        return nullptr;
    // LiesMit takes these as holders for records it has to read itself. They must live as long as
    // the plain pointers below are used.
    std::unique_ptr<TBaseHausfinanzamt> eigenesH;
    std::unique_ptr<TBaseMwstBereich> eigenerB;
    std::unique_ptr<TBaseUVADetail> eigenesD;
    std::unique_ptr<TBaseNation> eigeneN;
    TBaseHausfinanzamt* h = TBuchungLesecache::LiesMit<TBaseHausfinanzamt>(fMwst_Hausf_ID, eigenesH);
    TBaseMwstBereich* b = h ? TBuchungLesecache::LiesMit<TBaseMwstBereich>(fMwst_Bereich_ID, eigenerB) : nullptr;
    TBaseUVADetail* d = b ? TBuchungLesecache::LiesMit<TBaseUVADetail>(fUVA_Detail_ID, eigenesD) : nullptr;
    if (!d)
        return nullptr;
    TBaseNation* n = TBuchungLesecache::LiesMit<TBaseNation>(h->fNation_ID, eigeneN);
    // The nation's own code comes first; the code stored at the tax office is the substitute when
    // the nation cannot be read.
    const QString nation = n ? n->LCode() : h->LNation_Code();
    const auto art = TSteuerkontoart(qklayout::LEnum(d->fSteuer_Art_ID, EIDTSteuerkontoart));
    auto s = std::make_unique<TBaseMwstSammelkonto>();
    if (BewLies(*s, [&](TBaseMwstSammelkonto& r) { r.SetKeyMwst_Nation(nation, b->fCode, LMwst_Art_Nr(), art); }))
        return s;
    // Codes above 999 fall back to their leading part when they have no entry of their own: 20003
    // is tried first, then 20003 / 1000 = 20. Codes up to 999 are tried once.
    if (b->fCode > 999 && BewLies(*s, [&](TBaseMwstSammelkonto& r) { r.SetKeyMwst_Nation(nation, b->fCode / 1000, LMwst_Art_Nr(), art); }))
        return s;
    return nullptr;
}

TKonto* TKontoBewegung::LAlt_PersSammKto()
{
    // A general ledger account has no collective account, so this answer comes before the stored
    // value and holds even if one was set by SAlt_PersSammKto.
    TKonto* k = KontoWoPBID(fKonto_ID);
    if (k && k->LKontoart_Nr() == kaSachkonto)
        return nullptr;
    if (fAlt_PersSammKto)
        return fAlt_PersSammKto.get();
    int32_t kontoID = 0;
    // A stored movement takes the account that was really posted in its line. The setting of the
    // account for the fiscal year is used only when there is no such posting, so a later change of
    // that setting does not alter old postings.
    if (fID != 0) {
        if (auto p = SuchePersamKto())
            kontoID = p->fKonto_ID;
    }
    if (kontoID == 0 && k && fBuchungsjahr_ID != 0) {
        TBaseBuchungsjahr bj;
        if (BewLies(bj, [&](TBaseBuchungsjahr& r) { r.SetKeyID(fBuchungsjahr_ID); }))
            if (TSachkonto* s = k->GetPersSammelkonto(&bj))
                if (TKonto* sk = KontoWoPBSachkontoID(s->fID))
                    kontoID = sk->fID;
    }
    if (kontoID == 0)
        return nullptr;
    // The result is an own copy, separate from the records the lookup functions return. It is kept
    // until a state change or clean-up; a failed search is not remembered and is repeated on the
    // next call.
    auto kopie = std::make_unique<TKonto>();
    if (!BewLies(*kopie, [&](TKonto& r) { r.SetKeyKonto_ID(kontoID); }))
        return nullptr;
    fAlt_PersSammKto = std::move(kopie);
    return fAlt_PersSammKto.get();
}

void TKontoBewegung::SAlt_PersSammKto(TKonto* value)
{
    // The old value goes first. After null, or an account that cannot be read, the next
    // LAlt_PersSammKto works the account out again.
    fAlt_PersSammKto.reset();
    if (!value)
        return;
    auto kopie = std::make_unique<TKonto>();
    if (BewLies(*kopie, [&](TKonto& r) { r.SetKeyKonto_ID(value->fID); }))
        fAlt_PersSammKto = std::move(kopie);
}

TDateTime TKontoBewegung::LMwst_PeriodeAsDateTime() const
{
    // The period is stored as year * 100 + month, with 0 for none. 202403 gives 2024 and 3, hence
    // 01.03.2024.
    if (fMwst_Periode == 0)
        return TDateTime(NullDateTime);
    return TDateTime::EncodeDate(fMwst_Periode / 100, fMwst_Periode % 100, 1);
}

void TKontoBewegung::SMwst_PeriodeAsDateTime(TDateTime value)
{
    if (double(value) == NullDateTime) {
        fMwst_Periode = 0;
        return;
    }
    // The day is lost: 17.03.2024 becomes 202403 and reads back as 01.03.2024.
    const QDate d = value.ToDate();
    fMwst_Periode = d.year() * 100 + d.month();
}

QString TKontoBewegung::GetZMKennzeichen()
{
    if (fMwst_Hausf_ID == 0 || fMwst_Nation_ID == 0 || fUVA_Detail_ID == 0)
        return QString();
    TBaseHausfinanzamt h;
    TBaseNation hn, mn;
    TBaseUVADetail d;
    if (!BewLies(h, [&](TBaseHausfinanzamt& r) { r.SetKeyID(fMwst_Hausf_ID); })
        || !BewLies(mn, [&](TBaseNation& r) { r.SetKeyID(fMwst_Nation_ID); })
        || !BewLies(d, [&](TBaseUVADetail& r) { r.SetKeyID(fUVA_Detail_ID); }))
        return QString();
    TLieferartHlp* hlp = glbLieferartHlp();
    // The helper is shared and keeps its settings between calls, so both nations and the date are
    // set before it is asked. A nation of the tax office that cannot be read is passed as null.
    hlp->SetHausfinanzamt_Nation(BewLies(hn, [&](TBaseNation& r) { r.SetKeyID(h.fNation_ID); }) ? &hn : nullptr);
    hlp->SetMwst_Nation(&mn, false);
    hlp->SetBelegdatum(LBelegdatum());
    const QString kz = hlp->KULieferartInfo(int(LKU_UID_Lieferart_Nr()), &d).ZMKennzeichen;
    // The mark R is suppressed up to period 201000; from 201001 on it is returned.
    if (kz == QStringLiteral("R") && fUID_Periode <= 201000)
        return QString();
    return kz;
}

Currency TKontoBewegung::GetZMVorzeichen()
{
    // Debit gives -1 and credit 1, and the marks 1 and 2 turn that round: a debit with mark 1
    // gives 1, a debit with another mark or none gives -1.
    int v = fSollbuchung ? -1 : 1;
    const QString kz = GetZMKennzeichen();
    if (kz == QStringLiteral("1") || kz == QStringLiteral("2"))
        v = -v;
    return Currency(v);
}

QString TKontoBewegung::IdText()
{
    TDDEnum* typ = LBuchungstyp();
    TKonto* k = KontoWoPBID(fKonto_ID);
    Currency betrag;
    // The amount shown is the one that counts on the account. Account or currency that cannot be
    // found appear as --, so the text can be used in messages about incomplete movements.
    switch (LBetragstyp_Nr()) {
    case btMwst: betrag = LMwst_KB_Primaer(); break;
    case btNetto: betrag = LNetto_KB_Primaer(); break;
    default: betrag = LMwst_KB_Primaer() + LNetto_KB_Primaer(); break;
    }
    TWaehrung* w = fWaehrung_1_ID != 0 ? LWaehrung() : nullptr;
    return QStringLiteral("Kontobewegung \"ID: ") + QString::number(fID) + QLatin1Char(' ')
        + (typ ? typ->GetText() : QString()) + QStringLiteral(" Konto: ") + (k ? k->LKtonr() : QStringLiteral("--"))
        + QStringLiteral(" Betrag: ") + FormatFloat(QStringLiteral("#,##0.00"), betrag.ToDouble()) + QLatin1Char(' ')
        + (w ? w->LBezeichnung() : QStringLiteral("--")) + QLatin1Char('"');
}

// ================================================================ relations

namespace {
// The values index rKontoBewegungSlot. bsAnzahl gives the array its size and has to stay last when
// a relation is added.
enum BewSlot { bsKonto, bsBuchungstyp, bsKontoart, bsMwstArt, bsAuto, bsBetragstyp, bsJournalart, bsUst, bsSteuerEA, bsKU, bsLI, bsAnzahl };
int rKontoBewegungSlot[bsAnzahl] = {};
} // namespace

void TKontoBewegung::SetupRelations()
{
    // The base class registers its relations first; then each entry of the array gets a slot.
    // LKonto and the enum getters read these slots, so they depend on this having run.
    TBaseKontoBewegung::SetupRelations();
    for (int& slot : rKontoBewegungSlot)
        slot = AddRelation();
}

TKonto* TKontoBewegung::LKonto()
{
    return RecToOne<TKonto>(this, rKontoBewegungSlot[bsKonto], fKonto_ID, false, &TKonto::SetKeyKonto_ID);
}

void TKontoBewegung::SKonto(TBaseKonto* value)
{
    // The account kind is stored in the movement as well and has to follow the account. Without an
    // account it is -1, not 0.
    fKonto_ID = value ? int32_t(value->fID) : 0;
    fKontoart_ID = value ? int32_t(value->fKontoart_ID) : -1;
}

void TKontoBewegung::SJournal_Header(TBaseJournalHeader* value)
{
    // Date, number and fiscal year are copied into the movement, so a later change of the header
    // does not reach it until the header is set again. The date also decides which month balance
    // row the movement belongs to.
    fJouHead_ID = value ? int32_t(value->fID) : 0;
    SBelegdatum(value ? value->LBelegdatum() : TDateTime(NullDateTime));
    SBelegnummer_Alt(value ? value->LBelegnummer_Alt() : QString());
    fBuchungsjahr_ID = value ? int32_t(value->fBuchungsjahr_ID) : 0;
}

void TKontoBewegung::SJournal_Zeile(TBaseJournalZeile* value)
{
    // As with the header, the tax rate and journal kind are copies taken at this moment.
    fJouZeile_ID = value ? int32_t(value->fID) : 0;
    fMwst_Prozent = value ? Currency(value->fMwst_Prozent) : Currency();
    fJournalart_ID = value ? int32_t(value->fJournalart_ID) : -1;
}

void TKontoBewegung::SKontosuche(TBaseKontosuche* value) { fKonto_ID = value ? int32_t(value->fKonto_ID) : 0; }

TBaseMwstSammelkonto* TKontoBewegung::LMwst_SammelkontoRec()
{
    // Searched anew on each call, which also ends the pointer returned by the previous one.
    fMwstSammelkontoRec = LMwst_Sammelkonto();
    return fMwstSammelkontoRec.get();
}

QK_REL_RANGE(TKontoBewegung, Kore_Bewegungen_ID, TBaseKoreBewegung, rKontoBewegungKore_Bewegungen, MakeKeyKontoBewIDID, 0, 0)

#define BEW_ENUM(Name, Slot, Feld)                                                                                     \
    TDDEnum* TKontoBewegung::L##Name() { return RecEnumRel(this, rKontoBewegungSlot[Slot], Feld); }
BEW_ENUM(Buchungstyp, bsBuchungstyp, fBuchungstyp_ID)
BEW_ENUM(Kontoart, bsKontoart, fKontoart_ID)
BEW_ENUM(Mwst_Art, bsMwstArt, fMwst_Art_ID)
BEW_ENUM(Waehrung_Auto, bsAuto, fWaehrung_Auto_ID)
BEW_ENUM(Betragstyp, bsBetragstyp, fBetragstyp_ID)
BEW_ENUM(Journalart, bsJournalart, fJournalart_ID)
BEW_ENUM(UST_Version, bsUst, fUST_Version_ID)
BEW_ENUM(SteuerUndEA, bsSteuerEA, fSteuerUndEA_ID)
BEW_ENUM(KU_UID_Lieferart, bsKU, fKU_UID_Lieferart_ID)
BEW_ENUM(LI_UID_Lieferart, bsLI, fLI_UID_Lieferart_ID)
#undef BEW_ENUM

// ================================================================ hooks

bool TKontoBewegung::BeforeUpdate()
{
    const bool weiter = TBaseKontoBewegung::BeforeUpdate();
    // The stored row is read by id while it still holds the old values; afterwards the amounts to
    // be taken off the balance would be gone. The reset comes first so that no row of an earlier
    // update is left over.
    fToBeChanged.reset();
    if (!FQuickUpdate2013V0To1)
        fToBeChanged = KontoBewegungLesen(fID);
    return weiter;
}

void TKontoBewegung::AfterUpdate(int16_t status)
{
    TBaseKontoBewegung::AfterUpdate(status);
    // Moved out before the checks, so the old row is released even when the update failed.
    std::unique_ptr<TKontoBewegung> alt = std::move(fToBeChanged);
    if (status != 0 || FQuickUpdate2013V0To1 || !alt)
        return;
    BeginTransaction();
    // Still on the same month row (the usual case: amounts or tax data changed): the old and the
    // new amounts go onto it in one write instead of a removal and a re-addition.
    const bool zaehlt = !SaldenDatenLoeschen && !LIstAutomOPUmbuchung();
    const bool altZaehlt = alt->fJouZeile_ID == fJouZeile_ID ? zaehlt : !SaldenDatenLoeschen && !alt->LIstAutomOPUmbuchung();
    // Comparing the keys covers account, year, month and currency. Two 10.03. dates on the same
    // account share a row; a change from March to April does not.
    if (zaehlt && altZaehlt && alt->saldoSchluessel() == saldoSchluessel()) {
        saldoMonatBuchen({{alt.get(), -1.0}, {this, 1.0}});
    } else {
        // Different rows, or one version that does not count: the old amounts leave their row and
        // the new ones enter theirs. ChangeSaldo repeats the test for automatic rebookings for
        // each version.
        alt->ChangeSaldo(false);
        ChangeSaldo(true);
    }
    EndTransaction();
}

void TKontoBewegung::AfterInsert(int16_t status)
{
    TBaseKontoBewegung::AfterInsert(status);
    if (status == 0)
        ChangeSaldo(true);
}

bool TKontoBewegung::BeforeRemove()
{
    // A movement removed outside a transaction would leave its month balance behind on a crash.
    BewegungPruefeTransaktion(QStringLiteral("Kontobewegungen"));
    // The order matters: the hook sees everything still in place, then the dependent rebookings
    // go, then the cost movements, and the base class with its relation checks comes last.
    if (KontoBewegungVorEntfernen)
        KontoBewegungVorEntfernen(*this);
    entferneAbhaengige(false);
    entferneAbhaengige(true);
    // The relation's cascade would remove the cost movements through their layout, past their
    // balance upkeep: they go through their own class first.
    for (;;) {
        // A new search in each round, because the entry found before has been removed. The loop
        // ends when the first row found no longer belongs to this movement.
        TKoreBewegung k;
        k.GetPB()->SetStatusFilter({4, 9});
        k.SetKeyKontoBewIDID(fID, 0);
        k.GetPB()->Get(9);
        if (fID == 0 || k.GetPB()->status() != 0 || k.fKontoBew_ID != fID)
            break;
        k.GetPB()->Remove();
    }
    return TBaseKontoBewegung::BeforeRemove();
}

void TKontoBewegung::entferneAbhaengige(bool akonto)
{
    // Handles movements that point to this one: with akonto those linked by fAkonto_KtoB_ID,
    // otherwise those linked by fVereinnahmt_KtoB_ID. An id of 0 would match movements without any
    // link.
    if (fID == 0)
        return;
    std::set<int32_t> versucht;
    for (;;) {
        TBaseKontoBewegung d;
        d.GetPB()->SetStatusFilter({4, 9});
        // The search starts from the beginning each time. Deleting or unlinking takes the row out
        // of this key range, so the next one moves to the front.
        akonto ? d.SetKeyRAkonto_Konto_Bewegung(fID) : d.SetKeyRVereinnahmt_Konto_Bewegung(fID);
        d.GetPB()->Get(9);
        if (d.GetPB()->status() != 0 || (akonto ? d.fAkonto_KtoB_ID : d.fVereinnahmt_KtoB_ID) != fID)
            return;
        // A settlement that cannot go stays; its relation then refuses this removal.
        if (!versucht.insert(d.fID).second)
            return;
        if (buchungsjahreditorLoescht) {
            // The link and the open item that goes with it are cleared together. The update runs
            // through the normal hooks of that movement and needs the same active transaction.
            auto r = KontoBewegungLesen(d.fID);
            if (akonto) {
                r->fAkonto_KtoB_ID = 0;
                r->fAkonto_OP_Header_ID = 0;
            } else {
                r->fVereinnahmt_KtoB_ID = 0;
                r->fVereinnahmt_OPH_ID = 0;
            }
            r->GetPB()->Update();
            continue;
        }
        if (!JournalZeileEntfernen || d.fJouZeile_ID == 0)
            return;
        // The voucher text is fetched before the line is deleted, while the header can still be
        // read for the message.
        TBaseJournalHeader h;
        const QString kopf = BewLies(h, [&](TBaseJournalHeader& r) { r.SetKeyID(d.fJouHead_ID); }) ? h.IdText() : QString();
        BewMelden(6, (akonto ? QStringLiteral("Akonto-Umbuchung in ") : QStringLiteral("Vereinnahmte Steuer in ")) + kopf
                         + QStringLiteral(" wurde gelöscht!"));
        // The whole journal line goes, not just the dependent movement, so debit and credit of the
        // rebooking disappear together.
        JournalZeileEntfernen(d.fJouZeile_ID);
    }
}

void TKontoBewegung::AfterRemove(int16_t status)
{
    TBaseKontoBewegung::AfterRemove(status);
    // Runs only after a successful removal; the record still holds the amounts that have to be
    // taken off.
    if (status == 0)
        ChangeSaldo(false);
}

void TKontoBewegung::BeforeChange()
{
    TBaseKontoBewegung::BeforeChange();
    // Checked after the base hook and before any field is derived. The exception stops the write.
    BewegungPruefeTransaktion(QStringLiteral("Kontobewegungen"));
    bool sperre = false;
    // While a journal line is written its accounts are read once for the line.
    TBuchungLesecache* lesecache = TBuchungLesecache::Aktiv();
    TBaseKonto* k = lesecache ? lesecache->Konto(fKonto_ID) : KontoWoPBID(fKonto_ID);
    if (k && k->LKontoart_Nr() == kaSachkonto && k->fSachkonto_ID != 0) {
        std::unique_ptr<TSachkonto> eigenes;
        // eigenes owns the record when LiesMit has to read it, so it must stay alive until the
        // mark has been taken from s.
        TSachkonto* s = TBuchungLesecache::LiesMit<TSachkonto>(k->fSachkonto_ID, eigenes);
        sperre = s && s->fSkontosperre;
    }
    // Always derived from the general ledger account, so a value set by hand does not survive a
    // write. Accounts of other kinds get false.
    fSkontosperre = sperre;
    TBaseWarengruppe g;
    // The number exists only for goods groups that keep the goods receipt book and is cleared
    // otherwise. A number already given stays. An empty one becomes month * 10000 + 9999, so March
    // gives 39999 and December 129999.
    if (fWarengruppe_ID == 0 || !BewLies(g, [&](TBaseWarengruppe& r) { r.SetKeyID(fWarengruppe_ID); }) || !g.fWareneingangsbuch)
        fWEB_Nummer = 0;
    else if (fWEB_Nummer == 0)
        fWEB_Nummer = LBelegdatum().ToDate().month() * 10000 + 9999;
}

void TKontoBewegung::AfterChange()
{
    TBaseKontoBewegung::AfterChange();
    // The written fields may differ from those the cached amounts and texts were built from.
    ClearCache();
}

void TKontoBewegung::BeforeStateChange()
{
    // The record is about to take on another state, so the collective account is dropped as well,
    // unlike in AfterChange.
    ClearCache();
    fAlt_PersSammKto.reset();
    TBaseKontoBewegung::BeforeStateChange();
}

void TKontoBewegung::CleanUp()
{
    ClearCache();
    fAlt_PersSammKto.reset();
    TBaseKontoBewegung::CleanUp();
}

// ================================================================ replication

namespace {
bool BewReplikationKomplett()
{
    // False while no system settings are loaded; the replication hooks then behave like the normal
    // ones.
    return mandantSystemeinstellung && mandantSystemeinstellung->LReplikationsStufe() == rsKomplett;
}
} // namespace

// At full replication the hook agrees without reading the old row, and no balance is booked here
// for replicated changes. The four functions must use the same condition, since AfterUpdate relies
// on the row that BeforeUpdate has kept.
bool TKontoBewegung::DBRepBeforeUpdate() { return BewReplikationKomplett() ? true : BeforeUpdate(); }
void TKontoBewegung::DBRepAfterUpdate(int16_t status)
{
    if (!BewReplikationKomplett())
        AfterUpdate(status);
}
void TKontoBewegung::DBRepAfterInsert(int16_t status)
{
    if (!BewReplikationKomplett())
        AfterInsert(status);
}
void TKontoBewegung::DBRepAfterRemove(int16_t status)
{
    if (!BewReplikationKomplett())
        AfterRemove(status);
}

// ================================================================ published properties

#define KB_CURR(Name) {#Name, GetTypeInfoPP(tikCurrency), QK_GETCURR(TKontoBewegung, L##Name)}
// The macro argument is both the published name and, with an L in front, the getter. Names spelled
// differently from their getter, such as GegenkontoKtonr, have to be written out in the list.
#define KB_STR(Name) {#Name, GetTypeInfoPP(tikString), QK_GETSTR(TKontoBewegung, L##Name)}
#define KB_INT(Name) {#Name, GetTypeInfoPP(tikInteger), QK_GETORD(TKontoBewegung, L##Name)}
#define KB_BOOL(Name) {#Name, GetTypeInfoPP(tikBoolean), QK_GETORD(TKontoBewegung, L##Name)}
#define KB_OBJ(Name, Cls) {#Name, RecPPType<Cls>(), QK_GETOBJ(TKontoBewegung, L##Name)}

QK_DEFINE_CLASS_EX(TKontoBewegung, "DMandantKl", [](auto& m) {
    // Makes the getters reachable by name, with their type. Most entries can only be read;
    // Kontosuche is the opposite, having no getter and a setter that sets the account. A name
    // changed here breaks whatever looks it up as text, and the compiler does not notice.
    RecSetPseudoProps(m, {
        KB_OBJ(Waehrung, TWaehrung),
        KB_OBJ(Waehrung_Alternativ, TWaehrung),
        KB_OBJ(Waehrung_Inland, TWaehrung),
        KB_OBJ(Waehrung_Inland_Alternativ, TWaehrung),
        KB_BOOL(Waehrung_Auto_Umstellung),
        KB_CURR(Netto_KB_Primaer),
        KB_CURR(Netto_KB_Alternativ),
        KB_CURR(Netto_KB_Inland),
        KB_CURR(Netto_KB_Inland_Alternativ),
        KB_CURR(Mwst_KB_Primaer),
        KB_CURR(Mwst_KB_Alternativ),
        KB_CURR(Mwst_KB_Inland),
        KB_CURR(Mwst_KB_Inland_Alternativ),
        KB_OBJ(Buchungstyp, TDDEnum),
        KB_OBJ(Kontoart, TDDEnum),
        KB_OBJ(Mwst_Art, TDDEnum),
        KB_OBJ(Waehrung_Auto, TDDEnum),
        KB_OBJ(KU_UID_Lieferart, TDDEnum),
        KB_OBJ(LI_UID_Lieferart, TDDEnum),
        KB_OBJ(Betragstyp, TDDEnum),
        KB_OBJ(Journalart, TDDEnum),
        KB_OBJ(UST_Version, TDDEnum),
        KB_OBJ(SteuerUndEA, TDDEnum),
        KB_OBJ(Anlagegueter, TBaseAnlagegut),
        KB_OBJ(Journal_Header, TBaseJournalHeader),
        KB_OBJ(Journal_Zeile, TBaseJournalZeile),
        KB_OBJ(Konto, TKonto),
        KB_OBJ(Hausfinanzamt, TBaseHausfinanzamt),
        KB_OBJ(Mwst_Bereich, TBaseMwstBereich),
        KB_OBJ(UVA_Detail, TBaseUVADetail),
        KB_OBJ(Mwst_Nation, TBaseNation),
        KB_OBJ(UVA_Konto, TBaseKonto),
        KB_OBJ(Akonto_OP_Header, TBaseOPHeader),
        KB_OBJ(Vereinnahmt_Konto_Bewegung, TBaseKontoBewegung),
        KB_OBJ(Konto_Bewegungen_Vereinnahmt, TBaseKontoBewegung),
        KB_OBJ(Akonto_Konto_Bewegung, TBaseKontoBewegung),
        KB_OBJ(Konto_Bewegungen_Akonto, TBaseKontoBewegung),
        KB_OBJ(Vereinnahmt_OP_Header, TBaseOPHeader),
        KB_OBJ(OeNB_Leistungsart, TBaseOeNBLeistungsart),
        KB_OBJ(OeNB_Leistungsnation, TBaseNation),
        KB_OBJ(Vormerkkonto, TBaseKonto),
        KB_OBJ(SteuerUndEA_Orig_OPHeader, TBaseOPHeader),
        KB_OBJ(Warengruppe, TBaseWarengruppe),
        KB_OBJ(Spender, TBaseSpender),
        KB_OBJ(Abgrenzung_Journal_Header, TBaseJournalHeader),
        KB_OBJ(EUOSS_Betr_Hausfinanzamt, TBaseHausfinanzamt),
        KB_OBJ(Kore_Bewegungen, TBaseKoreBewegung),
        KB_OBJ(Kore_Bewegungen_ID, TBaseKoreBewegung),
        KB_OBJ(OP_Bewegungen, TBaseOPBewegung),
        KB_OBJ(OP_Bewegungen_Inaktiv, TBaseOPBewegung),
        KB_OBJ(OP_Bewegungen2, TBaseOPBewegung),
        KB_OBJ(Waehrung_1, TBaseWaehrung),
        {"Kontosuche", RecPPType<TBaseKontosuche>(), nullptr, QK_SETOBJ(TKontoBewegung, TBaseKontosuche, SKontosuche)},
        KB_OBJ(Konto_Betrag, TbetragRec),
        {"Brutto_BetragRec", RecPPType<TbetragRec>(), QK_GETOBJ(TKontoBewegung, LBrutto_Betrag)},
        {"Netto_BetragRec", RecPPType<TbetragRec>(), QK_GETOBJ(TKontoBewegung, LNetto_Betrag)},
        {"Mwst_BetragRec", RecPPType<TbetragRec>(), QK_GETOBJ(TKontoBewegung, LMwst_Betrag)},
        KB_INT(BuchungsVorzeichen),
        KB_INT(BilanzVorzeichen),
        KB_INT(OPVorzeichen),
        {"Mwst_Sammelkonto", RecPPType<TBaseMwstSammelkonto>(), QK_GETOBJ(TKontoBewegung, LMwst_SammelkontoRec)},
        KB_CURR(SollUmsatz),
        KB_CURR(HabenUmsatz),
        KB_CURR(EB),
        {"GegenkontoKtonr", GetTypeInfoPP(tikString), QK_GETSTR(TKontoBewegung, LGegenKontoKtoNr)},
        {"GegenkontoID", GetTypeInfoPP(tikInteger), QK_GETORD(TKontoBewegung, LGegenKontoID)},
        {"GegenkontoTxt", GetTypeInfoPP(tikString), QK_GETSTR(TKontoBewegung, LGegenKontoTxt)},
        KB_BOOL(IstMitKore),
        KB_OBJ(Alt_PersSammKto, TKonto),
        {"Mwst_PeriodeAsDateTime", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TKontoBewegung, LMwst_PeriodeAsDateTime)},
        KB_STR(Belegnummer),
        KB_OBJ(KontoWoPB, TKonto),
        KB_STR(AkontoOPText),
        KB_STR(VereinnahmtOPText),
        KB_STR(DivGGKtoOhneBetrag),
        KB_STR(GegenkontoTxtInl),
        KB_STR(GegenKontoUIDNr),
        KB_OBJ(GegenKontoOP, TBaseOPHeader),
        {"GegenKontoOPDatum", GetTypeInfoPP(tikTDateTime), QK_GETFLOAT(TKontoBewegung, LGegenkontoOPDatum)},
        KB_STR(GegenKontoOPNummer),
        KB_OBJ(GegenKontoBew, TKontoBewegung),
        KB_BOOL(IstAutomOPUmbuchung),
    });
})
#undef KB_CURR
#undef KB_STR
#undef KB_INT
#undef KB_BOOL
#undef KB_OBJ
