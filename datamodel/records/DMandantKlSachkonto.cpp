/*
 * Implements the ledger account record: checks before a write, follow-up work after it, guarded
 * removal, and views that choose the currency and amount to show. Updates rely on OldOne, a copy
 * of the row taken on a database status of 0; BeforeChange compares against it and leaves its
 * findings in recalcEB and txtChanged for AfterUpdate. An insert drops the copy and afterwards
 * creates the TKonto row that belongs to the account. The currency views need the client's
 * currency context to be loaded. Tables at the end publish the accessors by name.
 */
#include "datamodel/records/DMandantKlSachkonto.h"

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlSaldo.h"
#include "datamodel/records/DMandantKlWaehrung.h"
#include "datamodel/services/LSESaldenlisteInfos.h"
#include "datamodel/services/SharedMandantKl.h"

#include "base/values/SysFormat.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"

#include <cstring>
#include <optional>
#include <vector>

// AfterInsert copies these two flags into the TKonto row it creates, so a program that needs other
// values has to set them before it inserts accounts.
bool IstFIBU = true;
bool IstVOZI = false;
// Both hooks can be replaced or emptied. With an empty SachkontoSaldoJahrMakeAutomatic,
// AfterUpdate skips the recomputation and a direct call of DoRecalcEB throws; an empty
// SachkontoSaldoPruefen just drops the balance check.
std::function<void(int32_t, int32_t, bool, bool)> SachkontoSaldoJahrMakeAutomatic = TSaldoJahr::MakeAutomatic;
std::function<void(TKonto&)> SachkontoSaldoPruefen = [](TKonto& k) { k.SaldoPruefen(); };

namespace {


void SachkontoSteuerfreiFehler(const QString& text) { throw EValidationViolation(text); }

// Ids of every row a key range over the account holds.
template <class Rel>
std::vector<int32_t> SachkontoZeilen(Rel& rec)
{
    // The ids are gathered before the caller touches a row, because updating or removing rows
    // while stepping through the same range could disturb the cursor. The caller sets the key
    // first. Statuses 4 and 9 are let through so that an empty range gives an empty list instead
    // of an engine error.
    std::vector<int32_t> ids;
    rec.GetPB()->SetStatusFilter({4, 9});
    for (bool ok = RecFirstOfKey(&rec) != nullptr; ok; ok = (rec.GetPB()->Next(), rec.GetPB()->status() == 0))
        ids.push_back(rec.fID);
    return ids;
}

// The open client's currency context; the views cannot answer without one.
TMandantInland& SachkontoInland()
{
    // Callers dereference the result at once, so a missing context has to end here with a readable
    // message.
    if (!mandantInland)
        throw EAssertionFailed(QStringLiteral("Keine Währungsdaten des Mandanten geladen."));
    return *mandantInland;
}

// A context without the requested currency gives null, which the views pass on as "no currency".
TWaehrung* SachkontoWaehrung(const TWaehrungDaten* w) { return w ? WehForBetragRec(w->ID) : nullptr; }

} // namespace

TSachkonto::~TSachkonto() = default;

TKonto* TSachkonto::LKontoWoPB() { return KontoWoPBSachkontoID(fID); }

bool TSachkonto::LIstKore100()
{
    // Adds up the shares of the account's cost assignments and asks for exactly 100. Three rows of
    // 33.33 give 99.99 and answer false; 33.33, 33.33 and 33.34 answer true. An account without
    // assignments, or one whose id is still 0, answers false.
    TBaseSachkontoKst kst;
    kst.SetKeyRSachkonto(fID);
    Currency summe;
    bool eine = false;
    kst.GetPB()->SetStatusFilter({4, 9});
    for (bool ok = fID != 0 && RecFirstOfKey(&kst) != nullptr; ok; ok = (kst.GetPB()->Next(), kst.GetPB()->status() == 0)) {
        summe += Currency(kst.fWert);
        eine = true;
    }
    return eine && summe == Currency(100);
}

bool TSachkonto::IstAnlagegutSachkontoKtonr(const QString& Ktonr)
{
    // This test also guards the array access below, since only '0' to '9' give a valid index. For
    // the number "0400" the first digit picks entry 0, and LAFA_KtonrErsteZiffer0 decides the
    // answer.
    if (Ktonr.isEmpty() || Ktonr[0] < QLatin1Char('0') || Ktonr[0] > QLatin1Char('9'))
        return false;
    auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    using Getter = bool (TMandantDivEinstRec::*)() const;
    // The position in this table is the digit itself, so the entries must stay in ascending order
    // without gaps.
    static const Getter ziffer[] = {
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer0, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer1,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer2, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer3,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer4, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer5,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer6, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer7,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer8, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer9,
    };
    return ((*e).*ziffer[Ktonr[0].unicode() - '0'])();
}

// The kind is tested first, so the client settings are fetched only for accounts of kind
// saBestand.
bool TSachkonto::IstAnlagegutSachkonto() { return LArt_Nr() == saBestand && IstAnlagegutSachkontoKtonr(LKtonr()); }

int32_t TSachkonto::LIntIstPersSammelkonto()
{
    // Answers from the recorded year balances: 0 when no balance row names this account as its
    // fPers_EBKonto_ID, 1 when the first such row belongs to a customer account, 2 in the other
    // cases, including a balance row whose TKonto is missing. The remaining key segments start at
    // 0, so the first row may come from any year.
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_PersEBKonto(fID, 0, 0, 0);
    sj.GetPB()->Get(9);
    // When this account has no row, the read may stop on one of another account; comparing
    // fPers_EBKonto_ID tells the two apart.
    if (fID == 0 || sj.GetPB()->status() != 0 || sj.fPers_EBKonto_ID != fID)
        return 0;
    TBaseKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyKonto_ID(sj.fKonto_ID);
    k.GetPB()->Curr();
    return k.GetPB()->status() == 0 && k.LKontoart_Nr() == kaKundenkonto ? 1 : 2;
}

int32_t TSachkonto::LIntIstPersSammelkonto2()
{
    // Uses the same 0, 1 and 2 as LIntIstPersSammelkonto but asks the areas that name this account
    // as their collective account. It can therefore answer before a year balance has been
    // recorded. Only the area row the relation returns is looked at, not any further ones.
    TBaseBereich* b = LBereiche_Sammel();
    return b ? (b->fFuer_Kunde ? 1 : 2) : 0;
}

// ---------------------------------------------------------------- checks

void TSachkonto::BeforeChange()
{
    TBaseSachkonto::BeforeChange();
    SMatchcode(LMatchcode().toUpper());
    // True when a tax kind other than maKeine is chosen. Such an account must also name its tax
    // office, tax area and tax rate; each of them counts as missing when its id is 0.
    const bool steuer = fMwst_Art_ID != -1 && LMwst_Art_Nr() != maKeine;
    if (steuer) {
        if (fHausfinanzamt_ID == 0)
            throw EValidationViolation(QStringLiteral("Hausfinanzamt in ") + IdText() + QStringLiteral(" fehlt!"));
        if (fMwst_Bereich_ID == 0)
            throw EValidationViolation(QStringLiteral("Mwst-Bereich in ") + IdText() + QStringLiteral(" fehlt!"));
        if (fMwst_Prozent_ID == 0)
            throw EValidationViolation(QStringLiteral("Mwst-Prozent in ") + IdText() + QStringLiteral(" fehlt!"));
    }
    // Without a copy of the stored row, as after BeforeInsert, there is nothing to compare with.
    // The description then counts as changed and the role checks below do not apply.
    if (!OldOne) {
        txtChanged = true;
        return;
    }
    // The roles are checked only when the tax kind changes to a taxed one. If the account that
    // firmenStamm names in fGuV_Konto_ID goes from maKeine to a taxed kind, the write ends with an
    // exception; going back to maKeine passes, because steuer is then false. The three comparisons
    // with firmenStamm need that record to be loaded.
    if (steuer && OldOne->fMwst_Art_ID != fMwst_Art_ID) {
        if (firmenStamm) {
            if (firmenStamm->fGuV_Konto_ID == fID)
                SachkontoSteuerfreiFehler(QStringLiteral("GuV-Konto muss Steuerfrei sein!"));
            if (firmenStamm->fEB_Konto_ID == fID)
                SachkontoSteuerfreiFehler(QStringLiteral("EB-Konto muss Steuerfrei sein!"));
            if (firmenStamm->fEuroDiv_Konto_ID == fID)
                SachkontoSteuerfreiFehler(QStringLiteral("(Euro)Rundungsdifferenz-Konto muss Steuerfrei sein!"));
        }
        if (LMwst_Sammelkonten())
            SachkontoSteuerfreiFehler(QStringLiteral("Mwst-Sammelkonto muss Steuerfrei sein!"));
        // Pairs each relation accessor with the word used in the message, so a further area role
        // needs just one more entry here.
        const struct {
            TBaseBereich* (TBaseSachkonto::*bereich)();
            const char* rolle;
        } rollen[] = {{&TBaseSachkonto::LBereiche_Sammel, "Sammelkonto"},
                      {&TBaseSachkonto::LBereiche_Kursdiff, "Kursdifferenzkonto"},
                      {&TBaseSachkonto::LBereiche_Anzahlung, "Anzahlungskonto"}};
        for (const auto& r : rollen)
            if (TBaseBereich* b = (this->*r.bereich)()) {
                // The relation yields a TBaseBereich; the row is read again as TBereich so that
                // the message carries the text of that class's IdText.
                TBereich bereich;
                bereich.SetKeyID(b->fID);
                bereich.GetPB()->Curr();
                SachkontoSteuerfreiFehler(QString::fromUtf8(r.rolle) + QStringLiteral(" in ") + bereich.IdText()
                                          + QStringLiteral(" muss Steuerfrei sein!"));
            }
        if (LHausfinanzaemter_Ust_Zwischenkonto())
            SachkontoSteuerfreiFehler(QStringLiteral("Ust-Zwischenkonto muss Steuerfrei sein!"));
        if (LHausfinanzaemter_Vst_Zwischenkonto())
            SachkontoSteuerfreiFehler(QStringLiteral("Vst-Zwischenkonto muss Steuerfrei sein!"));
    }
    // Both findings are made before the write, while OldOne still holds the stored values.
    // DBStateNotify overwrites that copy on a status of 0, so AfterUpdate works from these flags
    // instead of comparing again.
    recalcEB = OldOne->fArt_ID != fArt_ID;
    txtChanged = OldOne->LBezeichnung() != LBezeichnung();
}

void TSachkonto::DBStateNotify(int16_t status)
{
    TBaseSachkonto::DBStateNotify(status);
    // Any other status leaves the previous copy in place, so after a failed write the next
    // BeforeChange still compares with the row last known to be stored.
    if (status != 0)
        return;
    if (!OldOne)
        OldOne = std::make_unique<TBaseSachkonto>();
    // Copies the raw data buffer and nothing else: relation slots and cursor position stay behind.
    // This relies on the base record holding the same GetSize() bytes of row data as this class; a
    // field kept outside that buffer would not be part of the comparison.
    std::memcpy(OldOne->GetDataPtr(), GetDataPtr(), size_t(GetSize()));
}

bool TSachkonto::BeforeInsert()
{
    // The same object may have read another account before. Dropping that copy keeps BeforeChange
    // from comparing the new account with the old one.
    OldOne.reset();
    return TBaseSachkonto::BeforeInsert();
}

void TSachkonto::AfterInsert(int16_t status)
{
    TBaseSachkonto::AfterInsert(status);
    if (status != 0)
        return;
    // The TKonto row is created only after a successful insert, so a rejected account leaves none
    // behind. It repeats the account number and points back through fSachkonto_ID, which is how
    // AfterUpdate, DoRecalcEB and the removal check find it again.
    TKonto k;
    k.Init();
    k.fSachkonto_ID = fID;
    k.SKtonr(LKtonr());
    k.SKontoart_Nr(kaSachkonto);
    k.fFibu_aktuell = IstFIBU;
    k.fVozi_aktuell = IstVOZI;
    k.GetPB()->Insert();
    // A new account is stamped without a look at txtChanged; an update does so only when the
    // description differs.
    SachkontoBezAenderungStempeln();
}

void TSachkonto::AfterUpdate(int16_t status)
{
    TBaseSachkonto::AfterUpdate(status);
    if (status != 0)
        return;
    // Status 4 is let through, so an account without a TKonto row skips the balance check and
    // McUpdate instead of failing.
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyRSachkonto(fID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() == 0) {
        if (SachkontoSaldoPruefen)
            SachkontoSaldoPruefen(k);
        k.McUpdate(true);
    }
    // The recomputation needs the year-balance class; until it is installed the kind changes alone.
    if (recalcEB && SachkontoSaldoJahrMakeAutomatic)
        DoRecalcEB();
    if (txtChanged)
        SachkontoBezAenderungStempeln();
}

void TSachkonto::DoRecalcEB()
{
    // Brings the opening balances in line with a changed account kind. Every booking year is
    // recomputed through the hook first; for the kind saAufwand the stored opening balances are
    // then set to zero. An account without a TKonto row has no balances to treat, so the method
    // returns before it asks for the hook.
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyRSachkonto(fID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() != 0)
        return;
    // Pretending to have recomputed would leave the old kind's opening balances in place.
    if (!SachkontoSaldoJahrMakeAutomatic)
        throw Exception(QStringLiteral("Die EB-Neuberechnung ist in diesem Programm nicht verfügbar."));
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->SetKeyNo(1);
    // Walks from the last row of key 1 back to the first. Status 9 is let through because it ends
    // the loop, also when there is no booking year at all.
    for (bj.GetPB()->Last(); bj.GetPB()->status() == 0; bj.GetPB()->Prev())
        SachkontoSaldoJahrMakeAutomatic(bj.fID, k.fID, true, true);
    // Accounts of other kinds keep what the recomputation produced. An account of kind saAufwand
    // starts each year without an opening balance, so its rows are cleared below.
    if (LArt_Nr() != saAufwand)
        return;
    // The rows are cleared together: if one update fails, the transaction is aborted and the
    // exception goes on to the caller.
    BeginTransaction();
    try {
        TBaseSaldoJahr sj;
        sj.SetKeyRKonto(k.fID);
        for (int32_t id : SachkontoZeilen(sj)) {
            // Each row is read afresh by its id into a record of its own, so the update starts
            // from the stored values and does not touch the range cursor.
            TBaseSaldoJahr r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.fEB = Currency();
            r.fEB_Euro = Currency();
            r.fEB_Fremd = Currency();
            // The row now counts as computed, so LEBHaendisch answers false for it even if the
            // balance was typed in before.
            r.fEB_Automatisch = true;
            r.GetPB()->Update();
        }
    } catch (...) {
        AbortTransaction();
        throw;
    }
    EndTransaction();
}

// The assignments go with the account, but only with an account that may go: the restrict
// rules are asked first, and the rows go inside one transaction with the removal.
// The account row is checked through its own class (its opening balances and budgets); the
// cost assignments go with the account by hand.
void TSachkonto::RICheckRemovable()
{
    // The excluded table and the rows BeforeRemove deletes must stay in step. A table excluded
    // here but not cleared there would keep rows that point to a removed account; one cleared
    // there but not excluded here would block the removal with rows that were about to go.
    RICheckRemovableAusser({TBaseSachkontoKst::StaticClass()->GetTable()}, [this] {
        TKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyRSachkonto(fID);
        k.GetPB()->Curr();
        if (k.GetPB()->status() == 0)
            k.RICheckRemovable();
    });
}

bool TSachkonto::BeforeRemove()
{
    // Stands before BeginTransaction and outside the try block, so an exception raised by the
    // check leaves no transaction open and no assignment removed.
    RICheckRemoveFirst();
    BeginTransaction();
    try {
        TBaseSachkontoKst kst;
        kst.SetKeyRSachkonto(fID);
        for (int32_t id : SachkontoZeilen(kst)) {
            TBaseSachkontoKst r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.GetPB()->Remove();
        }
        // An optional hook, called inside the transaction, so an exception from it also brings
        // back the assignments removed above.
        if (BelegArchivRelationDeleteByRecord)
            BelegArchivRelationDeleteByRecord(this);
        const bool weiter = TBaseSachkonto::BeforeRemove();
        EndTransaction();
        return weiter;
    } catch (...) {
        AbortTransaction();
        throw;
    }
}

// ---------------------------------------------------------------- currency views

bool TSachkonto::LWaehrung_Auto_Umstellung()
{
    // A currency outside the EU blocks the changeover whatever the setting says. For the others
    // aeJetzt means yes, aeAutomatisch follows the client's currency context and any other value
    // means no. An account without its own currency skips the first test and goes by the setting
    // alone.
    if (fWaehrung_1_ID != 0 && !WehForBetragRec(fWaehrung_1_ID)->fEU_Waehrung)
        return false;
    switch (LWaehrung_Auto_Nr()) {
    case aeJetzt:
        return true;
    case aeAutomatisch:
        return SachkontoInland().automatischTauscht();
    default:
        return false;
    }
}

TWaehrung* TSachkonto::LWaehrung()
{
    // LWaehrung and LWaehrung_Alternativ mirror each other. For an account with currency id 7 and
    // no changeover, LWaehrung gives currency 7 and the alternative gives the client's secondary
    // currency; with the changeover the two swap. An account without its own currency gives null
    // on the side where that currency would stand.
    if (LWaehrung_Auto_Umstellung())
        return SachkontoWaehrung(SachkontoInland().Waehrung_Sekundaer());
    return fWaehrung_1_ID ? WehForBetragRec(fWaehrung_1_ID) : nullptr;
}

TWaehrung* TSachkonto::LWaehrung_Alternativ()
{
    if (LWaehrung_Auto_Umstellung())
        return fWaehrung_1_ID ? WehForBetragRec(fWaehrung_1_ID) : nullptr;
    return SachkontoWaehrung(SachkontoInland().Waehrung_Sekundaer());
}

void TSachkonto::SWaehrung(TBaseWaehrung* value)
{
    fWaehrung_1_ID = value ? int32_t(value->fID) : 0;
    // Keeps the stored setting in line with LWaehrung_Auto_Umstellung, which refuses such a
    // currency anyway. The setting is not restored later: assigning an EU currency afterwards
    // leaves aeNicht in place until someone changes it.
    if (value && !value->fEU_Waehrung)
        SWaehrung_Auto_Nr(aeNicht);
}

void TSachkonto::SKonzernSachkonto(TBaseKonzernSachkonto* value)
{
    // The group account's number is stored next to its id, so the two have to change together.
    // Null clears both, to 0 and to an empty number.
    fKonzSachkonto_ID = value ? int32_t(value->fID) : 0;
    SKonzern_Ktonr(value ? value->LKtonr() : QString());
}

TWaehrung* TSachkonto::LWaehrung_Inland() { return SachkontoWaehrung(SachkontoInland().Waehrung_Inland()); }

TWaehrung* TSachkonto::LWaehrung_Inland_Alternativ()
{
    return SachkontoWaehrung(SachkontoInland().Waehrung_Alternativ());
}

// The primary view follows the same switch as LWaehrung, so amount and currency belong together.
// With fMinSaldo_Fremd 100 and fMinSaldo_Euro 50 the primary limit is 100 and the alternative 50;
// once the changeover applies it is 50 and 100.
Currency TSachkonto::LMinSaldo_Primaer() { return LWaehrung_Auto_Umstellung() ? fMinSaldo_Euro : fMinSaldo_Fremd; }
Currency TSachkonto::LMinSaldo_Alternativ() { return LWaehrung_Auto_Umstellung() ? fMinSaldo_Fremd : fMinSaldo_Euro; }
// The home views depend on the client-wide Prim_Sek_tauschen and not on the account's own
// changeover, so one pair can be swapped while the other is not.
Currency TSachkonto::LMinSaldo_Inland() { return SachkontoInland().Prim_Sek_tauschen() ? fMinSaldo_Euro : fMinSaldo; }
Currency TSachkonto::LMinSaldo_Inland_Alternativ()
{
    return SachkontoInland().Prim_Sek_tauschen() ? fMinSaldo : fMinSaldo_Euro;
}
// The upper limit is chosen by the same rules as the lower one; a change to one set of views has
// to be made in the other as well.
Currency TSachkonto::LMaxSaldo_Primaer() { return LWaehrung_Auto_Umstellung() ? fMaxSaldo_Euro : fMaxSaldo_Fremd; }
Currency TSachkonto::LMaxSaldo_Alternativ() { return LWaehrung_Auto_Umstellung() ? fMaxSaldo_Fremd : fMaxSaldo_Euro; }
Currency TSachkonto::LMaxSaldo_Inland() { return SachkontoInland().Prim_Sek_tauschen() ? fMaxSaldo_Euro : fMaxSaldo; }
Currency TSachkonto::LMaxSaldo_Inland_Alternativ()
{
    return SachkontoInland().Prim_Sek_tauschen() ? fMaxSaldo : fMaxSaldo_Euro;
}

namespace {

// Writes one limit in all three stored forms. The two amounts entered go to BerechneBetraege with
// their currencies, and the account's own currency is passed as the target. The rate is handed on
// by reference, so the caller sees whatever value the calculation leaves in it.
void SachkontoSchreibeGrenze(TSachkonto& sk, TCurrencyField& betrag, TCurrencyField& euro, TCurrencyField& fremd,
                             TWaehrung* w1, TWaehrung* w2, Currency zu1, Currency zu2, double& kurs, bool ankauf)
{
    // The optionals keep the currency data alive for the duration of the call, which takes
    // pointers and gets null for a currency that is not given.
    const std::optional<TWaehrungDaten> d1 = w1 ? std::optional(w1->Daten()) : std::nullopt;
    const std::optional<TWaehrungDaten> d2 = w2 ? std::optional(w2->Daten()) : std::nullopt;
    TWaehrung* konto = sk.fWaehrung_1_ID ? WehForBetragRec(sk.fWaehrung_1_ID) : nullptr;
    const std::optional<TWaehrungDaten> ziel = konto ? std::optional(konto->Daten()) : std::nullopt;
    // The calculation works on local copies that start with the stored values. If it throws, the
    // three fields of the record are still unchanged, because they are assigned only afterwards.
    Currency pri = betrag, eu = euro, f = fremd;
    BerechneBetraege(d1 ? &*d1 : nullptr, d2 ? &*d2 : nullptr, zu1, zu2, kurs, ankauf, ziel ? &*ziel : nullptr, pri,
                     eu, f, WaehrungLeeresDatum);
    betrag = pri;
    euro = eu;
    fremd = f;
}

} // namespace

void TSachkonto::SchreibeMinSaldo(TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1, Currency BetragZu2,
                                  double& Kurs, bool Ankaufskurs)
{
    SachkontoSchreibeGrenze(*this, fMinSaldo, fMinSaldo_Euro, fMinSaldo_Fremd, Waehrung1, Waehrung2, BetragZu1,
                            BetragZu2, Kurs, Ankaufskurs);
}

void TSachkonto::SchreibeMaxSaldo(TWaehrung* Waehrung1, TWaehrung* Waehrung2, Currency BetragZu1, Currency BetragZu2,
                                  double& Kurs, bool Ankaufskurs)
{
    SachkontoSchreibeGrenze(*this, fMaxSaldo, fMaxSaldo_Euro, fMaxSaldo_Fremd, Waehrung1, Waehrung2, BetragZu1,
                            BetragZu2, Kurs, Ankaufskurs);
}

QString TSachkonto::SaldoGrenzenMeldung(const TbetragRec& saldo)
{
    // Stays empty when no limit is violated or neither check is switched on; the closing line adds
    // the account's text only to a real message. The checks assign this text instead of appending
    // to it, so at most one violation is reported and the upper limit, checked last, takes
    // precedence.
    QString text;
    auto pruefe = [&](const QString& grenzeBez, bool unter, const char* meldung) {
        // The limit is fetched by property name, not through the accessors, so these strings must
        // keep matching the names published in the table at the end.
        const std::unique_ptr<TbetragRec> grenze = TbetragRec::CreateFromRecord(*this, QStringLiteral("Waehrung"), grenzeBez);
        const TWaehrungDaten* sp = saldo.LWaehrungPrimaer();
        const TWaehrungDaten* gp = grenze->LWaehrungPrimaer();
        // Amounts can be compared only in one currency. If balance and limit have the same primary
        // currency id, their primary amounts are used; with ids 3 and 5, or when one side has
        // none, both fall back to the home amounts.
        const bool primaer = sp && gp && sp->ID == gp->ID;
        const Currency s = primaer ? saldo.LBetragPrimaer() : saldo.LBetragInland();
        const Currency g = primaer ? grenze->LBetragPrimaer() : grenze->LBetragInland();
        // A balance equal to the limit is accepted: with a minimum of 100.00, a balance of 100.00
        // passes and 99.99 is reported.
        if (unter ? !(s < g) : !(s > g))
            return;
        // The name belongs to the currency actually compared. If there is none, the message shows
        // the bare amounts.
        const TWaehrungDaten* w = primaer ? sp : saldo.LWaehrungInland();
        const QString name = w ? QLatin1Char(' ') + w->Bezeichnung : QString();
        text = QString::fromUtf8(meldung).arg(FormatCurr(QStringLiteral("#,##0.00"), s) + name,
                                             FormatCurr(QStringLiteral("#,##0.00"), g) + name);
    };
    if (fPruefe_MinSaldo)
        pruefe(QStringLiteral("MinSaldo"), true, "Aktueller Saldo (%1) unterschreitet minimalen Saldo (%2)!");
    if (fPruefe_Maxsaldo)
        pruefe(QStringLiteral("MaxSaldo"), false, "Aktueller Saldo (%1) überschreitet maximalen Saldo (%2)!");
    return text.isEmpty() ? text : IdText() + QStringLiteral(": ") + text;
}

// ---------------------------------------------------------------- derived values

bool TSachkonto::LEBHaendisch()
{
    // Tells whether the opening balance of the current booking year was entered by hand. Without a
    // current year, a TKonto row or a balance row for that year the answer is false.
    TKonto* k = LKontoWoPB();
    if (!AktBuchungsJahr || !k)
        return false;
    const int32_t bj = AktBuchungsJahr->fID;
    const int32_t konto = k->fID;
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_Jahr(bj, konto, 0);
    sj.GetPB()->Get(9);
    // Year and account are compared because the read may stop on a later key; the row of another
    // account would otherwise answer for this one.
    return sj.GetPB()->status() == 0 && sj.fBuchungsjahr_ID == bj && sj.fKonto_ID == konto && !sj.fEB_Automatisch;
}

bool TSachkonto::LIstPersSammelkontoAktuell()
{
    // The current-year counterpart of LIntIstPersSammelkonto. An account named in balance rows of
    // an earlier year only gives false here, while the other method still gives 1 or 2.
    if (!AktBuchungsJahr || fID == 0)
        return false;
    const int32_t bj = AktBuchungsJahr->fID;
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_PersEBKonto(fID, bj, 0, 0);
    sj.GetPB()->Get(9);
    return sj.GetPB()->status() == 0 && sj.fPers_EBKonto_ID == fID && sj.fBuchungsjahr_ID == bj;
}

QString TSachkonto::LGld999Code()
{
    TBaseGliederschluessel root;
    root.GetPB()->SetStatusFilter({4});
    // Looks under the root with code 999: in the profit and loss structure for an account of kind
    // saAufwand, in the balance sheet for the other kinds. Without that root the result is empty.
    root.SetKeyCode(LArt_Nr() == saAufwand ? gkGuV : gkBilanz, 999, true);
    root.GetPB()->Get(5);
    if (root.GetPB()->status() != 0)
        return QString();
    // A normal assignment wins over a positive one. If an assignment exists but its node is
    // missing, the search goes on with the next kind, and when neither leads to a node the root's
    // own description is returned.
    for (TGliederschlArt art : {gsNormal, gsPositiv}) {
        TBaseSachkontoGliederung z;
        z.GetPB()->SetStatusFilter({4});
        z.SetKeyGliederschlroot(root.fID, fID, art);
        z.GetPB()->Get(5);
        if (z.GetPB()->status() != 0)
            continue;
        TBaseGliederschluessel knoten;
        knoten.GetPB()->SetStatusFilter({4});
        knoten.SetKeyID(z.fGliederschl_ID);
        knoten.GetPB()->Curr();
        if (knoten.GetPB()->status() == 0)
            return knoten.LSummenBezeichnung();
    }
    return root.LSummenBezeichnung();
}

QString TSachkonto::LLSEMerkmalInfo() { return TLSEsaldenlisteInfos::MerkmalInfo(LLSEMerkmalCode()); }

// Each of these lines defines a reader that returns the account's rows in the order of a
// particular index. The zeros and gsNormal just complete the key so that its index number can be
// found; they filter nothing. Lines that name the same slot share one record, so a cursor from
// Sachkonto_Gliederungen_GliederschlDaten should not be in use while
// Sachkonto_Gliederungen_Nach_SachkontoID is called.
QK_REL_RANGE(TSachkonto, Sachkonto_Kst_Sachkonto, TBaseSachkontoKst, rSachkontoSachkonto_Kst, MakeKeySachkonto, 0, 0)
QK_REL_RANGE(TSachkonto, Sachkonto_Gliederungen_GliederschlDaten, TBaseSachkontoGliederung, rSachkontoSachkonto_Gliederungen, MakeKeyGliederschlDaten, 0, 0, gsNormal)
QK_REL_RANGE(TSachkonto, Sachkonto_Kennzahlen_GliederschlDaten, TBaseSachkontoKennzahlen, rSachkontoSachkonto_Kennzahlen, MakeKeyGliederschlDaten, 0, 0, gsNormal)
QK_REL_RANGE(TSachkonto, Sachkonto_Gliederungen_Nach_SachkontoID, TBaseSachkontoGliederung, rSachkontoSachkonto_Gliederungen, MakeKeyNach_SachkontoID, 0, 0)
QK_REL_RANGE(TSachkonto, Sachkonto_Kennzahlen_Gliederschl_SubRoot_Gliederschl_Art, TBaseSachkontoKennzahlen, rSachkontoSachkonto_Kennzahlen, MakeKeySachkontoIDGliederschlSubRootGliederschlArt, 0, 0, gsNormal)
QK_REL_RANGE(TSachkonto, Sachkonto_Kennzahlen_SachkontoRoot, TBaseSachkontoKennzahlen, rSachkontoSachkonto_Kennzahlen, MakeKeySachkontoRoot, 0, 0, 0)
QK_REL_RANGE(TSachkonto, Salden_Jahre_PersEB_Nach_PersEBKonto, TBaseSaldoJahr, rSachkontoSalden_Jahre_PersEB, MakeKeyNach_PersEBKonto, 0, 0, 0, 0)
QK_REL_RANGE(TSachkonto, Salden_Jahre_SachEB_Nach_SachEBKonto, TBaseSaldoJahr, rSachkontoSalden_Jahre_SachEB, MakeKeyNach_SachEBKonto, 0, 0, 0, 0)

QString TSachkontoKst::IdText()
{
    // Each part is read on its own: a broken reference leaves only that part empty.
    auto teil = [](int32_t id, auto lesen) {
        if (id == 0)
            return QString();
        // Texts of this kind also end up in error messages, as in RecPruefeEntfernbar, where a
        // second exception would hide the actual reason.
        try {
            return lesen();
        } catch (...) {
            return QString();
        }
    };
    const QString konto = teil(fSachkonto_ID, [&] { return LSachkonto() ? LSachkonto()->LKtonr() : QString(); });
    const QString kst = teil(fKostenstelle_ID, [&] { return LKostenstelle() ? LKostenstelle()->LCode() : QString(); });
    const QString ktr = teil(fKostentraeger_ID, [&] { return LKostentraeger() ? LKostentraeger()->LCode() : QString(); });
    const QString koart = teil(fKostenart_ID, [&] { return LKostenart() ? LKostenart()->LCode() : QString(); });
    // The four codes go in through one call of arg, which replaces them in a single pass. A code
    // that itself contains "%2" is therefore not expanded again.
    return QStringLiteral("Sachkonto-KST: für Sachkonto '%1' Kostenstelle: '%2' Kostenträger: '%3' Kostenart: '%4' ID: '%5'")
        .arg(konto, kst, ktr, koart, QString::number(fID));
}

void TSachkonto::CleanUp()
{
    TBaseSachkonto::CleanUp();
    // A record object used again after CleanUp must not compare its next row with the one it held
    // before.
    OldOne.reset();
}

// Each line defines a getter and a setter over the field's stored id, with null for -1 in both
// directions. The getter returns the row kept in the record's slot, so a later call for the same
// field reuses that object.
QK_REL_ENUM(TSachkonto, Sachkonto, Art)
QK_REL_ENUM(TSachkonto, Sachkonto, Mwst_Art)
QK_REL_ENUM(TSachkonto, Sachkonto, Summenbildung)
QK_REL_ENUM(TSachkonto, Sachkonto, Waehrung_Auto)
QK_REL_ENUM(TSachkonto, Sachkonto, Kostenrechnung)
QK_REL_ENUM(TSachkonto, Sachkonto, Kore_Eingabeart)
QK_REL_ENUM(TSachkonto, Sachkonto, Afa_Art)
QK_REL_ENUM(TSachkontoKst, SachkontoKst, Art)
QK_REL_ENUM(TSachkontoKst, SachkontoKst, Aufteilungsart)

// Property paths and formulas reach the currency views, the related rows and the account's roles
// by these names.
QK_DEFINE_CLASS_EX(TSachkonto, "DMandantKl", [](auto& m) {
    // Entries without a setter are read-only. Writing "Waehrung" goes through SWaehrung, so a
    // currency outside the EU also sets the changeover to aeNicht, while writing "Waehrung_1"
    // stores nothing but the id. "KonzernSachkonto" uses its setter for a similar reason: the
    // plain reference form would leave the copied account number behind.
    RecSetPseudoProps(m, {
        {"Waehrung", RecPPType<TWaehrung>(), QK_GETOBJ(TSachkonto, LWaehrung), QK_SETOBJ(TSachkonto, TBaseWaehrung, SWaehrung)},
        QK_PP_LIST(TSachkonto, Waehrung_Alternativ, TWaehrung),
        QK_PP_LIST(TSachkonto, Waehrung_Inland, TWaehrung),
        QK_PP_LIST(TSachkonto, Waehrung_Inland_Alternativ, TWaehrung),
        {"Waehrung_Auto_Umstellung", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LWaehrung_Auto_Umstellung)},
        {"MinSaldo_Primaer", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMinSaldo_Primaer)},
        {"MinSaldo_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMinSaldo_Alternativ)},
        {"MinSaldo_Inland", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMinSaldo_Inland)},
        {"MinSaldo_Inland_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMinSaldo_Inland_Alternativ)},
        {"MaxSaldo_Primaer", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMaxSaldo_Primaer)},
        {"MaxSaldo_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMaxSaldo_Alternativ)},
        {"MaxSaldo_Inland", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMaxSaldo_Inland)},
        {"MaxSaldo_Inland_Alternativ", GetTypeInfoPP(tikCurrency), QK_GETCURR(TSachkonto, LMaxSaldo_Inland_Alternativ)},
        QK_PP_ENUM_ACC(TSachkonto, Art),
        QK_PP_ENUM_ACC(TSachkonto, Mwst_Art),
        QK_PP_ENUM_ACC(TSachkonto, Summenbildung),
        QK_PP_ENUM_ACC(TSachkonto, Waehrung_Auto),
        QK_PP_ENUM_ACC(TSachkonto, Kostenrechnung),
        QK_PP_ENUM_ACC(TSachkonto, Kore_Eingabeart),
        QK_PP_ENUM_ACC(TSachkonto, Afa_Art),
        QK_PP_LIST(TBaseSachkonto, Anlagegueter, TBaseAnlagegut),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aktiv, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Passiv, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aktiv_VJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Passiv_VJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aktiv_NJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Passiv_NJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Ertrag, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aufwand, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Ertrag_VJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aufwand_VJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Ertrag_NJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, Abgrenzungsoption_Aufwand_NJ, TBaseAbgrenzungsoption),
        QK_PP_LIST(TBaseSachkonto, AfaBuchung_OrigSachkonto, TBaseAfaBuchung),
        QK_PP_LIST(TBaseSachkonto, Belegarten_Konten, TBaseBelegart),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Anzahlung, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Sammel, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Skonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Skonto2, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Kursdiff, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Ueberzahl, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Spesen, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Teilrechnung, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Erloes_Evidenzkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Aufwand_Evidenzkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Aktiv_Evidenzkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereiche_Passiv_Evidenzkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereich_Mahnspesenkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Bereich_Verzugszinsenkonto, TBaseBereich),
        QK_PP_LIST(TBaseSachkonto, Firmen_EBK, TBaseFirma),
        QK_PP_LIST(TBaseSachkonto, Firmen_GuVK, TBaseFirma),
        QK_PP_LIST(TBaseSachkonto, Firmen_EDIVK, TBaseFirma),
        QK_PP_LIST(TBaseSachkonto, Firma_OPZusKonto, TBaseFirma),
        QK_PP_LIST(TBaseSachkonto, GS_Betriebe, TBaseGSBetrieb),
        QK_PP_LIST(TBaseSachkonto, GS_Betriebe_Getraenkesteuer, TBaseGSBetrieb),
        QK_PP_LIST(TBaseSachkonto, GS_Betriebe_Eissteuer, TBaseGSBetrieb),
        QK_PP_LIST(TBaseSachkonto, GS_Betriebe_Bedienung, TBaseGSBetrieb),
        QK_PP_LIST(TBaseSachkonto, Hausbank_Bankkto, TBaseHausbank),
        QK_PP_LIST(TBaseSachkonto, Hausbank_Einziehkto, TBaseHausbank),
        QK_PP_LIST(TBaseSachkonto, Hausbank_Scheckkto, TBaseHausbank),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter_Konto, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter_Konto_VJ, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter_Ust_Zwischenkonto, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter_Vst_Zwischenkonto, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Hausfinanzaemter_Konto_EUOSS, TBaseHausfinanzamt),
        QK_PP_LIST(TBaseSachkonto, Konto, TBaseKonto),
        QK_PP_LIST(TBaseSachkonto, LSEMerkmalDyn, TBaseLSEMerkmalDyn),
        QK_PP_LIST(TBaseSachkonto, Mwst_Sammelkonten, TBaseMwstSammelkonto),
        QK_PP_REF(TBaseSachkonto, Hausfinanzamt, TBaseHausfinanzamt, fHausfinanzamt_ID),
        QK_PP_REF(TBaseSachkonto, Mwst_Bereich, TBaseMwstBereich, fMwst_Bereich_ID),
        QK_PP_REF(TBaseSachkonto, Mwst_Prozent, TBaseMwstProzent, fMwst_Prozent_ID),
        QK_PP_REF(TBaseSachkonto, UVA_Detail_DEPR, TBaseUVADetail, fUVA_Detail_DEPR_ID),
        QK_PP_REF(TBaseSachkonto, Afa_AbschreibungsSachkonto, TBaseSachkonto, fAfa_AbschrSachkto_ID),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Afa_AbschreibungsSachkonto, TBaseSachkonto),
        QK_PP_REF(TBaseSachkonto, Afa_AbschrDegrSachkonto, TBaseSachkonto, fAfa_AbDegSachkto_ID),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Afa_AbschrDegrSachkonto, TBaseSachkonto),
        QK_PP_REF(TBaseSachkonto, Afa_IndirekeAfASachkonto, TBaseSachkonto, fAfa_IndAbschrKto_ID),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Afa_IndirekeAfASachkonto, TBaseSachkonto),
        QK_PP_REF(TBaseSachkonto, OeNB_Leistungsart, TBaseOeNBLeistungsart, fOeNB_Leistungsart_ID),
        QK_PP_REF(TBaseSachkonto, OeNB_Leistungsnation, TBaseNation, fOeNB_Leist_Nation_ID),
        {"KonzernSachkonto", RecPPType<TBaseKonzernSachkonto>(), QK_GETOBJ(TBaseSachkonto, LKonzernSachkonto),
         QK_SETOBJ(TSachkonto, TBaseKonzernSachkonto, SKonzernSachkonto)},
        QK_PP_REF(TBaseSachkonto, Afa_KalkAfASachkonto, TBaseSachkonto, fAfa_KalkAfaKto_ID),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Afa_KalkAfASachkonto, TBaseSachkonto),
        QK_PP_REF(TBaseSachkonto, Lieferart, TBaseLieferart, fLieferart_ID),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Kst, TBaseSachkontoKst),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Gliederungen, TBaseSachkontoGliederung),
        QK_PP_LIST(TBaseSachkonto, Sachkonto_Kennzahlen, TBaseSachkontoKennzahlen),
        QK_PP_LIST(TBaseSachkonto, Salden_Jahre_PersEB, TBaseSaldoJahr),
        QK_PP_LIST(TBaseSachkonto, Salden_Jahre_SachEB, TBaseSaldoJahr),
        QK_PP_LIST(TBaseSachkonto, Fremdsprachentext, TBaseFremdsprachenText),
        QK_PP_REF(TBaseSachkonto, Waehrung_1, TBaseWaehrung, fWaehrung_1_ID),
        QK_PP_LIST(TSachkonto, Sachkonto_Kst_Sachkonto, TBaseSachkontoKst),
        QK_PP_LIST(TSachkonto, Sachkonto_Gliederungen_GliederschlDaten, TBaseSachkontoGliederung),
        QK_PP_LIST(TSachkonto, Sachkonto_Kennzahlen_GliederschlDaten, TBaseSachkontoKennzahlen),
        QK_PP_LIST(TSachkonto, Sachkonto_Gliederungen_Nach_SachkontoID, TBaseSachkontoGliederung),
        QK_PP_LIST(TSachkonto, Sachkonto_Kennzahlen_Gliederschl_SubRoot_Gliederschl_Art, TBaseSachkontoKennzahlen),
        QK_PP_LIST(TSachkonto, Sachkonto_Kennzahlen_SachkontoRoot, TBaseSachkontoKennzahlen),
        QK_PP_LIST(TSachkonto, Salden_Jahre_PersEB_Nach_PersEBKonto, TBaseSaldoJahr),
        QK_PP_LIST(TSachkonto, Salden_Jahre_SachEB_Nach_SachEBKonto, TBaseSaldoJahr),
        {"IstKore100", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LIstKore100)},
        QK_PP_LIST(TSachkonto, KontoWoPB, TKonto),
        {"EBHaendisch", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LEBHaendisch)},
        {"IstPersSammelkonto", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LIstPersSammelkonto)},
        {"IstPersSammelkontoAktuell", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LIstPersSammelkontoAktuell)},
        {"IstPersSammelkonto2", GetTypeInfoPP(tikBoolean), QK_GETORD(TSachkonto, LIstPersSammelkonto2)},
        {"Gld999Code", GetTypeInfoPP(tikString), QK_GETSTR(TSachkonto, LGld999Code)},
        {"LSEMerkmalInfo", GetTypeInfoPP(tikString), QK_GETSTR(TSachkonto, LLSEMerkmalInfo)},
    });
});
QK_DEFINE_CLASS_EX(TSachkontoKst, "DMandantKl", [](auto& m) {
    // Assigning null stores 0 for a reference and -1 for the two enumerations. The references
    // write their id field directly, so a check or copy added to a setter later would need an
    // entry with explicit accessors.
    RecSetPseudoProps(m, {
        QK_PP_ENUM_ACC(TSachkontoKst, Art),
        QK_PP_ENUM_ACC(TSachkontoKst, Aufteilungsart),
        QK_PP_REF(TBaseSachkontoKst, Sachkonto, TBaseSachkonto, fSachkonto_ID),
        QK_PP_REF(TBaseSachkontoKst, Kostenstelle, TBaseKostenstelle, fKostenstelle_ID),
        QK_PP_REF(TBaseSachkontoKst, Profitcenter, TBaseProfitcenter, fProfitcenter_ID),
        QK_PP_REF(TBaseSachkontoKst, Kostenart, TBaseKostenart, fKostenart_ID),
        QK_PP_REF(TBaseSachkontoKst, Kostentraeger, TBaseKostentraeger, fKostentraeger_ID),
        QK_PP_REF(TBaseSachkontoKst, Zusatzfeld1, TBaseKoreZusatzfeld1, fZusatzfeld1_ID),
        QK_PP_REF(TBaseSachkontoKst, Zusatzfeld2, TBaseKoreZusatzfeld2, fZusatzfeld2_ID),
        QK_PP_REF(TBaseSachkontoKst, Zusatzfeld3, TBaseKoreZusatzfeld3, fZusatzfeld3_ID),
        QK_PP_REF(TBaseSachkontoKst, Zusatzfeld4, TBaseKoreZusatzfeld4, fZusatzfeld4_ID),
    });
});
