/*
 * Derives the VAT data of an account movement (tax office, country, delivery type, VAT return
 * line, rate, amount type) from its account, its counter account and the voucher. ValueHasChanged
 * drives the updates: a step writes a field and reports it, which starts the steps depending on
 * it; comparing before reporting ends the chain. The FLast fields hold 1, -1 or 0 for unknown, so
 * that leaving a state is noticed as well as entering it. TBuchenHlpZeile joins two such objects,
 * one for debit and one for credit, each seeing the other side as its counter account. The rest
 * validates, describes and resynchronises movements.
 */
#include "datamodel/posting/SyncKontoBew.h"

#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFinanzamt.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlLieferart.h"
#include "datamodel/records/DMandantKlUVA.h"
#include "datamodel/records/DMandantKlAdresseBank.h"
#include "datamodel/records/DMandantKlCodes.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/services/ImportErrorMgr.h"
#include "datamodel/services/SharedMandantKl.h"
#include "datamodel/services/VeltaraUtilsBank.h"

#include "base/forms/UiServices.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/Rtl.h"

#include <algorithm>
#include <climits>

namespace {

// These words stand in the UID number field in place of a number and steer the one-stop-shop
// rules, so code that expects a real number has to exclude them.
const QString SyncKBEUOSS = QStringLiteral("EUOSS");
const QString SyncKBMOSS = QStringLiteral("MOSS");
const QString SyncKBKeine = QStringLiteral("KEINE");

// Reads rec by the key setKey puts; false (rec unpositioned) when the row is missing.
template <class R, class K>
bool SyncKBLies(R& rec, K setKey)
{
    // The filter turns a missing row into a status that can be tested; without it the read would
    // raise.
    rec.GetPB()->SetStatusFilter({4, 9});
    setKey(rec);
    rec.GetPB()->Curr();
    return rec.GetPB()->status() == 0;
}

template <class R>
bool SyncKBLiesID(R& rec, int32_t id)
{
    // 0 means "no reference", so nothing is read for it and the record keeps its former content.
    // Callers must test the result before using rec.
    return id != 0 && SyncKBLies(rec, [id](R& r) { r.SetKeyID(id); });
}

template <class R>
std::unique_ptr<R> SyncKBNeu(int32_t id)
{
    auto r = std::make_unique<R>();
    if (!SyncKBLiesID(*r, id))
        return nullptr;
    return r;
}

// Tax kinds where the tax debt passes to the recipient. An unlisted kind counts as an ordinary one
// in the delivery type choice, the line filter and the validation.
bool SyncKBSteuerschuldUebergang(TSteuerkontoart s)
{
    switch (s) {
    case suErwerb: case suLeistung: case suDreieck: case suBauleistung: case suSchrott:
    case suGasElektrizitaet: case suSicherungseigentum:
        return true;
    default:
        return false;
    }
}

// Kinds that carry no tax: UpdateMwstProzent forces the rate to 0 for them and GetSyncInfo
// disallows VAT.
bool SyncKBNullsatz(TSteuerkontoart s)
{
    return s == suSteuerfrei || s == svNichtVSTabzugsb || s == suNichtSteuerbar || s == svNichtSteuerbar;
}

// -1 is the stored form of "no value". The callers test it before asking for the enum and
// substitute a default of their own.
bool SyncKBHatEnum(int32_t stored) { return stored != -1; }

} // namespace

void SyncKBEnumTexte(int32_t stored, QString& kurz, QString& text)
{
    // Cleared first because callers reuse the same two strings for several lookups; an unknown
    // value must not show the text of the previous one.
    kurz.clear();
    text.clear();
    if (stored == -1 || !dbMandant)
        return;
    TDDEnum e;
    e.SetDictionary(dbMandant);
    e.GetPB()->SetStatusFilter({4});
    e.SetKeyId(stored);
    e.GetPB()->Curr();
    if (e.GetPB()->status() == 0) {
        kurz = e.GetShort();
        text = e.GetText();
    }
}

namespace {

int32_t SyncKBHFNationID(int32_t hfID)
{
    TBaseHausfinanzamt hf;
    return SyncKBLiesID(hf, hfID) ? hf.fNation_ID : 0;
}

QString SyncKBNationCodeVonHF(int32_t hfID)
{
    TBaseHausfinanzamt hf;
    return SyncKBLiesID(hf, hfID) ? hf.LNation_Code() : QString();
}

bool SyncKBIstOesterreich(const TBaseNation& n)
{
    return SyncKBHatEnum(n.fInterne_Zuordnung_ID) && n.LInterne_Zuordnung_Nr() == lrOesterreich;
}

// Finds the office by country instead of by its own ID. Null means that no tax office exists for
// the country, which the callers treat as "cannot be declared there".
std::unique_ptr<THausfinanzamt> SyncKBHausfinanzamtVonNation(int32_t nationID)
{
    if (nationID == 0)
        return nullptr;
    auto hf = std::make_unique<THausfinanzamt>();
    if (!SyncKBLies(*hf, [nationID](THausfinanzamt& r) { r.SetKeyRNation(nationID); }))
        return nullptr;
    return hf;
}

// The three parts of an amount of a movement, by field prefix.
struct SyncKBTeile {
    Currency b, e, f;
};

SyncKBTeile SyncKBNetto(const TBaseKontoBewegung& kb) { return {kb.fNetto_KB, kb.fNetto_KB_Euro, kb.fNetto_KB_Fremd}; }
SyncKBTeile SyncKBMwst(const TBaseKontoBewegung& kb) { return {kb.fMwst_KB, kb.fMwst_KB_Euro, kb.fMwst_KB_Fremd}; }

TEAGldSachkontoEAHlpBaseProc& SyncKBEAHlpProc()
{
    // Null until SetglbEAGldSachkontoEAHlp has been called; glbEAGldSachkontoEAHlpBase checks for
    // that.
    static TEAGldSachkontoEAHlpBaseProc proc = nullptr;
    return proc;
}

} // namespace

// ---------------------------------------------------------------- account data

struct TBuchenHlp::TKontoDaten {
    // Shared read-only for a line; the record's getters are not const but read the owner anew
    // and change nothing of the record.
    mutable TKonto konto;
    TKontoart art = kaKundenkonto;
    std::unique_ptr<TBaseSachkonto> sach;
    std::unique_ptr<TBaseMwstSammelkonto> mws;
    std::unique_ptr<TBaseKunde> kunde;
    std::unique_ptr<TBaseLieferant> lieferant;

    // True only when the ledger record was found as well, so sach may be used after this test. An
    // account of ledger type whose record is missing is neither IstSach nor IstPers.
    bool IstSach() const { return art == kaSachkonto && sach; }
    bool IstPers() const { return art == kaKundenkonto || art == kaLieferantenkonto; }
    int32_t PersMwstNationID() const
    {
        // LiesKontoDaten loads at most one of the two records; with neither the result is 0, which
        // later reads take as "no country".
        return kunde ? kunde->fMwst_Nation_ID : lieferant ? lieferant->fMwst_Nation_ID : 0;
    }
    int32_t PersUIDNrID() const
    {
        return kunde ? kunde->fAdresse_UIDNR_ID : lieferant ? lieferant->fAdresse_UIDNR_ID : 0;
    }
    int32_t AdresseID() const
    {
        // The account's own address wins over the one of its customer or supplier record.
        if (konto.fAdresse_ID != 0)
            return konto.fAdresse_ID;
        return art == kaKundenkonto ? konto.fKunde_Adresse_ID : konto.fLieferant_Adresse_ID;
    }
    TMwstart SachMwstArt() const
    {
        return sach && SyncKBHatEnum(sach->fMwst_Art_ID) ? sach->LMwst_Art_Nr() : maKeine;
    }
};

std::shared_ptr<const TBuchenHlp::TKontoDaten> TBuchenHlp::LiesKonto(const TBuchenHlpKontoBewegung* kb) const
{
    if (!kb || kb->fKonto_ID == 0)
        return nullptr;
    // One line asks for its two accounts a couple of dozen times; another account on the side
    // reads again, an account not found is looked for again.
    TKontoGelesen* g = kb == FKontoBewegung ? &FKontoGelesen[0] : kb == FGegenKontoBewegung ? &FKontoGelesen[1] : nullptr;
    // The slot is chosen by the movement pointer, and the account ID is compared as well, so a
    // movement that switches to another account is read anew without being told. A movement that
    // is neither of the two gets no slot.
    if (g && g->daten && g->kontoID == kb->fKonto_ID)
        return g->daten;
    std::shared_ptr<const TKontoDaten> d;
    // The other side of the line may have read this account already. Sharing the pointer keeps the
    // data alive even when that side overwrites its slot.
    if (FKontenPartner)
        for (const TKontoGelesen& p : FKontenPartner->FKontoGelesen)
            if (p.daten && p.kontoID == kb->fKonto_ID)
                d = p.daten;
    if (!d)
        d = LiesKontoDaten(kb->fKonto_ID);
    // A null result is stored too, but the test of daten above does not accept it, hence the new
    // search next time.
    if (g)
        *g = {kb->fKonto_ID, d};
    return d;
}

std::shared_ptr<const TBuchenHlp::TKontoDaten> TBuchenHlp::LiesKontoDaten(int32_t id)
{
    // Reads the account and then just the record its type calls for; null when the account itself
    // is missing. An account without a stored type is treated as a customer account.
    auto d = std::make_shared<TKontoDaten>();
    if (!SyncKBLies(d->konto, [id](TKonto& k) { k.SetKeyKonto_ID(id); }))
        return nullptr;
    d->art = SyncKBHatEnum(d->konto.fKontoart_ID) ? d->konto.LKontoart_Nr() : kaKundenkonto;
    if (d->art == kaSachkonto) {
        d->sach = SyncKBNeu<TBaseSachkonto>(d->konto.fSachkonto_ID);
        if (d->sach) {
            auto m = std::make_unique<TBaseMwstSammelkonto>();
            const int32_t sid = d->sach->fID;
            // mws is set when a VAT collective account is keyed to this ledger account. Its
            // presence is the test used throughout for "this account holds the tax itself", which
            // changes the choice of tax office, line, rate and amount type.
            if (SyncKBLies(*m, [sid](TBaseMwstSammelkonto& r) { r.SetKeyRSachkonto(sid); }))
                d->mws = std::move(m);
        }
    } else if (d->art == kaKundenkonto) {
        auto k = std::make_unique<TBaseKunde>();
        const int32_t a = d->konto.fKunde_Adresse_ID;
        if (a != 0 && SyncKBLies(*k, [a](TBaseKunde& r) { r.SetKeyAdresseID(a); }))
            d->kunde = std::move(k);
    } else if (d->art == kaLieferantenkonto) {
        auto l = std::make_unique<TBaseLieferant>();
        const int32_t a = d->konto.fLieferant_Adresse_ID;
        if (a != 0 && SyncKBLies(*l, [a](TBaseLieferant& r) { r.SetKeyAdresseID(a); }))
            d->lieferant = std::move(l);
    }
    return d;
}

// ---------------------------------------------------------------- data and initialisation

TBuchenHlp::TBuchenHlp(const QString& ConfigName)
    : FConfigName(ConfigName)
    , FLieferartHlp(std::make_unique<TLieferartHlp>())
{
}

TBuchenHlp::~TBuchenHlp() = default;

void TBuchenHlp::SetSachkontoMwstNation(TBaseNation* nation)
{
    if (!nation) {
        FSachkontoMwstNation.reset();
        return;
    }
    // The country is copied, so callers may pass a local record, as SaveSachkontoUIDNr does.
    auto n = std::make_unique<TNation>();
    n->Assign(nation);
    FSachkontoMwstNation = std::move(n);
}

void TBuchenHlp::ClearSachkontoUIDNr()
{
    SetSachkontoMwstNation(nullptr);
    SetSachkontoUIDNr(QString());
}

// The configuration name separates manual entry from the other callers; it changes the default
// line lookup and the wording of messages.
bool TBuchenHlp::GetIstBuchungserfassung() const { return FConfigName == QLatin1String("BUCHEN"); }

QString TBuchenHlp::JournalHeader_IdText() const
{
    if (FBuchungserfassungInaktiv)
        return QString();
    return FJournalHeader ? FJournalHeader->IdText() : QStringLiteral("Buchungskopf");
}

void TBuchenHlp::AddWarning(int id, const QString& warning)
{
    // A warning is dropped when either its text or its ID is already present. A second warning
    // with ID 1 about another account is therefore not added.
    if (FWarnings.contains(warning) || std::find(FWarningIds.begin(), FWarningIds.end(), id) != FWarningIds.end())
        return;
    FWarnings.append(warning);
    FWarningIds.push_back(id);
}

// The tax kind set up at the account, not the one the movement currently carries.
TMwstart TBuchenHlp::GetMwstArt() const
{
    const auto kd = LiesKonto(FKontoBewegung);
    return kd && kd->IstSach() ? kd->SachMwstArt() : maKeine;
}

TDateTime TBuchenHlp::Belegdatum() const
{
    // The voucher's date has priority; the movement's own date serves when there is no voucher. EU
    // membership and the tax office's yearly data depend on it.
    if (FJournalHeader)
        return FJournalHeader->LBelegdatum();
    return FKontoBewegung ? FKontoBewegung->LBelegdatum() : TDateTime();
}

bool TBuchenHlp::NationIstEU(int32_t nationID) const
{
    TNation n;
    return SyncKBLiesID(n, nationID) && n.EU_LandDatum(Belegdatum());
}

int32_t TBuchenHlp::HausfinanzamtNationID(int32_t hausfinanzamtID) const
{
    return SyncKBHFNationID(hausfinanzamtID);
}

bool TBuchenHlp::NichtVSTAbzug(bool stammdaten) const
{
    // An override of 1 forces the flag on and -1 forces it off; any other value lets the master
    // data decide.
    return FNichtVSTAbzugOverride == 1 ? true : FNichtVSTAbzugOverride == -1 ? false : stammdaten;
}

void TBuchenHlp::InitNichtSteuerbar(TBuchenHlpKontoBewegung* kb)
{
    if (!kb)
        return;
    // Resets the tax fields together, because a leftover rate or line would make a non-taxable
    // movement look taxable. No change is reported and the amounts stay as they are.
    kb->SUST_Version_Nr(uvVereinbart);
    kb->fUVA_Detail_ID = 0;
    kb->fMwst_Hausf_ID = 0;
    kb->fMwst_Bereich_ID = 0;
    kb->SMwst_Art_Nr(maKeine);
    kb->fMwst_Prozent = Currency();
    kb->fMwst_Nation_ID = 0;
    kb->SUIDNR(QString());
    kb->SLI_UID_Lieferart_Nr(llOhne);
    kb->SKU_UID_Lieferart_Nr(lkOhne);
    kb->fMitGegenUVADetail = false;
}

void TBuchenHlp::InitNichtSteuerbar()
{
    InitNichtSteuerbar(FKontoBewegung);
    // With the country gone its EU state is unknown, and Belegdatum_Changed then does nothing.
    FLastMwstNationIstEU = 0;
}

void TBuchenHlp::InitFromStammdaten(TBuchenHlpKontoBewegung* KontoBewegung, bool InitWaehrung)
{
    // The temporary object has neither voucher nor counter account: the date comes from the
    // movement itself, and nothing is derived from the other side.
    TBuchenHlp hlp(QStringLiteral("BUCHEN"));
    hlp.SetKontoBewegung(KontoBewegung);
    hlp.InitFromStammdaten(InitWaehrung);
}

void TBuchenHlp::InitFromStammdaten(bool InitWaehrung)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    auto kd = LiesKonto(kb);
    bool nichtSteuerbar = false;
    // The tax office may be marked non-taxable for the year of the voucher date. Then the movement
    // is treated like one without an account, before any value is taken over.
    if (kd && kd->IstSach() && kd->sach->fHausfinanzamt_ID != 0) {
        THausfinanzamt hf;
        if (SyncKBLiesID(hf, kd->sach->fHausfinanzamt_ID))
            if (TBaseHausfinanzamtBJ* bj = hf.BJDaten(Belegdatum()))
                nichtSteuerbar = bool(bj->fNichtSteuerbar);
    }
    if (!kd || nichtSteuerbar) {
        InitNichtSteuerbar();
        ClearSachkontoUIDNr();
        return;
    }
    // Sach_MwstArt_Changed passes false, so a currency entered earlier survives a change of the
    // tax kind.
    if (InitWaehrung) {
        kb->fWaehrung_1_ID = kd->konto.LWaehrungID();
        kb->SWaehrung_Auto_Nr(aeNicht);
    }
    kb->fOeNB_Leistungsart_ID = 0;
    kb->fOeNB_Leist_Nation_ID = 0;
    kb->SUST_Version_Nr(uvVereinbart);
    // Everything is reset before it is filled again, so that no value of a former account remains
    // in a branch that does not set it.
    InitNichtSteuerbar();

    if (kd->art == kaSachkonto) {
        if (kd->sach) {
            kb->SMwst_Art_Nr(kd->SachMwstArt());
            if (kd->SachMwstArt() == maKeine)
                ClearSachkontoUIDNr();
            // Picks the office's default line for the tax kind; without tax or without a default
            // the line becomes 0.
            auto uvaVonHF = [kb](THausfinanzamt& hf, TMwstart art) {
                TBaseUVADetail* d = art == maUmsatzsteuer ? hf.GetDefaultUstUVADetail()
                    : art == maVorsteuer                  ? hf.GetDefaultVstUVADetail()
                                                          : nullptr;
                kb->fUVA_Detail_ID = d ? d->fID : 0;
            };
            // For a collective account the office follows from the account's country, not from the
            // ledger record. If the country has no office the posting is refused, since the tax
            // could not be assigned to one. The rate stays 0 here and is set by UpdateMwstProzent.
            if (kd->mws) {
                auto hf = SyncKBHausfinanzamtVonNation(kd->mws->fNation_ID);
                if (!hf) {
                    TNation n;
                    const QString land = SyncKBLiesID(n, kd->mws->fNation_ID) ? n.IdText() : QString();
                    throw Exception(QStringLiteral("Mwst-Sammelkonto ") + kd->konto.LKtonr()
                                    + QStringLiteral(" kann nicht bebucht werden, da es kein Hausfinanzamt für  ") + land
                                    + QStringLiteral(" gibt!"));
                }
                kb->fMwst_Hausf_ID = hf->fID;
                kb->fMwst_Bereich_ID = kd->mws->fMwst_Bereich_ID;
                const TMwstart art = SyncKBHatEnum(kd->mws->fMwst_Art_ID) ? kd->mws->LMwst_Art_Nr() : maKeine;
                kb->SMwst_Art_Nr(art);
                kb->SUST_Version_Nr(uvVereinbart);
                uvaVonHF(*hf, art);
            } else if (kd->SachMwstArt() != maKeine) {
                kb->fNichtVstAbzugsberch = NichtVSTAbzug(bool(kd->sach->fNichtVstAbzugsberch));
                kb->fMwst_Hausf_ID = kd->sach->fHausfinanzamt_ID;
                kb->fMwst_Bereich_ID = kd->sach->fMwst_Bereich_ID;
                THausfinanzamt hf;
                if (SyncKBLiesID(hf, kd->sach->fHausfinanzamt_ID)) {
                    // With a voucher the yearly data of its date apply, without one those of the
                    // current year. Missing data mean uvVereinbart.
                    TBaseHausfinanzamtBJ* bj = FJournalHeader ? hf.BJDaten(FJournalHeader->LBelegdatum()) : hf.GetAktBJDaten();
                    kb->SUST_Version_Nr(bj && SyncKBHatEnum(bj->fUST_Version_ID) ? bj->LUST_Version_Nr() : uvVereinbart);
                    uvaVonHF(hf, kd->SachMwstArt());
                }
                TBaseMwstProzent p;
                kb->fMwst_Prozent = SyncKBLiesID(p, kd->sach->fMwst_Prozent_ID) ? Currency(p.fProzentsatz) : Currency();
            }
        }
        // The values remembered from an earlier line belong to another account and must not flow
        // into this one through Sach_Gegenkonto_Changed.
        SetSachkontoMwstNation(nullptr);
        SetSachkontoUIDNr(QString());
        kb->fMwst_Nation_ID = 0;
        kb->SUIDNR(QString());
        kb->SLI_UID_Lieferart_Nr(llOhne);
        kb->SKU_UID_Lieferart_Nr(lkOhne);
        kb->fEUOSS_Betr_Hausf_ID = 0;
    } else {
        kb->fMwst_Nation_ID = kd->PersMwstNationID();
        // The UID was cleared above. If the country step finds a number, it reports the change and
        // the delivery type follows from there. If the UID is still empty nothing was reported, so
        // the delivery type has to be set directly.
        ValueHasChanged(bhvcPers_Mwst_Nation);
        if (kb->LUIDNR().isEmpty())
            Pers_UpdateLieferart();
    }
}

void TBuchenHlp::SyncAfterInitFromStammdaten()
{
    // To be called after InitFromStammdaten, which loads the account's plain defaults. The
    // document type comes first, as it may switch the tax off; then the counter account supplies
    // country, UID and delivery type, and the OeNB data, which need that country, come last.
    ValueHasChanged(bhvcBelegart);
    ValueHasChanged(bhvcGegenkonto);
    UpdateOenbDaten(false);
}

void TBuchenHlp::SyncAfterLoad()
{
    // A loaded movement keeps its stored tax values; on a ledger account just the derived flag and
    // amount type are recomputed. A customer or supplier account carries no tax kind.
    const auto kd = LiesKonto(FKontoBewegung);
    if (kd && kd->IstSach())
        UpdateMitGegenUvaDetail();
    else if (FKontoBewegung)
        FKontoBewegung->SMwst_Art_Nr(maKeine);
}

void TBuchenHlp::InitLastInfos()
{
    // Records the present state as "before", to be called when a movement is taken over unchanged.
    // With 0 left in these fields the next change could not recognise that a state has ended, for
    // example that the old counter account was non-taxable and the new one is not.
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    const auto kd = LiesKonto(kb);
    FLastMwstNationIstEU = 0;
    if (kd && kd->IstSach() && kb->fMwst_Nation_ID != 0)
        FLastMwstNationIstEU = NationIstEU(kb->fMwst_Nation_ID) ? 1 : -1;

    if (FGegenKontoBewegung) {
        THausfinanzamt hf;
        TNation n;
        const bool hfDa = SyncKBLiesID(hf, kb->fMwst_Hausf_ID);
        const bool nDa = SyncKBLiesID(n, kb->fMwst_Nation_ID);
        const bool oss = CheckIstEUOss(hfDa ? &hf : nullptr, nDa ? &n : nullptr, kb->LUIDNR());
        // 1 when the counter movement carries the MOSS mark or the one-stop-shop rules apply to
        // the present values. UpdateEUOSSBetr later uses it to decide whether the account's own
        // tax office must be restored.
        FLastGegenkontoIstMOSS = FGegenKontoBewegung->LUIDNR() == SyncKBMOSS || oss ? 1 : -1;
        FLastGegenkontoNichtSteuerbar = IstGegenkontoNichtSteuerbar() ? 1 : -1;
    } else {
        FLastGegenkontoIstMOSS = 0;
        FLastGegenkontoNichtSteuerbar = 0;
    }

    FLastBelegartNichtSteuerbar = 0;
    TBaseBelegart ba;
    if (FJournalHeader && SyncKBLiesID(ba, FJournalHeader->fBelegart_ID)) {
        // A collective account stays taxable whatever the document type says, hence -1.
        if (ba.fNichtSteuerbar && kd && kd->IstSach())
            FLastBelegartNichtSteuerbar = kd->mws ? -1 : 1;
        else
            FLastBelegartNichtSteuerbar = -1;
    }
}

void TBuchenHlp::UpdatelieferartHlp()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    TBaseNation hfNation;
    // A movement without a tax office or a country is no error here: the VAT country falls back to
    // the office's country, and if that is missing too, null is passed.
    const bool hfNationDa = kb && SyncKBLiesID(hfNation, HausfinanzamtNationID(kb->fMwst_Hausf_ID));
    FLieferartHlp->SetHausfinanzamt_Nation(hfNationDa ? &hfNation : nullptr);
    TBaseNation mwstNation;
    TBaseNation* n = nullptr;
    if (kb && SyncKBLiesID(mwstNation, kb->fMwst_Nation_ID))
        n = &mwstNation;
    else if (hfNationDa)
        n = &hfNation;
    FLieferartHlp->SetMwst_Nation(n, n && TLieferartHlp::GetIstPrivat(kb, FGegenKontoBewegung));
    FLieferartHlp->SetBelegdatum(Belegdatum());
}

TLieferartHlp* TBuchenHlp::GetLieferartHlp()
{
    // Refreshed at each call, because the answers depend on the movement's tax office, country and
    // date. A pointer kept across a change of one of them answers for the old values until this
    // method is called again.
    UpdatelieferartHlp();
    return FLieferartHlp.get();
}

bool TBuchenHlp::MustShowKontoEinst() const
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd || !kd->IstSach() || kb->fMwst_Hausf_ID == 0)
        return false;
    TBaseLieferart la;
    // Subcode 99 of the account's delivery type has the same effect as the account's own setting
    // to ask for the country.
    const bool sub99 = SyncKBLiesID(la, kd->sach->fLieferart_ID) && la.fSubCode == 99;
    if (!kd->sach->fMwst_Nation_Abfragen && !sub99) {
        // Without either, the dialog is needed only when the movement's country differs from the
        // tax office's and the account names an OeNB country.
        if (HausfinanzamtNationID(kb->fMwst_Hausf_ID) == kb->fMwst_Nation_ID || kd->sach->fOeNB_Leist_Nation_ID == 0)
            return false;
    }
    const auto gd = LiesKonto(FGegenKontoBewegung);
    // A customer or supplier on the other side supplies the country itself, so the question arises
    // for two ledger accounts only.
    return gd && gd->IstSach();
}

void TBuchenHlp::SaveSteuerinfo()
{
    if (!FKontoBewegung)
        return;
    if (!FSavedKontoBewegung)
        FSavedKontoBewegung = std::make_unique<TBuchenHlpKontoBewegung>();
    // A snapshot of the movement before its tax data change. UpdateBetragLautNeuerSteuerinfo needs
    // it and raises without one.
    FSavedKontoBewegung->Assign(FKontoBewegung);
}

bool TBuchenHlp::UpdateBetragLautNeuerSteuerinfo()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb || !LiesKonto(kb))
        return false;
    if (!FSavedKontoBewegung)
        throw EAssertionFailed(QStringLiteral("Assertion fehlgeschlagen"));
    const TBetragstyp alt = FSavedKontoBewegung->LBetragstyp_Nr();
    // Neither amount type nor rate changed, so the entered amounts stay exactly as they are and
    // are not rounded again.
    if (alt == kb->LBetragstyp_Nr() && Currency(FSavedKontoBewegung->fMwst_Prozent) == Currency(kb->fMwst_Prozent))
        return false;
    // Under the old type btMwst the whole amount was tax, under btNetto it was net. The other part
    // is dropped first, so that the sum formed below is the amount once entered.
    if (alt == btMwst) {
        kb->fNetto_KB = Currency();
        kb->fNetto_KB_Euro = Currency();
        kb->fNetto_KB_Fremd = Currency();
    } else if (alt == btNetto) {
        kb->fMwst_KB = Currency();
        kb->fMwst_KB_Euro = Currency();
        kb->fMwst_KB_Fremd = Currency();
    }
    kb->ClearCache();
    const Currency p = kb->fMwst_Prozent;
    const bool netto = kb->LBetragstyp_Nr() == btNetto;
    // Each part on its own: to four decimals first, then to cents with halves away from zero.
    auto teile = [&](Currency brutto, TCurrencyField& netF, TCurrencyField& mwstF) {
        // Amount 120 at 20 %: entered as gross, the tax is 120 * 20 / 120 = 20 and the net 100;
        // entered as net, the tax is 120 * 20 / 100 = 24 and the net stays 120. A rate of -100
        // would divide by zero, so the tax stays 0 then.
        Currency mwst;
        if (netto)
            mwst = RoundExtC(brutto * p / Currency(100), 2);
        else if (p + Currency(100) != Currency())
            mwst = RoundExtC(brutto * p / (p + Currency(100)), 2);
        mwstF = mwst;
        // The net is what remains after the rounded tax, so net and tax add up to the gross
        // exactly.
        netF = netto ? brutto : brutto - mwst;
    };
    // The parts are read before the first write, because teile overwrites the fields the sums are
    // made of.
    const SyncKBTeile n = SyncKBNetto(*kb), m = SyncKBMwst(*kb);
    teile(n.b + m.b, kb->fNetto_KB, kb->fMwst_KB);
    teile(n.e + m.e, kb->fNetto_KB_Euro, kb->fMwst_KB_Euro);
    teile(n.f + m.f, kb->fNetto_KB_Fremd, kb->fMwst_KB_Fremd);
    kb->ClearCache();
    return true;
}

// ---------------------------------------------------------------- change propagation

void TBuchenHlp::ValueHasChanged(TBuchenHlpValueChanged what)
{
    // Call this after the field has been written: the steps read the movement, not a passed value.
    // The last group ends the chain, since nothing further is derived from those fields.
    switch (what) {
    case bhvcPers_Mwst_Nation: Pers_BetterUIDNr(); break;
    case bhvcPers_UIDNr: Pers_UpdateLieferart(); break;
    case bhvcGegenkonto: Sach_Gegenkonto_Changed(false); break;
    case bhvcGegenkonto2: Sach_Gegenkonto_Changed(true); break;
    case bhvcBelegdatum: Belegdatum_Changed(); break;
    case bhvcBelegart: Belegart_Changed(); break;
    case bhvcSach_MwstArt: Sach_MwstArt_Changed(); break;
    case bhvcSach_Hausfinanzamt: Sach_Hausfinanzamt_Changed(); break;
    case bhvcSach_MwstBereich: UpdateNichtVSTAbzugsberechtigt(); break;
    case bhvcSach_nichtVstAbzug: UpdateMwstProzent(); break;
    case bhvcSach_MwstNation: Sach_MwstNation_Changed(); break;
    case bhvcSach_LILieferart:
    case bhvcSach_KULieferart: UpdateUVADetail(); break;
    case bhvcSach_UVADetail: Sach_UVADetail_Changed(); break;
    case bhvcPers_LILieferart:
    case bhvcPers_KULieferart:
    case bhvcSach_MwstProzent:
    case bhvcSach_UIDNr:
    case bhvcSach_USTVersion:
        break;
    }
}

TBaseAdresseUIDNR* TBuchenHlp::FindUIDNr(const QString& uidnr, int32_t Nation_ID)
{
    const auto kd = LiesKonto(FKontoBewegung);
    if (!kd || (uidnr.isEmpty() && Nation_ID == 0))
        return nullptr;
    const int32_t adr = kd->AdresseID();
    if (adr == 0)
        return nullptr;
    // The hit is returned in this one record, owned by the object. Another search overwrites it,
    // so a result must be used up before the next call.
    if (!FUIDNr)
        FUIDNr = std::make_unique<TBaseAdresseUIDNR>();
    TMkPB* pb = FUIDNr->GetPB();
    pb->SetStatusFilter({4, 9});
    // The empty number starts the walk before the first UID of the address; the loop leaves at the
    // first row of another address.
    FUIDNr->SetKeyUID_Nummer(adr, QString());
    for (pb->Get(9); pb->status() == 0 && FUIDNr->fAdresse_ID == adr; pb->Next()) {
        // One match is enough, either the number or the country. A criterion left empty or 0 is
        // ignored, which is why both together are refused at the start.
        if ((!uidnr.isEmpty() && FUIDNr->LUID_Nummer() == uidnr) || (Nation_ID != 0 && FUIDNr->fNation_ID == Nation_ID))
            return FUIDNr.get();
    }
    return nullptr;
}

void TBuchenHlp::Pers_BetterUIDNr()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return;
    const QString vorher = kb->LUIDNR();
    TBaseAdresseUIDNR eigene;
    // The UID of the master data fills an empty field only; a number already entered is kept.
    if (SyncKBLiesID(eigene, kd->PersUIDNrID()) && kb->LUIDNR().isEmpty())
        kb->SUIDNR(eigene.LUID_Nummer());
    // If the number found belongs to another country than the movement's VAT country, the number
    // of that country replaces it where the address has one. f and g are the same record, so f is
    // not used after the second search.
    if (TBaseAdresseUIDNR* f = FindUIDNr(kb->LUIDNR(), 0)) {
        if (f->fNation_ID != kb->fMwst_Nation_ID)
            if (TBaseAdresseUIDNR* g = FindUIDNr(QString(), kb->fMwst_Nation_ID))
                kb->SUIDNR(g->LUID_Nummer());
    }
    if (kb->LUIDNR() != vorher)
        ValueHasChanged(bhvcPers_UIDNr);
}

void TBuchenHlp::Pers_UpdateLieferart()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    TKUUIDLieferart k = lkWarenlieferung;
    TLIUIDLieferart l = llErwerb;
    // A UID known at the address brings its own delivery types. Otherwise those of the company's
    // tax office apply, and failing that the two values set above.
    if (TBaseAdresseUIDNR* f = FindUIDNr(kb->LUIDNR(), 0)) {
        k = f->LKunde_Lieferart_Nr();
        l = f->LLieferant_Lieferart_Nr();
    } else {
        const auto firma = TFirma::CreateAndInit();
        TBaseHausfinanzamt hf;
        if (firma && SyncKBLiesID(hf, firma->fHausfinanzamt_ID)) {
            k = hf.LKunde_Lieferart_Nr();
            l = hf.LLieferant_Lieferart_Nr();
        }
    }
    const bool kNeu = kb->LKU_UID_Lieferart_Nr() != k;
    const bool lNeu = kb->LLI_UID_Lieferart_Nr() != l;
    // Both values are written before either change is reported, so a step started by the first
    // report already sees the second.
    kb->SKU_UID_Lieferart_Nr(k);
    kb->SLI_UID_Lieferart_Nr(l);
    if (kNeu)
        ValueHasChanged(bhvcPers_KULieferart);
    if (lNeu)
        ValueHasChanged(bhvcPers_LILieferart);
}

bool TBuchenHlp::IstGegenkontoNichtSteuerbar()
{
    const auto gd = LiesKonto(FGegenKontoBewegung);
    if (!gd)
        return false;
    // For a supplier its own setting decides; a customer account falls through to the ledger test
    // and gives false.
    if (gd->art == kaLieferantenkonto)
        return gd->lieferant && gd->lieferant->fGgktoNichtSteuerbar;
    if (!gd->IstSach())
        return false;
    const auto kd = LiesKonto(FKontoBewegung);
    // A movement on a collective account posts the tax itself. The counter account's setting
    // cannot make it non-taxable; the conflict is recorded as a warning instead.
    const bool own = kd && kd->IstSach() && kd->mws;
    if (gd->sach->fGgktoNichtSteuerbar) {
        if (!own)
            return true;
        AddWarning(1, QStringLiteral("Trotz Einstellung \"Gegenkonto nicht Steuerbar bei Konto \"") + gd->konto.LKtonr()
                          + QStringLiteral("\" wird die Buchung auf das Mwst-Sammelkonto \"") + kd->sach->LKtonr()
                          + QStringLiteral("\" mit Steuer gebucht!"));
    }
    // The reverse case: when the counter account holds the tax, the movement on the ordinary
    // account must not be taxed once more.
    if (gd->mws && !own)
        return true;
    if (own) {
        // A collective account posted against a ledger account that is keyed to a tax office is a
        // settlement with that office and carries no tax.
        TBaseHausfinanzamt hf;
        const int32_t sid = gd->sach->fID;
        return SyncKBLies(hf, [sid](TBaseHausfinanzamt& r) { r.SetKeyRSachkonto(sid); });
    }
    return false;
}

void TBuchenHlp::Sach_Gegenkonto_Changed(bool eigeneWerte)
{
    // With eigeneWerte the country and delivery types already in the movement are kept; otherwise
    // they are taken from the counter account, the remembered values or the master data, in that
    // order.
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    auto kd = LiesKonto(kb);
    const auto gd = LiesKonto(FGegenKontoBewegung);
    int32_t n = -1;
    if (gd && kd && kd->IstSach()) {
        // The country the delivery type helper worked with before the change. When it stays -1 no
        // country can equal it, so the comparison further down reports the country as changed.
        n = GetLieferartHlp()->Mwst_Nation_ID();
        const bool ns = IstGegenkontoNichtSteuerbar();
        // Acts when the counter account is non-taxable now, or when it was and no longer is. If
        // the state was 1 and ns is false, the tax kind goes back to that of the account; if
        // neither applies, a tax kind chosen by hand is not touched.
        if (ns || (FLastGegenkontoNichtSteuerbar != 0 && (FLastGegenkontoNichtSteuerbar == 1) != ns)) {
            TMwstart art = maKeine;
            // Leaving the state restores the tax only with a known document type: the type may
            // itself be non-taxable, and without a voucher the kind stays maKeine.
            TBaseBelegart ba;
            if (!ns && FJournalHeader && SyncKBLiesID(ba, FJournalHeader->fBelegart_ID)) {
                if (ba.fNichtSteuerbar && !kd->mws)
                    art = maKeine;
                else if (kd->mws)
                    art = SyncKBHatEnum(kd->mws->fMwst_Art_ID) ? kd->mws->LMwst_Art_Nr() : maKeine;
                else
                    art = kd->SachMwstArt();
            }
            const bool neu = kb->LMwst_Art_Nr() != art;
            kb->SMwst_Art_Nr(art);
            // For a taxable kind this reloads the master data and enters this method again. The
            // inner run arrives at the same tax kind, so it does not report it a second time.
            if (neu)
                ValueHasChanged(bhvcSach_MwstArt);
        }
        FLastGegenkontoNichtSteuerbar = ns ? 1 : -1;
    } else if (kd && !kd->IstSach() && kb->LMwst_Art_Nr() != maKeine) {
        // A customer or supplier movement carries no tax kind; the tax belongs to the ledger side.
        kb->SMwst_Art_Nr(maKeine);
        ValueHasChanged(bhvcSach_MwstArt);
        n = -1;
    }

    kd = LiesKonto(kb);
    if (kd && SyncKBHatEnum(kb->fMwst_Art_ID) && kb->LMwst_Art_Nr() != maKeine) {
        std::unique_ptr<TNation> land;
        QString uid;
        // A customer or supplier on the other side determines country and UID. If it has no UID, a
        // one-stop-shop mark already in the movement survives.
        if (gd && gd->IstPers() && !eigeneWerte) {
            land = SyncKBNeu<TNation>(FGegenKontoBewegung->fMwst_Nation_ID);
            uid = FGegenKontoBewegung->LUIDNR();
            if (uid.isEmpty())
                uid = kb->LUIDNR() == SyncKBEUOSS ? SyncKBEUOSS : QString();
        } else {
            uid = eigeneWerte ? kb->LUIDNR() : QString();
            // A UID remembered from this ledger account takes precedence here, even over the
            // movement's own.
            if (!FSachkontoUIDNr.isEmpty())
                uid = FSachkontoUIDNr;
            // Order of the country: the movement's own, the remembered one, the account's OeNB
            // country, the tax office's country.
            if (eigeneWerte)
                land = SyncKBNeu<TNation>(kb->fMwst_Nation_ID);
            else if (FSachkontoMwstNation) {
                land = std::make_unique<TNation>();
                land->Assign(FSachkontoMwstNation.get());
            } else if (kd->IstSach() && kd->sach->fOeNB_Leist_Nation_ID != 0)
                land = SyncKBNeu<TNation>(kd->sach->fOeNB_Leist_Nation_ID);
            else
                land = SyncKBNeu<TNation>(HausfinanzamtNationID(kb->fMwst_Hausf_ID));
        }
        TKUUIDLieferart k = lkOhne;
        TLIUIDLieferart l = llOhne;
        if (eigeneWerte) {
            k = kb->LKU_UID_Lieferart_Nr();
            l = kb->LLI_UID_Lieferart_Nr();
        } else
            LieferartFromGegenKonto(k, l);
        // This may replace the UID, the country and the movement's tax office, so it has to run
        // before the comparisons below.
        const bool hfNeu = UpdateEUOSSBetr(uid, land, nullptr);
        // With the MOSS mark the delivery types are fixed, whatever the counter account says.
        if (uid == SyncKBMOSS) {
            k = lkReverseCharge;
            l = llErwerb;
        }
        const int32_t landID = land ? land->fID : 0;
        // Compare, write all four, then report. Steps such as UpdateUVADetail read country and
        // delivery types together; a report after the first write would let them compute a line
        // from mixed old and new values.
        const bool landNeu = kb->fMwst_Nation_ID != landID || kb->fMwst_Nation_ID != n;
        const bool uidNeu = kb->LUIDNR() != uid;
        const bool kNeu = kb->LKU_UID_Lieferart_Nr() != k;
        const bool lNeu = kb->LLI_UID_Lieferart_Nr() != l;
        kb->fMwst_Nation_ID = landID;
        kb->SUIDNR(uid);
        kb->SKU_UID_Lieferart_Nr(k);
        kb->SLI_UID_Lieferart_Nr(l);
        if (landNeu)
            ValueHasChanged(bhvcSach_MwstNation);
        if (uidNeu)
            ValueHasChanged(bhvcSach_UIDNr);
        if (kNeu)
            ValueHasChanged(bhvcSach_KULieferart);
        if (lNeu)
            ValueHasChanged(bhvcSach_LILieferart);
        // Reported last, because this step recomputes the delivery type, line and rate from the
        // values written above.
        if (hfNeu && kb->fMwst_Hausf_ID != 0)
            ValueHasChanged(bhvcSach_Hausfinanzamt);
        UpdateMitGegenUvaDetail();
        // Remembers country and UID for the next change of the counter account, or forgets them
        // when that is a customer or supplier.
        SaveSachkontoUIDNr();
    }
    // Runs for a non-taxable movement too, as the OeNB data do not depend on the tax kind.
    if (kd)
        UpdateOenbDaten(true);
}

void TBuchenHlp::Belegdatum_Changed()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    // Without a known earlier state there is nothing to compare.
    if (!kb || FLastMwstNationIstEU == 0 || kb->fMwst_Nation_ID == 0)
        return;
    // A new date matters when the country was an EU member on the old date and is not on the new
    // one, or the reverse. FLastMwstNationIstEU is renewed later, by GetDefaultUVADetail.
    if (NationIstEU(kb->fMwst_Nation_ID) != (FLastMwstNationIstEU == 1))
        ValueHasChanged(bhvcSach_MwstNation);
}

void TBuchenHlp::Belegart_Changed()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    const auto kd = LiesKonto(kb);
    const TMwstart vorher = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
    TBaseBelegart ba;
    if (FJournalHeader && SyncKBLiesID(ba, FJournalHeader->fBelegart_ID) && kd && kd->IstSach()) {
        // As with the counter account, a collective account is exempt from the document type's
        // switch.
        const bool ns = ba.fNichtSteuerbar && !kd->mws;
        // Entering the state clears the tax kind and leaving it restores that of the account. When
        // nothing changed, a kind chosen by hand is kept.
        if (ns || (FLastBelegartNichtSteuerbar != 0 && (FLastBelegartNichtSteuerbar == 1) != ns)) {
            if (kd->mws)
                kb->SMwst_Art_Nr(SyncKBHatEnum(kd->mws->fMwst_Art_ID) ? kd->mws->LMwst_Art_Nr() : maKeine);
            else
                kb->SMwst_Art_Nr(ns ? maKeine : kd->SachMwstArt());
        }
        FLastBelegartNichtSteuerbar = ns ? 1 : -1;
    } else {
        // Without a document type, or on an account that is no ledger account, there is no tax.
        kb->SMwst_Art_Nr(maKeine);
        FLastBelegartNichtSteuerbar = -1;
    }
    if (kb->LMwst_Art_Nr() != vorher)
        ValueHasChanged(bhvcSach_MwstArt);
}

void TBuchenHlp::Sach_MwstArt_Changed()
{
    // A taxable kind reloads the account's defaults, which also set the tax kind again from the
    // master data. The order is required: the reload clears what the second call then fills from
    // voucher and counter account.
    if (FKontoBewegung && FKontoBewegung->LMwst_Art_Nr() != maKeine) {
        InitFromStammdaten(false);
        SyncAfterInitFromStammdaten();
    } else
        InitNichtSteuerbar();
}

void TBuchenHlp::Sach_Hausfinanzamt_Changed()
{
    // The order follows the dependencies: the line is chosen by delivery type, and the rate
    // depends on the line.
    UpdateUstVersion();
    UpdateLieferartWarenlieferungErwerbOhne();
    UpdateUVADetail();
    UpdateMwstProzent();
}

void TBuchenHlp::Sach_MwstNation_Changed()
{
    // The VAT version is left out here, as it depends on the tax office and the date but not on
    // the country.
    UpdateLieferartWarenlieferungErwerbOhne();
    UpdateUVADetail();
    UpdateMwstProzent();
}

void TBuchenHlp::Sach_UVADetail_Changed()
{
    FMustRefresh = true;
    // fMitGegenUVADetail has to be current before the rate is computed, because UpdateMwstProzent
    // reads it.
    UpdateMitGegenUvaDetail();
    UpdateMwstProzent();
}

void TBuchenHlp::UpdateUstVersion()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    TUstVersion v = uvVereinbart;
    THausfinanzamt hf;
    // Without an office, without data for the year of the voucher date or without a stored
    // version, uvVereinbart applies.
    if (SyncKBLiesID(hf, kb->fMwst_Hausf_ID))
        if (TBaseHausfinanzamtBJ* bj = hf.BJDaten(Belegdatum()))
            if (SyncKBHatEnum(bj->fUST_Version_ID))
                v = bj->LUST_Version_Nr();
    if (kb->LUST_Version_Nr() != v) {
        kb->SUST_Version_Nr(v);
        ValueHasChanged(bhvcSach_USTVersion);
    }
}

void TBuchenHlp::UpdateLieferartWarenlieferungErwerbOhne()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    TKUUIDLieferart k = lkOhne;
    TLIUIDLieferart l = llOhne;
    LieferartFromGegenKonto(k, l);
    const bool kNeu = kb->LKU_UID_Lieferart_Nr() != k;
    const bool lNeu = kb->LLI_UID_Lieferart_Nr() != l;
    // Both delivery types are written before the reports, since each report recomputes the line
    // from the pair.
    kb->SKU_UID_Lieferart_Nr(k);
    kb->SLI_UID_Lieferart_Nr(l);
    if (kNeu)
        ValueHasChanged(bhvcSach_KULieferart);
    if (lNeu)
        ValueHasChanged(bhvcSach_LILieferart);
    SaveSachkontoUIDNr();
}

void TBuchenHlp::LieferartFromGegenKonto(TKUUIDLieferart& k, TLIUIDLieferart& l)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    // Later sources override earlier ones: the tax office's defaults, then the tax kind of a
    // collective account, then either the account's own delivery type or a customer or supplier on
    // the other side. The caller must have checked that a movement is set.
    k = lkOhne;
    l = llOhne;
    TBaseHausfinanzamt hf;
    const bool hfDa = SyncKBLiesID(hf, kb->fMwst_Hausf_ID);
    if (hfDa) {
        k = hf.LKunde_Lieferart_Nr();
        l = hf.LLieferant_Lieferart_Nr();
    }
    const TImportErrorMgrResult r = glbImportErrorMgr().Msg(FConfigName, 12, {JournalHeader_IdText()});
    const auto kd = LiesKonto(kb);
    bool gegenkontoFragen = true;
    if (kd && kd->mws && SyncKBHatEnum(kd->mws->fSteuer_Art_ID)) {
        const TSteuerkontoart s = kd->mws->LSteuer_Art_Nr();
        switch (s) {
        case svErwerb: l = llErwerb; break;
        case svLeistung: l = llEmpfaenger; break;
        case svDreieck: l = llDreiecksgeschaeft; break;
        // For import VAT the counter account is not asked, so its delivery type cannot displace
        // llOhne.
        case svEinfuhr: l = llOhne; gegenkontoFragen = false; break;
        case svSonstige: case svNichtVSTabzugsb: case svNichtSteuerbar: l = llOhne; break;
        case suSteuerfrei: case suNichtSteuerbar: k = lkOhne; break;
        case svBauleistung: l = llBauleistung; break;
        case svSchrott: l = llSchrott; break;
        case svGasElektrizitaet: l = llGasElektrizitaet; break;
        case svSicherungseigentum: l = llSicherungseigentum; break;
        default:
            // The kinds that pass on the tax debt have no delivery type of their own on a
            // collective account. For the remaining kinds the tax office's defaults stay.
            if (SyncKBSteuerschuldUebergang(s)) {
                k = lkOhne;
                l = llOhne;
            }
            break;
        }
    }
    bool ausLieferart = false;
    // The account's delivery type is used when the configured reaction to message 12 is "repair";
    // it then also keeps the counter account from being asked.
    if (r == iemrRepair && kd && kd->IstSach() && kd->sach->fLieferart_ID != 0) {
        TLieferart la;
        if (SyncKBLiesID(la, kd->sach->fLieferart_ID))
            if (TLieferartNation* ln = GetLieferartHlp()->LieferartNation(&la, true)) {
                k = ln->LKU_UID_Lieferart_Nr();
                l = ln->LLI_UID_Lieferart_Nr();
                ausLieferart = true;
            }
    }
    if (!ausLieferart && gegenkontoFragen) {
        const auto gd = LiesKonto(FGegenKontoBewegung);
        if (gd && gd->IstPers()) {
            k = FGegenKontoBewegung->LKU_UID_Lieferart_Nr();
            l = FGegenKontoBewegung->LLI_UID_Lieferart_Nr();
        }
    }
    // Just one of the two applies to a movement, so the other is emptied. With any kind other than
    // sales tax, maKeine included, the customer type is cleared.
    if (kb->LMwst_Art_Nr() == maUmsatzsteuer)
        l = llOhne;
    else
        k = lkOhne;
}

bool TBuchenHlp::CheckHasUVADetails()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    TBaseHausfinanzamt hf;
    // Without a tax office there is nothing to check, and the caller handles that case itself.
    if (!kb || !SyncKBLiesID(hf, kb->fMwst_Hausf_ID))
        return true;
    TBaseUVADetail d;
    const int32_t nid = hf.fNation_ID;
    if (nid != 0 && SyncKBLies(d, [nid](TBaseUVADetail& r) { r.SetKeyRNation(nid); }))
        return true;
    // nid may be 0 or unknown here; the message then names the office's own country code.
    TNation n;
    const QString land = SyncKBLiesID(n, nid) ? n.IdText() : hf.LNation_Code();
    // A missing configuration must stop the posting, not leave it with a stale line.
    glbImportErrorMgr().Msg(FConfigName, 22, {JournalHeader_IdText(), land});
    return false;
}

std::unique_ptr<TUVADetail> TBuchenHlp::GetDefaultUVADetail(bool kunde)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    std::unique_ptr<TUVADetail> kandidat;
    TLieferartHlp* hlp = GetLieferartHlp();
    if (kd && kd->mws) {
        const TSteuerkontoart s = SyncKBHatEnum(kd->mws->fSteuer_Art_ID) ? kd->mws->LSteuer_Art_Nr() : svVorsteuer;
        // The line set up at the collective account beats the general default of its tax kind, but
        // is looked up only when such a default exists. Without a default the setup is incomplete,
        // which is reported.
        if (TUVADetail* d = hlp->DefaultUVADetailFuerMWS(s)) {
            kandidat = std::make_unique<TUVADetail>();
            kandidat->Assign(d);
            if (kd->mws->fUVA_Detail_ID != 0)
                if (auto eigene = SyncKBNeu<TUVADetail>(kd->mws->fUVA_Detail_ID))
                    kandidat = std::move(eigene);
        } else {
            TNation n;
            QString kurz, text;
            SyncKBEnumTexte(kd->mws->fSteuer_Art_ID, kurz, text);
            glbImportErrorMgr().Msg(FConfigName, 24, {JournalHeader_IdText(),
                                                      SyncKBLiesID(n, kd->mws->fNation_ID) ? n.LBezeichnung() : QString(), text});
        }
        // A line that does not fit the current tax kind and delivery type is dropped again, and
        // the choice falls back to the default by delivery type.
        if (kandidat && !UVADetailFilter(kandidat.get()))
            kandidat.reset();
    }
    if (!kandidat) {
        TUVADetail* d = kunde ? hlp->KUDefaultUVADetail(kb->LKU_UID_Lieferart_Nr(), GetIstBuchungserfassung())
                              : hlp->LIDefaultUVADetail(kb->LLI_UID_Lieferart_Nr(), GetIstBuchungserfassung());
        if (d) {
            // Copied, because the caller becomes the owner while the helper keeps its own record.
            kandidat = std::make_unique<TUVADetail>();
            kandidat->Assign(d);
        }
    }
    // Without a VAT country the state stays unknown rather than claiming a membership.
    FLastMwstNationIstEU = kb->fMwst_Nation_ID == 0 ? 0 : NationIstEU(kb->fMwst_Nation_ID) ? 1 : -1;
    return kandidat;
}

void TBuchenHlp::UpdateUVADetail()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    const int32_t vorher = kb->fUVA_Detail_ID;
    // Without a tax office or without lines for its country no tax can be declared, so the
    // movement becomes non-taxable.
    if (CheckHasUVADetails() && kb->fMwst_Hausf_ID != 0) {
        const TMwstart art = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
        auto kandidat = GetDefaultUVADetail(art == maUmsatzsteuer);
        const TImportErrorMgrResult r = glbImportErrorMgr().Msg(FConfigName, 13, {QString()});
        const auto kd = LiesKonto(kb);
        TLieferart la;
        bool passt = false;
        // The account's own delivery type may choose the line only if it agrees with the
        // movement's for the side that applies. If the movement was deliberately given another
        // type, the line follows that one.
        if (kd && kd->IstSach() && SyncKBLiesID(la, kd->sach->fLieferart_ID))
            if (TLieferartNation* ln = GetLieferartHlp()->LieferartNation(&la, true))
                passt = art == maUmsatzsteuer ? ln->LKU_UID_Lieferart_Nr() == kb->LKU_UID_Lieferart_Nr()
                                              : ln->LLI_UID_Lieferart_Nr() == kb->LLI_UID_Lieferart_Nr();
        kb->fUVA_Detail_ID = kandidat ? kandidat->fID : 0;
        // la has been read whenever passt is true. The account's line replaces the default just
        // for the reaction "repair".
        if (r == iemrRepair && passt)
            if (TUVADetail* d = GetLieferartHlp()->UVADetail(&la, art))
                kb->fUVA_Detail_ID = d->fID;
        // Compared with the value at the start, so replacing the default within this method is not
        // reported as a change of its own.
        if (kb->fUVA_Detail_ID != vorher)
            ValueHasChanged(bhvcSach_UVADetail);
    } else
        InitNichtSteuerbar();
}

void TBuchenHlp::UpdateUVADetailToErsatz()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    TUVADetail d;
    if (!kb || !SyncKBLiesID(d, kb->fUVA_Detail_ID))
        return;
    TLieferartHlp* hlp = GetLieferartHlp();
    TUVADetail* e = kb->LMwst_Art_Nr() == maUmsatzsteuer ? hlp->KUErsatzUVADetail(kb->LKU_UID_Lieferart_Nr(), &d)
                                                          : hlp->LIErsatzUVADetail(kb->LLI_UID_Lieferart_Nr(), &d);
    // The new line is not reported through ValueHasChanged: rate and amount type stay as they are
    // until the caller updates them.
    if (e)
        kb->fUVA_Detail_ID = e->fID;
}

bool TBuchenHlp::UVADetailFilter(TBaseUVADetail* UVADetail)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!UVADetail || !kb)
        return false;
    const TMwstart art = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
    bool r = false;
    // Without a tax kind no line fits, so the result stays false.
    if (art == maVorsteuer)
        r = GetLieferartHlp()->VSTUVADetailFilter(kb->LLI_UID_Lieferart_Nr(), UVADetail);
    else if (art == maUmsatzsteuer)
        r = GetLieferartHlp()->USTUVADetailFilter(kb->LKU_UID_Lieferart_Nr(), UVADetail);
    const TSteuerkontoart s = SyncKBHatEnum(UVADetail->fSteuer_Art_ID) ? UVADetail->LSteuer_Art_Nr() : svVorsteuer;
    // Lets a line with passed-on tax debt reach the comparison below although no customer delivery
    // type is set.
    const bool x = kb->LKU_UID_Lieferart_Nr() == lkOhne && SyncKBSteuerschuldUebergang(s);
    const auto kd = LiesKonto(kb);
    // For a collective account the line's tax kind must be the account's own, and that decides
    // alone. For other accounts x has no effect and the delivery type filter stands.
    if ((r || x) && kd && kd->mws)
        return SyncKBHatEnum(kd->mws->fSteuer_Art_ID) && kd->mws->LSteuer_Art_Nr() == s;
    return r;
}

void TBuchenHlp::UpdateMwstProzent()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return;
    // Starts from the present rate, so an account without a rate of its own keeps the one in the
    // movement unless a rule below sets it to 0.
    Currency p = kb->fMwst_Prozent;
    if (kd->IstSach() && kd->mws) {
        // A collective account has no rate itself; it gets the leading rate of its country's tax
        // office, or 0 when there is none.
        p = Currency();
        if (auto hf = SyncKBHausfinanzamtVonNation(kd->mws->fNation_ID)) {
            TBaseMwstProzent mp;
            if (SyncKBLiesID(mp, hf->fFuehrendMwstProz_ID))
                p = mp.fProzentsatz;
        }
    } else if (kd->IstSach() && kd->sach->fMwst_Prozent_ID != 0) {
        TBaseMwstProzent mp;
        if (SyncKBLiesID(mp, kd->sach->fMwst_Prozent_ID)) {
            p = mp.fProzentsatz;
            // The movement may have been moved to another country's office. The rate with the same
            // code in that country then applies: if the account's rate is code 1 with 20 % and
            // code 1 of the other country is 19 %, the result is 19 %. Without such a code the
            // account's rate stays.
            if (kb->fMwst_Hausf_ID != 0 && kb->fMwst_Hausf_ID != kd->sach->fHausfinanzamt_ID) {
                const QString land = SyncKBNationCodeVonHF(kb->fMwst_Hausf_ID);
                const int32_t code = mp.fCode;
                TBaseMwstProzent andere;
                if (SyncKBLies(andere, [&](TBaseMwstProzent& r) { r.SetKeyNation(land, code); }))
                    p = andere.fProzentsatz;
            }
        }
    }
    // Without the right to deduct input tax the rate is 0, unless the line has a counter line:
    // there the tax is owed in any case.
    if (kb->fNichtVstAbzugsberch && !kb->fMitGegenUVADetail)
        p = Currency();
    TBaseUVADetail d;
    // A movement without a line, or with a line of an untaxed kind, has no rate. This test comes
    // last so that it overrides the rates found above.
    if (!SyncKBLiesID(d, kb->fUVA_Detail_ID) || (SyncKBHatEnum(d.fSteuer_Art_ID) && SyncKBNullsatz(d.LSteuer_Art_Nr())))
        p = Currency();
    if (Currency(kb->fMwst_Prozent) != p) {
        kb->fMwst_Prozent = p;
        ValueHasChanged(bhvcSach_MwstProzent);
    }
}

void TBuchenHlp::UpdateNichtVSTAbzugsberechtigt()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return;
    TBaseMwstBereich b;
    // One of two settings suffices, that of the account or that of the VAT area; the override in
    // NichtVSTAbzug beats both.
    const bool flag = NichtVSTAbzug((kd->IstSach() && kd->sach->fNichtVstAbzugsberch)
                                    || (SyncKBLiesID(b, kb->fMwst_Bereich_ID) && b.fNichtVstAbzugsberch));
    if (bool(kb->fNichtVstAbzugsberch) != flag) {
        kb->fNichtVstAbzugsberch = flag;
        ValueHasChanged(bhvcSach_nichtVstAbzug);
    }
}

void TBuchenHlp::UpdateMitGegenUvaDetail()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return;
    if (kd->mws) {
        kb->fMitGegenUVADetail = false;
        // On a collective account the amount is the tax itself. If the movement is non-taxable it
        // counts as net, so no tax is split off.
        kb->SBetragstyp_Nr(kb->LMwst_Art_Nr() != maKeine ? btMwst : btNetto);
        return;
    }
    TUVADetail d;
    bool mit = false;
    if (SyncKBLiesID(d, kb->fUVA_Detail_ID))
        mit = GetLieferartHlp()->LILieferartInfo(kb->LLI_UID_Lieferart_Nr(), &d).GegenUVADetail != nullptr;
    kb->fMitGegenUVADetail = mit;
    // With a counter line the recipient owes the tax in addition, so the amount entered is the
    // net. Otherwise the tax is contained in it. UpdateBetragLautNeuerSteuerinfo splits the
    // amounts by this type.
    kb->SBetragstyp_Nr(mit ? btNetto : btBrutto);
}

void TBuchenHlp::SaveSachkontoUIDNr()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    const auto gd = LiesKonto(FGegenKontoBewegung);
    // With a customer or supplier on the other side the values come from there. Remembering them
    // would carry a partner's UID into the next line.
    if (!kd || !kd->IstSach() || (gd && gd->IstPers())) {
        ClearSachkontoUIDNr();
        return;
    }
    SetSachkontoUIDNr(kb->LUIDNR());
    TBaseNation n;
    SetSachkontoMwstNation(SyncKBLiesID(n, kb->fMwst_Nation_ID) ? &n : nullptr);
}

void TBuchenHlp::UpdateOenbDaten(bool gegenkontoChanged)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return;
    bool relevant = false;
    if (kd->IstSach()) {
        TBaseNation hfNation;
        const int32_t hfNid = HausfinanzamtNationID(kb->fMwst_Hausf_ID);
        // The OeNB data apply to offices in Austria; a movement without a tax office is let
        // through as well.
        const bool hfOk = kb->fMwst_Hausf_ID == 0 || (SyncKBLiesID(hfNation, hfNid) && SyncKBIstOesterreich(hfNation));
        relevant = hfOk && (kd->sach->fOeNB_Leistungsart_ID != 0 || kd->sach->fOeNB_Leist_Nation_ID != 0);
    }
    if (relevant) {
        const auto gd = LiesKonto(FGegenKontoBewegung);
        // If just the counter account changed, a service type already present is kept; otherwise
        // the account's data are taken over. The country is replaced when it is empty or the other
        // side is no customer or supplier.
        if (!gegenkontoChanged || kb->fOeNB_Leistungsart_ID == 0) {
            kb->fOeNB_IstExport = bool(kd->sach->fOeNB_IstExport);
            kb->fOeNB_Leistungsart_ID = kd->sach->fOeNB_Leistungsart_ID;
            if (!gd || kb->fOeNB_Leist_Nation_ID == 0 || gd->IstSach())
                kb->fOeNB_Leist_Nation_ID = kd->sach->fOeNB_Leist_Nation_ID;
        }
        if (gd) {
            TBaseAdresse adr;
            // An address with a country overrides the account's OeNB country: the field is set to
            // 0 here and filled with the movement's VAT country below.
            const bool adrLand = gd->IstPers() && SyncKBLiesID(adr, gd->AdresseID()) && adr.fNation_ID != 0;
            if (gegenkontoChanged)
                kb->fOeNB_Leist_Nation_ID = adrLand ? 0 : kd->sach->fOeNB_Leist_Nation_ID;
        }
        if (kb->fOeNB_Leist_Nation_ID == 0)
            kb->fOeNB_Leist_Nation_ID = kb->fMwst_Nation_ID;
        TBaseNation ln;
        // A partner in Austria makes the movement irrelevant, and the block at the end clears the
        // three fields together.
        if (kb->fOeNB_Leist_Nation_ID != 0 && SyncKBLiesID(ln, kb->fOeNB_Leist_Nation_ID))
            relevant = !SyncKBIstOesterreich(ln);
    }
    if (!relevant) {
        kb->fOeNB_Leistungsart_ID = 0;
        kb->fOeNB_Leist_Nation_ID = 0;
        kb->fOeNB_IstExport = false;
    }
}

// ---------------------------------------------------------------- EU one-stop shop

bool TBuchenHlp::IstHauptHausf(const TBaseHausfinanzamt* hf)
{
    if (!hf)
        return false;
    const auto firma = TFirma::CreateAndInit();
    // The office named in the company record is the main one. When none is named, an Austrian
    // office counts as such.
    if (firma && firma->fHausfinanzamt_ID != 0)
        return firma->fHausfinanzamt_ID == hf->fID;
    TBaseNation n;
    return SyncKBLiesID(n, hf->fNation_ID) && SyncKBIstOesterreich(n);
}

bool TBuchenHlp::IstEUOSSBetriebsstaette(const TBaseHausfinanzamt* hf)
{
    if (!hf)
        return false;
    // An establishment needs a tax number of its own; the mark "EUOSS" in that field means a
    // registration for the scheme, not a number.
    const QString st = hf->LSteuernummer();
    return !st.isEmpty() && st != SyncKBEUOSS && hf->fEUOSS_BetriebsSt;
}

QString TBuchenHlp::GGUIDNr() const
{
    // Taken from the partner's master data and not from the counter movement, whose UID may have
    // been changed in the entry.
    const auto gd = LiesKonto(FGegenKontoBewegung);
    if (!gd || !gd->IstPers())
        return QString();
    TBaseAdresseUIDNR u;
    return SyncKBLiesID(u, gd->PersUIDNrID()) ? u.LUID_Nummer() : QString();
}

bool TBuchenHlp::CheckIstEUOss(TBaseHausfinanzamt* hf, TBaseNation* nation, QString uid)
{
    // "KEINE" at the partner excludes the sale from the scheme, but only while the movement has no
    // UID of its own.
    if (uid.isEmpty() && GGUIDNr() == SyncKBKeine)
        uid = SyncKBKeine;
    if (uid == SyncKBKeine || !MandantDivEinstellung || !MandantDivEinstellung->LEUOSSVerwenden() || !hf)
        return false;
    // Membership follows the dated rules (accessions, the client's Brexit date), never the bare flag.
    if (!NationIstEU(hf->fNation_ID) || !nation || !NationIstEU(nation->fID))
        return false;
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    // A sale is recognised by the movement's tax kind or by that of the account, so the answer
    // does not depend on whether the movement has been initialised yet.
    const bool umsatz = (kd && kd->IstSach() && SyncKBHatEnum(kb->fMwst_Art_ID) && kb->LMwst_Art_Nr() == maUmsatzsteuer)
        || (kd && kd->SachMwstArt() == maUmsatzsteuer);
    if (!umsatz)
        return false;
    // True when the buyer's country differs from the office's, or when this office is neither an
    // establishment nor the main office.
    const bool fremd = hf->fNation_ID != nation->fID || !(hf->fEUOSS_BetriebsSt || IstHauptHausf(hf));
    if (Belegdatum() < MandantDivEinstellung->LEUOSSDate())
        return false;
    // The sale is declared with the buyer country's office, so without one the scheme cannot
    // apply.
    const auto nationHF = SyncKBHausfinanzamtVonNation(nation->fID);
    if (!nationHF)
        return false;
    // An explicit mark decides at once. With an empty UID a foreign sale falls under the scheme if
    // the client treats sales without UID as private, or if the target office is registered under
    // the mark. Any real number gives false.
    if (uid == SyncKBEUOSS)
        return true;
    if (uid.isEmpty() && fremd && MandantDivEinstellung2 && MandantDivEinstellung2->LBuchungOhneUIDAlsPrivatGenerell())
        return true;
    return uid.isEmpty() && fremd && nationHF->LSteuernummer() == SyncKBEUOSS;
}

bool TBuchenHlp::UpdateEUOSSBetr(QString& uid, std::unique_ptr<TNation>& nation, TBaseHausfinanzamt* hf)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    std::unique_ptr<THausfinanzamt> hfEigen;
    if (!hf) {
        // If the movement was moved before, its original office is kept in fEUOSS_Betr_Hausf_ID.
        // The decision must start from there; started from the target office, the sale would look
        // like a domestic one.
        hfEigen = SyncKBNeu<THausfinanzamt>(kb->fEUOSS_Betr_Hausf_ID != 0 ? kb->fEUOSS_Betr_Hausf_ID : kb->fMwst_Hausf_ID);
        hf = hfEigen.get();
    }
    if (!nation)
        nation = SyncKBNeu<TNation>(kb->fMwst_Nation_ID);
    // "@" is the caller's way of asking for the movement's own UID; it is replaced before any
    // comparison.
    if (uid == QLatin1String("@"))
        uid = kb->LUIDNR();
    const bool oss = CheckIstEUOss(hf, nation.get(), uid);
    if (oss) {
        const auto gd = LiesKonto(FGegenKontoBewegung);
        TBaseAdresse adr;
        // A customer whose third company name is this word is taxed in the country of the office,
        // so the buyer's country is replaced by it in the movement and for the caller.
        if (gd && gd->art == kaKundenkonto && SyncKBLiesID(adr, gd->AdresseID())
            && adr.LFirmenname_3() == QLatin1String("DIVNATION")) {
            nation = SyncKBNeu<TNation>(hf->fNation_ID);
            kb->fMwst_Nation_ID = hf->fNation_ID;
        }
    }
    // The scheme does not apply. If it did before, the account's own tax office is restored and
    // true tells the caller that the office changed. The mark is removed, a real UID stays.
    if (!oss && uid != SyncKBMOSS) {
        kb->fEUOSS_Betr_Hausf_ID = 0;
        bool result = false;
        const auto kd = LiesKonto(kb);
        if (FLastGegenkontoIstMOSS == 1 && kd && kd->IstSach() && kd->sach->fHausfinanzamt_ID != 0) {
            kb->fMwst_Hausf_ID = kd->sach->fHausfinanzamt_ID;
            result = true;
        }
        if (uid == SyncKBEUOSS)
            uid.clear();
        FLastGegenkontoIstMOSS = -1;
        return result;
    }
    if (oss && uid.isEmpty())
        uid = SyncKBEUOSS;
    FLastGegenkontoIstMOSS = 1;
    if (!nation || !hf)
        return false;
    if (auto t = SyncKBHausfinanzamtVonNation(nation->fID)) {
        // Already at the target office: no change is reported, which prevents an endless exchange
        // between this step and the tax office step.
        if (t->fID == kb->fMwst_Hausf_ID) {
            if (kb->fEUOSS_Betr_Hausf_ID == hf->fID)
                kb->fEUOSS_Betr_Hausf_ID = 0;
            return false;
        }
        // The original office is kept just when it is an establishment and not the main office;
        // otherwise 0 suffices, as it can be found again through the account.
        kb->fEUOSS_Betr_Hausf_ID = !IstHauptHausf(hf) && IstEUOSSBetriebsstaette(hf) ? hf->fID : 0;
        kb->fMwst_Hausf_ID = t->fID;
        return true;
    }
    // Without the buyer country's tax office the sale cannot be declared: the reaction decides,
    // and an error stops the posting instead of leaving it on the wrong office.
    glbImportErrorMgr().Msg(FConfigName, 23, {JournalHeader_IdText(), nation->IdText()});
    return false;
}

void TBuchenHlp::UpdateHausfinanzamtIfEUOSS(TBaseNation* Mwst_Nation)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb || !Mwst_Nation || kb->fMwst_Hausf_ID == 0 || kb->LUIDNR() != SyncKBEUOSS)
        return;
    // Works on the old state: the office must still match the country in the movement. Call it
    // before the new country is written, or it returns without effect.
    if (HausfinanzamtNationID(kb->fMwst_Hausf_ID) != kb->fMwst_Nation_ID)
        return;
    auto t = SyncKBHausfinanzamtVonNation(Mwst_Nation->fID);
    if (!t)
        return;
    kb->fMwst_Hausf_ID = t->fID;
    // At the main office or outside the EU the sale is no longer one of the scheme, so the mark
    // goes.
    if (IstHauptHausf(t.get()) || !NationIstEU(t->fNation_ID))
        kb->SUIDNR(QString());
}

// ---------------------------------------------------------------- validation

QString TBuchenHlp::PruefPrefix() const
{
    const auto kd = LiesKonto(FKontoBewegung);
    const auto gd = LiesKonto(FGegenKontoBewegung);
    // Start of each message of Validate: without a voucher, account 4000 against 20000 gives
    // "Buchungskopf Konto: 4000 (20000)".
    QString s = JournalHeader_IdText() + QStringLiteral(" Konto: ") + (kd ? kd->konto.LKtonr() : QString());
    if (gd)
        s += QStringLiteral(" (") + gd->konto.LKtonr() + u')';
    return s;
}

void TBuchenHlp::Validate()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    // A customer or supplier movement has no tax data to check. The findings go to the import
    // error manager, whose configured reaction decides what follows; the repair of message 8 is
    // the one place here that changes the movement.
    if (!kd || !kd->IstSach())
        return;
    const auto gd = LiesKonto(FGegenKontoBewegung);
    const QString prefix = PruefPrefix();
    const QString h = GetIstBuchungserfassung() ? QStringLiteral("in den Kontoeinstellungen eingegeben werden")
                                                : QStringLiteral("übergeben werden");
    TLieferartHlp* hlp = GetLieferartHlp();
    TUVADetail zeile;
    const bool zeileDa = SyncKBLiesID(zeile, kb->fUVA_Detail_ID);
    const TMwstart art = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
    QString kurz, text;

    if (art == maVorsteuer) {
        const TLieferartHlpInfo info = hlp->LILieferartInfo(kb->LLI_UID_Lieferart_Nr(), zeileDa ? &zeile : nullptr);
        if (info.UIDNummerPflicht && kb->LUIDNR().isEmpty()) {
            SyncKBEnumTexte(kb->fLI_UID_Lieferart_ID, kurz, text);
            glbImportErrorMgr().Msg(FConfigName, 7, {prefix, kurz, text, h});
        }
    } else if (art == maUmsatzsteuer) {
        const TLieferartHlpInfo info = hlp->KULieferartInfo(kb->LKU_UID_Lieferart_Nr(), zeileDa ? &zeile : nullptr);
        if (info.UIDNummerPflicht && kb->LUIDNR().isEmpty()) {
            SyncKBEnumTexte(kb->fKU_UID_Lieferart_ID, kurz, text);
            if (glbImportErrorMgr().Msg(FConfigName, 8, {prefix, kurz, text, h}) == iemrRepair) {
                TBaseNation n;
                // The repair puts the country's ISO code, or "XX" for an unknown country, into the
                // UID field, so the field is filled and the requirement counts as met.
                kb->SUIDNR(SyncKBLiesID(n, kb->fMwst_Nation_ID) ? n.LISO_Code() : QStringLiteral("XX"));
            }
        }
    }

    // A direct posting to a collective account with a VAT line is reported either way: as 15 when
    // the tax debt passes on or a counter line exists, otherwise as 14.
    if (zeileDa && kd->mws) {
        const TSteuerkontoart s = SyncKBHatEnum(zeile.fSteuer_Art_ID) ? zeile.LSteuer_Art_Nr() : svVorsteuer;
        if (SyncKBSteuerschuldUebergang(s) || hlp->LILieferartInfo(kb->LLI_UID_Lieferart_Nr(), &zeile).GegenUVADetail) {
            SyncKBEnumTexte(zeile.fSteuer_Art_ID, kurz, text);
            glbImportErrorMgr().Msg(FConfigName, 15, {prefix, text});
        } else
            glbImportErrorMgr().Msg(FConfigName, 14, {prefix});
    }

    // The stored line may no longer fit the tax kind and delivery type, for example after one of
    // them was changed alone. The message names the combination as delivery type, office country
    // and VAT country.
    if (zeileDa && !UVADetailFilter(&zeile)) {
        SyncKBEnumTexte(art == maUmsatzsteuer ? kb->fKU_UID_Lieferart_ID : kb->fLI_UID_Lieferart_ID, kurz, text);
        TBaseNation n;
        const QString kombi = kurz + u'/' + SyncKBNationCodeVonHF(kb->fMwst_Hausf_ID) + u'/'
            + (SyncKBLiesID(n, kb->fMwst_Nation_ID) ? n.LCode() : QString());
        glbImportErrorMgr().Msg(FConfigName, 16, {prefix, zeile.IdText(), kombi});
    }

    // Taxed like a sale to a private person although a real UID is present. The two marks are no
    // numbers and are left out.
    const QString uid = kb->LUIDNR();
    if (zeileDa && gd && Currency(kb->fMwst_Prozent) != Currency() && !uid.isEmpty() && uid != SyncKBMOSS
        && uid != SyncKBEUOSS && TLieferartHlp::GetIstPrivat(kb, FGegenKontoBewegung))
        glbImportErrorMgr().Msg(FConfigName, 19, {prefix, kd->konto.LKtonr(), gd->konto.LKtonr()});

    // When the client fixes the delivery type of ledger accounts, a movement that departs from the
    // account's type is reported; the type compared is that of the applicable side.
    if (MandantDivEinstellung2 && MandantDivEinstellung2->LLieferartSachkontoFixiert() && zeileDa
        && kd->sach->fLieferart_ID != 0) {
        TLieferart la;
        if (SyncKBLiesID(la, kd->sach->fLieferart_ID))
            if (TLieferartNation* ln = hlp->LieferartNation(&la, true)) {
                const bool abweichend = art == maUmsatzsteuer ? ln->LKU_UID_Lieferart_Nr() != kb->LKU_UID_Lieferart_Nr()
                                                              : ln->LLI_UID_Lieferart_Nr() != kb->LLI_UID_Lieferart_Nr();
                if (abweichend) {
                    SyncKBEnumTexte(art == maUmsatzsteuer ? kb->fKU_UID_Lieferart_ID : kb->fLI_UID_Lieferart_ID, kurz, text);
                    glbImportErrorMgr().Msg(FConfigName, 18, {prefix, kd->konto.LKtonr(), text});
                }
            }
    }

    // A line with passed-on tax debt already produces both tax entries. A ledger account on the
    // same row with a VAT line of its own would tax the amount once more.
    if (art != maKeine && kb->fMitGegenUVADetail && gd && gd->IstSach() && FGegenKontoIstInSelberZeile
        && FGegenKontoBewegung->fUVA_Detail_ID != 0)
        glbImportErrorMgr().Msg(FConfigName, 20, {prefix});

    // Tiny differences of rounded parts do not count as a change of sign.
    const bool euroSek = mandantInland && mandantInland->Waehrung_Sekundaer() && mandantInland->Waehrung_Sekundaer()->EU_Waehrung;
    auto vorzeichenGleich = [euroSek](SyncKBTeile t) {
        // The three currencies of an amount must not have opposite signs. If the secondary
        // currency is an EU currency, the base part is taken as 0 and thus cannot contradict.
        Currency a[3] = {euroSek ? Currency() : t.b, t.e, t.f};
        const Currency zehn(10), klein = Currency::FromRaw(3000);
        auto absW = [](Currency c) { return c < Currency() ? -c : c; };
        // Small parts are dropped only if all three are below 10: with 5, 4 and a tiny negative
        // rest the rest becomes 0 and the signs agree. With 12 as one of the parts nothing is
        // dropped and the rest counts.
        if (absW(a[0]) < zehn && absW(a[1]) < zehn && absW(a[2]) < zehn)
            for (Currency& c : a)
                if (absW(c) < klein)
                    c = Currency();
        const bool nichtPositiv = a[0] <= Currency() && a[1] <= Currency() && a[2] <= Currency();
        const bool nichtNegativ = a[0] >= Currency() && a[1] >= Currency() && a[2] >= Currency();
        return nichtPositiv || nichtNegativ;
    };
    if (!vorzeichenGleich(SyncKBNetto(*kb)))
        glbImportErrorMgr().Msg(FConfigName, 21, {prefix, QStringLiteral("Nettobetrag")});
    if (!vorzeichenGleich(SyncKBMwst(*kb)))
        glbImportErrorMgr().Msg(FConfigName, 21, {prefix, QStringLiteral("Mwstbetrag")});
}

void TBuchenHlp::Check2747()
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    if (!kb)
        return;
    TBaseHausfinanzamt hf;
    TBaseNation hfNation;
    TBaseUVADetail zeile;
    if (!SyncKBLiesID(hf, kb->fMwst_Hausf_ID) || !SyncKBLiesID(hfNation, hf.fNation_ID) || !SyncKBIstOesterreich(hfNation)
        || !SyncKBLiesID(zeile, kb->fUVA_Detail_ID))
        return;
    const int32_t code = zeile.fCode;
    // Other lines have no counterpart here and stay as they are.
    if (code != 27 && code != 28 && code != 47 && code != 48)
        return;
    // An acquisition from a country other than the office's takes the upper code of its pair,
    // anything else the lower: 27 with a foreign country becomes 47, and 48 without one becomes
    // 28. The pairs 27/47 and 28/48 are not mixed.
    const bool fremd = kb->LLI_UID_Lieferart_Nr() == llErwerb && kb->fMwst_Nation_ID != hf.fNation_ID;
    const int32_t neu = code == 27 || code == 47 ? (fremd ? 47 : 27) : (fremd ? 48 : 28);
    const QString land = hf.LNation_Code();
    const TMwstart art = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
    TBaseUVADetail d;
    // If the country has no such line for this tax kind, the present line is kept.
    if (SyncKBLies(d, [&](TBaseUVADetail& r) { r.SetKeyCode(land, art, neu); }))
        kb->fUVA_Detail_ID = d.fID;
}

// ---------------------------------------------------------------- class services

void TBuchenHlp::HFBJAnlegen(TBaseHausfinanzamt& Hausfinanzamt)
{
    // The yearly records of one office are created together. An exception leaves the transaction
    // open for the caller to abort.
    BeginTransaction();
    TBaseHausfinanzamtBJ vorlage;
    vorlage.Init();
    // The values kept at the office itself start the template for the oldest year; later years
    // inherit from the year before them.
    vorlage.fUST_Version_ID = Hausfinanzamt.fUST_Version_DEPR_ID;
    vorlage.fZM_Art_ID = Hausfinanzamt.fZM_Art_DEPR_ID;
    vorlage.fUVA_Art_ID = Hausfinanzamt.fUVA_Art_DEPR_ID;
    vorlage.fUSTVereinnahmt_2013 = bool(Hausfinanzamt.fUSTVerein_2013_DEPR);

    TBaseNation land;
    const bool oesterreich = SyncKBLiesID(land, Hausfinanzamt.fNation_ID)
        && (land.LCode() == QLatin1String("A") || land.LISO_Code() == QLatin1String("AT") || SyncKBIstOesterreich(land));
    bool kammerumlageGesetzt = false;

    TBaseBuchungsjahr bj;
    TMkPB* pb = bj.GetPB();
    pb->SetStatusFilter({4, 9});
    bj.SetKeyBuchungsjahr(TDateTime());
    // The index runs by end date descending: its last entry is the oldest year.
    for (pb->Get(13); pb->status() == 0; pb->Prev()) {
        // Set once, at the first year beginning on or after 1 January 2019, and inherited from
        // there by the years created later. Years before it do not get these values.
        if (!kammerumlageGesetzt && !(bj.LVon_Datum() < TDateTime::EncodeDate(2019, 1, 1))) {
            kammerumlageGesetzt = true;
            if (oesterreich) {
                vorlage.fKammerumlage_Prozent = Currency::FromRaw(2900);
                vorlage.fSchwellenwert_1 = Currency(3000000);
                vorlage.fReduzierung_1 = Currency(5);
                vorlage.fSchwellenwert_2 = Currency(32500000);
                vorlage.fReduzierung_2 = Currency(12);
            }
        }
        TBaseHausfinanzamtBJ daten;
        const int32_t hfID = Hausfinanzamt.fID, bjID = bj.fID;
        // An existing year is left alone but still becomes the template below, so a value changed
        // in one year carries over into the missing years after it.
        if (!SyncKBLies(daten, [hfID, bjID](TBaseHausfinanzamtBJ& r) { r.SetKeyBuchungsjahr(hfID, bjID); })) {
            daten.Assign(&vorlage);
            // The template may carry the ID and keys of another year's record; they are replaced
            // so that a new row is inserted for this one.
            daten.fID = 0;
            daten.fBuchungsjahr_ID = bjID;
            daten.fHausfinanzamt_ID = hfID;
            daten.GetPB()->SetStatusFilter({});
            daten.GetPB()->Insert();
        }
        vorlage.Assign(&daten);
    }
    EndTransaction();
}

void TBuchenHlp::AlleHFBJAnlegen()
{
    TBaseHausfinanzamt hf;
    TMkPB* pb = hf.GetPB();
    pb->SetStatusFilter({4, 9});
    // The IDs are collected first, so that the walk through the table is finished before reading
    // and writing for the single offices begins. Each office gets its own transaction.
    std::vector<int32_t> ids;
    for (pb->Get(12); pb->status() == 0; pb->Next())
        ids.push_back(hf.fID);
    for (int32_t id : ids) {
        TBaseHausfinanzamt h;
        if (SyncKBLiesID(h, id))
            HFBJAnlegen(h);
    }
}

namespace {

// The movements of a journal line, in the order of the table.
std::vector<std::unique_ptr<TKontoBewegung>> SyncKBZeilenBewegungen(int32_t zeileID)
{
    std::vector<std::unique_ptr<TKontoBewegung>> liste;
    TBaseKontoBewegung kb;
    TMkPB* pb = kb.GetPB();
    pb->SetStatusFilter({4, 9});
    kb.SetKeyRJournal_Zeile(zeileID);
    for (pb->Get(9); pb->status() == 0 && kb.fJouZeile_ID == zeileID; pb->Next()) {
        // Each movement is read into its own record, so the walk keeps its place and the caller
        // can update the movements one by one.
        auto k = std::make_unique<TKontoBewegung>();
        if (SyncKBLiesID(*k, kb.fID))
            liste.push_back(std::move(k));
    }
    return liste;
}

// "Inland", "EU-Nation" or "Drittland" of a country seen from a tax office at a date.
QString SyncKBLandKlasse(const TNation& land, int32_t hfNationID, TDateTime datum)
{
    // The office's own country is tested first; otherwise an EU member would be classed as
    // "EU-Nation" in its own country.
    if (land.fID == hfNationID)
        return QStringLiteral("Inland");
    return land.EU_LandDatum(datum) ? QStringLiteral("EU-Nation") : QStringLiteral("Drittland");
}

} // namespace

namespace {

// The main movement of a journal line on one side; none when there is none.
std::unique_ptr<TKontoBewegung> SyncKBHauptBewegung(int32_t zeileID, bool soll)
{
    // The list exists just for this loop; moving the pointer out keeps the one movement alive for
    // the caller.
    for (auto& kb : SyncKBZeilenBewegungen(zeileID))
        if (bool(kb->fSollbuchung) == soll && SyncKBHatEnum(kb->fBuchungstyp_ID) && kb->LBuchungstyp_Nr() == btHaupt)
            return std::move(kb);
    return nullptr;
}

// The journal line before zeileID in the same voucher; false when there is none.
bool SyncKBVorigeZeile(TBaseJournalZeile& z, int32_t zeileID, int32_t jouHeadID)
{
    z.GetPB()->SetStatusFilter({4, 9});
    z.SetKeyID(zeileID);
    z.GetPB()->Get(10);
    // The neighbour found may belong to another voucher, and then there is no previous line.
    // zeileID is passed by value, so a caller may pass the ID of z itself.
    return z.GetPB()->status() == 0 && z.fJouHead_ID == jouHeadID;
}

// A movement whose account is exempt from the chamber levy from its tax office's exemption date.
bool SyncKBKammerumlageBefreit(TKontoBewegung* kb)
{
    // Owns the movement examined in place of the one passed; kb then points into it and stays
    // valid to the end of the function.
    std::unique_ptr<TKontoBewegung> ersatz;
    // A tax movement says nothing about the exemption; the main movement on the same side of its
    // line does. If there is none, kb becomes null and the result is false.
    if (SyncKBHatEnum(kb->fBuchungstyp_ID) && kb->LBuchungstyp_Nr() == btSteuer) {
        ersatz = SyncKBHauptBewegung(kb->fJouZeile_ID, bool(kb->fSollbuchung));
        kb = ersatz.get();
    } else if (kb->fVereinnahmt_Umb) {
        // For such a transfer the line before the referenced movement counts, or before this one
        // when nothing is referenced. The side is remembered first because kb is set to null.
        std::unique_ptr<TKontoBewegung> bezug = kb->fVereinnahmt_KtoB_ID ? SyncKBNeu<TKontoBewegung>(kb->fVereinnahmt_KtoB_ID) : nullptr;
        const TKontoBewegung* von = bezug ? bezug.get() : kb;
        const bool soll = bool(kb->fSollbuchung);
        TBaseJournalZeile z;
        kb = nullptr;
        if (SyncKBVorigeZeile(z, von->fJouZeile_ID, von->fJouHead_ID)) {
            // An automatic line over an intermediate account lies between the two, so the search
            // goes back one line more.
            if (z.LBuchungstext().startsWith(QLatin1String("autom. ")) && z.LBuchungstext().contains(QLatin1String("Zwischenkonto"))) {
                // Nothing before the automatic intermediate line: the posting counts as exempt.
                if (!SyncKBVorigeZeile(z, z.fID, von->fJouHead_ID))
                    return true;
            }
            ersatz = SyncKBHauptBewegung(z.fID, soll);
            kb = ersatz.get();
        }
    }
    if (!kb)
        return false;
    TBaseHausfinanzamt hf;
    // A date before 2 January 1900 means that no exemption date is entered. Periods before the
    // date are not exempt.
    if (!SyncKBLiesID(hf, kb->fMwst_Hausf_ID) || hf.LKU_Befreiung_Ab() < TDateTime::EncodeDate(1900, 1, 2)
        || kb->LMwst_PeriodeAsDateTime() < hf.LKU_Befreiung_Ab())
        return false;
    TBaseKonto konto;
    TBaseSachkonto sach;
    const int32_t kid = kb->fKonto_ID;
    return SyncKBLies(konto, [kid](TBaseKonto& k) { k.SetKeyKonto_ID(kid); }) && SyncKBLiesID(sach, konto.fSachkonto_ID)
        && sach.fKammerumlagebefreit;
}

} // namespace

bool TBuchenHlp::IstKammerumlage(TBuchenHlpKontoBewegung* KtoB)
{
    if (!KtoB)
        return false;
    TUVADetail zeile;
    TBaseMwstBereich bereich;
    const bool relevant = SyncKBLiesID(zeile, KtoB->fUVA_Detail_ID) && zeile.KammerumlageDatum(KtoB->LMwst_PeriodeAsDateTime())
        && SyncKBLiesID(bereich, KtoB->fMwst_Bereich_ID) && bereich.fKammerumlage;
    if (relevant) {
        // For import VAT with an entry date the flag at the movement itself decides, and the
        // accounts are not consulted.
        const auto mws = KtoB->LMwst_Sammelkonto();
        if (mws && mws->fEntrDatumEnabled && SyncKBHatEnum(mws->fSteuer_Art_ID) && mws->LSteuer_Art_Nr() == svEinfuhr)
            return !KtoB->fKammerumlagebefreit;
    }
    return !SyncKBKammerumlageBefreit(KtoB);
}

QString TBuchenHlp::ReSyncAlleGegenkonten(TBuchenHlpJournalHeader* JH, bool checkOnly, int32_t inNr)
{
    QString result;
    if (!JH || JH->fID == 0)
        return result;
    TBaseJournalZeile z;
    TMkPB* pb = z.GetPB();
    pb->SetStatusFilter({4, 9});
    // The smallest values start the walk before the voucher's first line. The lines are kept in
    // the order of that key, so the first one with this split number is the reference.
    z.SetKeyJouHeadIDhauptZeileSortinSplittNummerID(JH->fID, INT32_MIN, INT16_MIN, INT32_MIN);
    std::vector<int32_t> zeilen;
    for (pb->Get(9); pb->status() == 0 && z.fJouHead_ID == JH->fID; pb->Next())
        if (z.finSplitt_Nummer == inNr)
            zeilen.push_back(z.fID);
    if (zeilen.empty())
        return result;

    // The debit side's main movement is the model; the credit side serves when debit has none.
    // These returns come before the transaction is opened, so none is left open.
    std::unique_ptr<TKontoBewegung> referenz = SyncKBHauptBewegung(zeilen.front(), true);
    if (!referenz)
        referenz = SyncKBHauptBewegung(zeilen.front(), false);
    TNation refLand;
    if (!referenz || !SyncKBLiesID(refLand, referenz->fMwst_Nation_ID))
        return result;

    // The movements of one voucher change together; an exception leaves the abort to the caller.
    // A check only compares: it writes nothing, not even the movements it would synchronise.
    if (!checkOnly)
        BeginTransaction();
    for (size_t i = 1; i < zeilen.size(); ++i) {
        for (auto& kb : SyncKBZeilenBewegungen(zeilen[i])) {
            const bool sach = SyncKBHatEnum(kb->fKontoart_ID) && kb->LKontoart_Nr() == kaSachkonto;
            const TBuchtyp typ = SyncKBHatEnum(kb->fBuchungstyp_ID) ? kb->LBuchungstyp_Nr() : btHaupt;
            // Left alone: customer and supplier movements, and movements with neither UID nor
            // country, which carry no VAT origin to synchronise.
            if (!sach || typ == btPersonen || (kb->LUIDNR().isEmpty() && kb->fMwst_Nation_ID == 0))
                continue;
            if (checkOnly && typ == btHaupt && kb->fMwst_Hausf_ID != 0) {
                TNation land;
                if (!SyncKBLiesID(land, kb->fMwst_Nation_ID))
                    continue;
                const int32_t hfNation = SyncKBHFNationID(kb->fMwst_Hausf_ID);
                const QString vorher = SyncKBLandKlasse(refLand, hfNation, JH->LBelegdatum());
                const QString nachher = SyncKBLandKlasse(land, hfNation, JH->LBelegdatum());
                // A change within the same class is not reported: seen from Austria, Germany to
                // France stays "EU-Nation", while Germany to Switzerland becomes "Drittland". If
                // several lines differ, the text of the last one is returned.
                if (vorher != nachher)
                    result = QStringLiteral("Mwst-Nation wurde von ") + refLand.LBezeichnung() + QStringLiteral(" (") + vorher
                        + QStringLiteral(") auf ") + land.LBezeichnung() + QStringLiteral(" (") + nachher
                        + QStringLiteral(") geändert. Bitte überprüfen und korrigieren sie alle Steuerbaren Split-Zeilen!");
                continue;
            }
            if (checkOnly)
                continue;
            // UID and country alone are copied; tax office, line and rate of the movement are not
            // recomputed here.
            kb->SUIDNR(referenz->LUIDNR());
            kb->fMwst_Nation_ID = referenz->fMwst_Nation_ID;
            kb->GetPB()->Update();
        }
    }
    if (!checkOnly)
        EndTransaction();
    return result;
}

TKUUIDLieferart TBuchenHlp::GetKuLieferartFromUVADetail(TBaseNation* Mwst_Nation, TDateTime Belegdatum,
                                                        TBaseUVADetail* UVADetail, bool privat)
{
    TLieferartHlp* hlp = glbLieferartHlp();
    TBaseNation land;
    // This uses the shared helper, so its three settings must be put in place before the question
    // and remain set afterwards. Other users of it have to do the same.
    hlp->SetHausfinanzamt_Nation(UVADetail && SyncKBLiesID(land, UVADetail->fNation_ID) ? &land : nullptr);
    hlp->SetMwst_Nation(Mwst_Nation, privat);
    hlp->SetBelegdatum(Belegdatum);
    return hlp->KULieferartInfo(LieferartBeliebig, UVADetail).KUUidLieferart;
}

TLIUIDLieferart TBuchenHlp::GetLiLieferartFromUVADetail(TBaseNation* Mwst_Nation, TDateTime Belegdatum,
                                                        TBaseUVADetail* UVADetail)
{
    TLieferartHlp* hlp = glbLieferartHlp();
    TBaseNation land;
    hlp->SetHausfinanzamt_Nation(UVADetail && SyncKBLiesID(land, UVADetail->fNation_ID) ? &land : nullptr);
    hlp->SetMwst_Nation(Mwst_Nation, false);
    hlp->SetBelegdatum(Belegdatum);
    // Asked with "any" delivery type, so that the line itself determines which supplier type is
    // returned.
    return hlp->LILieferartInfo(LieferartBeliebig, UVADetail).LIUidLieferart;
}

// ---------------------------------------------------------------- cash-basis classification

void SetglbEAGldSachkontoEAHlp(TEAGldSachkontoEAHlpBaseProc proc) { SyncKBEAHlpProc() = proc; }

TEAGldSachkontoEAHlpBase* glbEAGldSachkontoEAHlpBase()
{
    const TEAGldSachkontoEAHlpBaseProc proc = SyncKBEAHlpProc();
    // Null without a registration; CalcEAArt then treats the account's classification as
    // undefined.
    return proc ? proc() : nullptr;
}

// ---------------------------------------------------------------- information text

QString TBuchenHlp::Info(TOPHeader* oph, TColor& col)
{
    TBuchenHlpKontoBewegung* kb = FKontoBewegung;
    const auto kd = LiesKonto(kb);
    if (!kd)
        return QString();
    const bool kunde = kd->art == kaKundenkonto;
    const bool lieferant = kd->art == kaLieferantenkonto;
    const bool sach = kd->IstSach();
    const TMwstart art = SyncKBHatEnum(kb->fMwst_Art_ID) ? kb->LMwst_Art_Nr() : maKeine;
    // The place of supply is in the office's own country. An unknown country does not count as
    // domestic.
    const bool inlandBestimmung = kb->fMwst_Nation_ID != 0 && HausfinanzamtNationID(kb->fMwst_Hausf_ID) == kb->fMwst_Nation_ID;
    const QString crlf = QStringLiteral("\r\n");
    QString kurz, text;

    // The delivery type of the side.
    QString t;
    if ((sach && art == maUmsatzsteuer) || kunde) {
        SyncKBEnumTexte(kb->fKU_UID_Lieferart_ID, kurz, t);
        // For a customer, or within the country, the reverse-charge type is shown as an ordinary
        // service.
        if (SyncKBHatEnum(kb->fKU_UID_Lieferart_ID) && kb->LKU_UID_Lieferart_Nr() == lkReverseCharge
            && (kunde || inlandBestimmung))
            t = QStringLiteral("sonst. Leistungen");
    } else if ((sach && art == maVorsteuer) || lieferant) {
        SyncKBEnumTexte(kb->fLI_UID_Lieferart_ID, kurz, t);
        if (SyncKBHatEnum(kb->fLI_UID_Lieferart_ID) && kb->LLI_UID_Lieferart_Nr() == llEmpfaenger
            && (lieferant || inlandBestimmung))
            t = QStringLiteral("sonst. Leistungen");
    }
    // Once the counter account is known the delivery text belongs to the ledger side, so it is
    // emptied here.
    if ((kunde || lieferant) && FGegenKontoBewegung && FGegenKontoBewegung->fKonto_ID != 0)
        t.clear();
    else {
        if (!kb->LUIDNR().isEmpty())
            t += crlf + kb->LUIDNR();
        TBaseHausfinanzamt betr;
        TBaseNation betrNation;
        if (sach && SyncKBLiesID(betr, kb->fEUOSS_Betr_Hausf_ID))
            t += QStringLiteral(" aus ") + (SyncKBLiesID(betrNation, betr.fNation_ID) ? betrNation.LISO_Code() : QString());
    }
    TBaseBelegart belegart;
    const bool hatBelegart = FJournalHeader && SyncKBLiesID(belegart, FJournalHeader->fBelegart_ID);
    // For a settlement document the delivery type is shown from the second split number on; the
    // first line shows none.
    if (hatBelegart && SyncKBHatEnum(belegart.fOP_Bearbeitung_ID) && belegart.LOP_Bearbeitung_Nr() == opAusgleich) {
        TBaseJournalZeile zeile;
        if (!SyncKBLiesID(zeile, kb->fJouZeile_ID) || zeile.finSplitt_Nummer <= 1)
            t.clear();
    }

    QStringList zeilen {t};
    TUVADetail detail;
    if (sach && SyncKBLiesID(detail, kb->fUVA_Detail_ID)) {
        TBaseNation best;
        zeilen << QStringLiteral("Hauf.: ") + SyncKBNationCodeVonHF(kb->fMwst_Hausf_ID)
                + (SyncKBLiesID(best, kb->fMwst_Nation_ID) ? QStringLiteral(" Best.:") + best.LCode()
                                                           : QStringLiteral(" Best.: FEHLT!"));
        SyncKBEnumTexte(detail.fSteuer_Art_ID, kurz, text);
        const QString linie = kurz + QString::number(detail.fCode) + u' ' + detail.LBezeichnung();
        zeilen << (kb->fNichtVstAbzugsberch ? u'(' + linie + u')' : linie);
        // A line that passes on the tax debt also shows its counter line, so that both sides of
        // the tax are visible.
        const TLieferartHlpInfo info =
            GetLieferartHlp()->LILieferartInfo(SyncKBHatEnum(kb->fLI_UID_Lieferart_ID) ? kb->LLI_UID_Lieferart_Nr() : llOhne, &detail);
        if (info.GegenUVADetail) {
            SyncKBEnumTexte(info.GegenUVADetail->fSteuer_Art_ID, kurz, text);
            zeilen << kurz + QString::number(info.GegenUVADetail->fCode) + u' ' + info.GegenUVADetail->LBezeichnung();
            zeilen << QStringLiteral("überg. Steuerschuld");
        }
        if (kb->fNichtVstAbzugsberch)
            zeilen << QStringLiteral("ohne VST Abzug");
    } else if (sach && kd->SachMwstArt() != maKeine) {
        // The colour is set in this branch alone: the account is taxable but the movement has no
        // line. The caller has to give col its normal value beforehand.
        col = 255;
        if (hatBelegart && belegart.fNichtSteuerbar)
            zeilen << QStringLiteral("Belegart nicht Steuerb.");
        else if (hatBelegart)
            zeilen << QString() << QStringLiteral("nicht Steuerb.");
        if (IstGegenkontoNichtSteuerbar())
            zeilen << QStringLiteral("Gegen-Kto nicht Steuerb.");
    } else if (sach) {
        zeilen << QString() << QStringLiteral("nicht Steuerb.");
    } else if (kunde || lieferant) {
        // Customers and suppliers show their group in place of the tax data; a missing group adds
        // no line.
        const int32_t gruppe = kd->kunde ? kd->kunde->fGruppe_ID : kd->lieferant ? kd->lieferant->fGruppe_ID : 0;
        TBaseGruppe g;
        if (SyncKBLiesID(g, gruppe))
            zeilen << g.LBezeichnung();
    }

    if ((kunde || lieferant) && oph) {
        zeilen << oph->LKonditionen();
        SyncKBEnumTexte(kunde ? oph->fKU_Zahlart_ID : oph->fLI_Zahlart_ID, kurz, text);
        zeilen << text;
        // This writes into the caller's open-item header and not just into the text.
        oph->fKonto_ID = kb->fKonto_ID;
        TAdresseBank bank;
        if (SyncKBLiesID(bank, oph->fAdresse_Bank_ID)) {
            QString b;
            // An IBAN is shown without a label, other kinds of account input with their name
            // before it. Without an IBAN the plain account number appears.
            if (!(SyncKBHatEnum(bank.fBankkontoeingabeart_ID) && bank.LBankkontoeingabeart_Nr() == beIBAN)) {
                SyncKBEnumTexte(bank.fBankkontoeingabeart_ID, kurz, text);
                b = text + QStringLiteral(": ");
            }
            const QString iban = bank.LIBANGruppiert();
            zeilen << b + (iban.isEmpty() ? bank.LBankkonto() : iban);
        }
    }
    if (kunde || lieferant) {
        TBaseAdresse adresse;
        const bool da = SyncKBLiesID(adresse, kd->AdresseID());
        zeilen << QString() << (da ? adresse.LStrasse() : QString())
               << (da ? adresse.LNation_Code() + u'-' + adresse.LPlz() + u' ' + adresse.LOrt() : QString());
    }
    return zeilen.join(crlf);
}

// ---------------------------------------------------------------- the line pair

TBuchenHlpZeile::TBuchenHlpZeile(const QString& ConfigName)
    : FHaben(std::make_unique<TBuchenHlp>(ConfigName))
    , FSoll(std::make_unique<TBuchenHlp>(ConfigName))
{
}

// Copies of the account's records, each absent when there is none.
struct TBuchenHlpZeile::TStammdaten {
    std::unique_ptr<TBaseKonto> konto;
    std::unique_ptr<TBaseSachkonto> sachkonto;
    std::unique_ptr<TBaseAdresse> adresse;
    std::unique_ptr<TBaseKunde> kunde;
    std::unique_ptr<TBaseLieferant> lieferant;
    std::unique_ptr<TBaseZahlungsbedingung> zahlungsbedingung;
    std::unique_ptr<TBaseAdresseUIDNR> uidNr;
    std::unique_ptr<TBaseAdresseBank> adresseBank;

    // Needs a loaded konto; Lesen returns no object without one.
    TKontoart Art() const { return SyncKBHatEnum(konto->fKontoart_ID) ? konto->LKontoart_Nr() : kaKundenkonto; }

    static std::unique_ptr<TStammdaten> Lesen(const QString& ktonr)
    {
        auto d = std::make_unique<TStammdaten>();
        d->konto = std::make_unique<TBaseKonto>();
        // An empty or unknown number gives null, so a snapshot that exists has an account.
        if (ktonr.isEmpty() || !SyncKBLies(*d->konto, [&ktonr](TBaseKonto& k) { k.SetKeyKtonr(ktonr); }))
            return nullptr;
        if (d->Art() == kaSachkonto) {
            d->sachkonto = SyncKBNeu<TBaseSachkonto>(d->konto->fSachkonto_ID);
            return d;
        }
        const bool kunde = d->Art() == kaKundenkonto;
        const int32_t adr = kunde ? d->konto->fKunde_Adresse_ID : d->konto->fLieferant_Adresse_ID;
        d->adresse = SyncKBNeu<TBaseAdresse>(adr);
        int32_t zb = 0, uid = 0, bank = 0;
        if (kunde) {
            auto k = std::make_unique<TBaseKunde>();
            if (adr != 0 && SyncKBLies(*k, [adr](TBaseKunde& r) { r.SetKeyAdresseID(adr); })) {
                // The three references are taken out before the record is moved away. They stay 0
                // without a customer or supplier, and the reads below then give null.
                zb = k->fZahlungsbed_ID, uid = k->fAdresse_UIDNR_ID, bank = k->fAdresse_Bank_ID;
                d->kunde = std::move(k);
            }
        } else {
            auto l = std::make_unique<TBaseLieferant>();
            if (adr != 0 && SyncKBLies(*l, [adr](TBaseLieferant& r) { r.SetKeyAdresseID(adr); })) {
                zb = l->fZahlungsbed_ID, uid = l->fAdresse_UIDNR_ID, bank = l->fAdresse_Bank_ID;
                d->lieferant = std::move(l);
            }
        }
        d->zahlungsbedingung = SyncKBNeu<TBaseZahlungsbedingung>(zb);
        d->uidNr = SyncKBNeu<TBaseAdresseUIDNR>(uid);
        d->adresseBank = SyncKBNeu<TBaseAdresseBank>(bank);
        return d;
    }

    // Label and shown value of everything compared, in the order of the list shown.
    std::vector<std::pair<QString, QString>> Werte() const
    {
        // A missing record is shown as a value of its own, so "was empty, is now set" appears as a
        // change like any other.
        const QString leer = QStringLiteral("<leer>");
        auto waehrung = [&](int32_t id) {
            TBaseWaehrung w;
            return SyncKBLiesID(w, id) ? w.LBezeichnung() : leer;
        };
        auto landCode = [&](int32_t id) {
            TBaseNation n;
            return SyncKBLiesID(n, id) ? n.LCode() : leer;
        };
        std::vector<std::pair<QString, QString>> w;
        // The comparison goes by position, so the entries have to keep the same order for the same
        // type of account. A label added in the middle must appear under the same condition in
        // both snapshots.
        if (Art() == kaSachkonto) {
            if (!sachkonto)
                return w;
            static const char* const mwstArten[] = {"nicht Steuerbar", "Vorsteuer", "Umsatzsteuer"};
            const int art = SyncKBHatEnum(sachkonto->fMwst_Art_ID) ? int(sachkonto->LMwst_Art_Nr()) : -1;
            TBaseHausfinanzamt hf;
            TBaseMwstBereich bereich;
            TBaseMwstProzent satz;
            TBaseLieferart la;
            w.emplace_back(QStringLiteral("Währung"), waehrung(sachkonto->fWaehrung_1_ID));
            // The bounds are checked before the table is used; an enum value beyond it shows as
            // empty.
            w.emplace_back(QStringLiteral("Mwst-Art"), art >= 0 && art < 3 ? QString::fromUtf8(mwstArten[art]) : leer);
            w.emplace_back(QStringLiteral("Hausfinanzamt"), SyncKBLiesID(hf, sachkonto->fHausfinanzamt_ID) ? hf.LNation_Code() : leer);
            w.emplace_back(QStringLiteral("Mwst-Bereich"),
                           SyncKBLiesID(bereich, sachkonto->fMwst_Bereich_ID) ? QString::number(bereich.fCode) : leer);
            w.emplace_back(QStringLiteral("Mwst-Prozent"),
                           SyncKBLiesID(satz, sachkonto->fMwst_Prozent_ID) ? Currency(satz.fProzentsatz).ToString() : leer);
            w.emplace_back(QStringLiteral("Lieferart"), SyncKBLiesID(la, sachkonto->fLieferart_ID)
                               ? la.LCode() + u' ' + QString::number(la.fSubCode)
                               : leer);
            return w;
        }
        if (kunde) {
            static const char* const zahlarten[] = {"Ohne", "Abbuchung", "Posteinzug", "Nachnahme", "Barzahlung", "Einzug"};
            const int z = SyncKBHatEnum(kunde->fZahlart_ID) ? int(kunde->LZahlart_Nr()) : -1;
            w.emplace_back(QStringLiteral("Zahlart"), z >= 0 && z < 6 ? QString::fromLatin1(zahlarten[z]) : leer);
            w.emplace_back(QStringLiteral("Währung"), waehrung(kunde->fWaehrung_1_ID));
            w.emplace_back(QStringLiteral("Bestimmungsland"), landCode(kunde->fMwst_Nation_ID));
        } else if (lieferant) {
            static const char* const zahlarten[] = {"Ohne", "Abbuchung", "Nachnahme", "Barzahlung", "Ueberweisung", "Scheck", "Einzug"};
            const int z = SyncKBHatEnum(lieferant->fZahlart_ID) ? int(lieferant->LZahlart_Nr()) : -1;
            w.emplace_back(QStringLiteral("Zahlart"), z >= 0 && z < 7 ? QString::fromLatin1(zahlarten[z]) : leer);
            w.emplace_back(QStringLiteral("Währung"), waehrung(lieferant->fWaehrung_1_ID));
            w.emplace_back(QStringLiteral("Mwst-Nation"), landCode(lieferant->fMwst_Nation_ID));
        }
        TBaseNation uidLand;
        w.emplace_back(QStringLiteral("UID-Nummer"), uidNr ? uidNr->LUID_Nummer() : leer);
        w.emplace_back(QStringLiteral("UID-Nummer Nation"),
                       uidNr && SyncKBLiesID(uidLand, uidNr->fNation_ID) ? uidLand.LBezeichnung() : leer);
        w.emplace_back(QStringLiteral("Bankverbindung Code"), adresseBank ? QString::number(adresseBank->fCode) : leer);
        const TBaseZahlungsbedingung* zb = zahlungsbedingung.get();
        // These helpers add their entry even without payment terms, so the number of entries does
        // not depend on whether terms exist.
        auto zahl = [&](const char* label, auto wert) {
            w.emplace_back(QString::fromLatin1(label), zb ? QString::number(wert(*zb)) : leer);
        };
        auto betrag = [&](const char* label, auto wert) {
            w.emplace_back(QString::fromLatin1(label), zb ? Currency(wert(*zb)).ToString() : leer);
        };
        auto janein = [&](const char* label, auto wert) {
            w.emplace_back(QString::fromLatin1(label), zb ? (wert(*zb) ? QStringLiteral("Ja") : QStringLiteral("Nein")) : leer);
        };
        auto tageart = [&](const char* label, int32_t stored, auto wert) {
            static const char* const arten[] = {"Tage", "Folgemonat1", "Folgemonat2", "Folgemonat3"};
            // The getter is called only if terms exist and a value is stored; the callers pass -1
            // when there are no terms.
            const int a = zb && SyncKBHatEnum(stored) ? int(wert(*zb)) : -1;
            w.emplace_back(QString::fromLatin1(label), a >= 0 && a < 4 ? QString::fromLatin1(arten[a]) : leer);
        };
        using Z = TBaseZahlungsbedingung;
        zahl("Nettotage", [](const Z& z) { return int(z.fNettotage); });
        zahl("Valutatage", [](const Z& z) { return int(z.fValutatage); });
        zahl("Skontotage ", [](const Z& z) { return int(z.fSkontotage_1); });
        zahl("Skontotage ", [](const Z& z) { return int(z.fSkontotage_2); });
        betrag("Skontoprozent ", [](const Z& z) { return z.fSkontoprozent_1; });
        betrag("Skontoprozent 2", [](const Z& z) { return z.fSkontoprozent_2; });
        janein("Nettotage_Ultimo", [](const Z& z) { return bool(z.fNettotage_Ultimo); });
        janein("Valutatage_Ultimo", [](const Z& z) { return bool(z.fValutatage_Ultimo); });
        janein("Skontotage_1_Ultimo", [](const Z& z) { return bool(z.fSkontotage_1_Ultimo); });
        janein("Skontotage_2_Ultimo", [](const Z& z) { return bool(z.fSkontotage_2_Ultimo); });
        tageart("Nettotage_Art", zb ? zb->fNettotage_Art_ID : -1, [](const Z& z) { return z.LNettotage_Art_Nr(); });
        tageart("Valutatage_Art", zb ? zb->fValutatage_Art_ID : -1, [](const Z& z) { return z.LValutatage_Art_Nr(); });
        tageart("Skontotage_1_Art", zb ? zb->fSkontotage_1_Art_ID : -1, [](const Z& z) { return z.LSkontotage_1_Art_Nr(); });
        tageart("Skontotage_2_Art", zb ? zb->fSkontotage_2_Art_ID : -1, [](const Z& z) { return z.LSkontotage_2_Art_Nr(); });
        return w;
    }
};

// Defined here, where TStammdaten is complete, because the owning pointer has to destroy it.
TBuchenHlpZeile::~TBuchenHlpZeile() = default;

// Take this snapshot before the master data are edited. An unknown account clears the former one,
// and the later check then gives false.
void TBuchenHlpZeile::SaveKontoStammdaten(const QString& ktonr) { FSaved = TStammdaten::Lesen(ktonr); }

bool TBuchenHlpZeile::CheckKontoStammdatenChanged(const QString& ktonr, bool KorrMode)
{
    // No snapshot, or one of another account: there is nothing to compare and the user is not
    // asked.
    if (!FSaved || FSaved->konto->LKtonr() != ktonr)
        return false;
    const auto jetzt = TStammdaten::Lesen(ktonr);
    // If the type of the account changed, the two lists hold different entries and could not be
    // compared by position.
    if (!jetzt || jetzt->Art() != FSaved->Art())
        return false;
    const auto alt = FSaved->Werte(), neu = jetzt->Werte();
    QStringList zeilen;
    for (size_t i = 0; i < alt.size() && i < neu.size(); ++i)
        if (alt[i].second != neu[i].second)
            zeilen << alt[i].first + QStringLiteral(": von ") + alt[i].second + QStringLiteral(" auf ") + neu[i].second;
    if (zeilen.isEmpty())
        return false;
    QString liste = zeilen.join(QStringLiteral("\r\n"));
    if (KorrMode)
        liste += QStringLiteral("\r\n\r\nEs werden alle Daten aus den Stammdaten übernommen,\r\nnicht nur die jetzt geänderten!\r\n");
    // The result is the user's answer, not the mere fact of a change: true means that the current
    // data shall go into the posting.
    return UiServices().MessageBox(QStringLiteral("Unten stehende Stammdatenänderungen wurden vorgenommen.\r\nSollen die "
                                                  "aktuellen Stammdaten in die Buchung übernommen werden?\r\n\r\n")
                                       + liste,
                                   QStringLiteral("Frage"), MB_YESNO | MB_ICONQUESTION)
        == IDYES;
}

void TBuchenHlpZeile::Fill(TBuchenHlpJournalHeader* JournalHeader, TBuchenHlpKontoBewegung* SollKB,
                           TBuchenHlpKontoBewegung* HabenKB, TBuchenHlpKontoBewegung* GegenKB)
{
    // A counter movement that is one of the two sides is no third movement; each side then takes
    // the other as its counter account.
    if (GegenKB == SollKB || GegenKB == HabenKB)
        GegenKB = nullptr;
    FSoll->SetJournalHeader(JournalHeader);
    FSoll->SetKontoBewegung(SollKB);
    // With a separate counter movement both sides are judged against that one. For the debit side
    // the flag records whether the counter account stands on the same row, which Validate needs
    // for message 20.
    FSoll->SetGegenKontoBewegung(GegenKB ? GegenKB : HabenKB);
    FSoll->SetGegenKontoIstInSelberZeile(!GegenKB);
    FHaben->SetJournalHeader(JournalHeader);
    FHaben->SetKontoBewegung(HabenKB);
    FHaben->SetGegenKontoBewegung(GegenKB ? GegenKB : SollKB);
    FHaben->SetGegenKontoIstInSelberZeile(true);
}

void TBuchenHlpZeile::KontenTeilen()
{
    // Each side may now take over accounts the other has read. Both objects belong to this one, so
    // the plain pointers do not outlive them.
    FSoll->FKontenPartner = FHaben.get();
    FHaben->FKontenPartner = FSoll.get();
    FSoll->VergissKonten();
}

namespace {

struct SyncKBSeite {
    TBaseKonto konto;
    std::unique_ptr<TBaseSachkonto> sach;
    bool da = false;
    bool IstSach() const { return da && sach; }
};

void SyncKBSeiteLesen(const TBaseKontoBewegung* kb, SyncKBSeite& s)
{
    // Without a movement or an account the side stays "not there", which the callers test through
    // da. A found account whose ledger record is missing counts as there but not as a ledger
    // account.
    if (!kb || kb->fKonto_ID == 0)
        return;
    const int32_t id = kb->fKonto_ID;
    s.da = SyncKBLies(s.konto, [id](TBaseKonto& k) { k.SetKeyKonto_ID(id); });
    if (s.da && SyncKBHatEnum(s.konto.fKontoart_ID) && s.konto.LKontoart_Nr() == kaSachkonto)
        s.sach = SyncKBNeu<TBaseSachkonto>(s.konto.fSachkonto_ID);
}

bool SyncKBSteuerbar(const TBaseKontoBewegung* kb)
{
    return kb && SyncKBHatEnum(kb->fMwst_Art_ID) && kb->LMwst_Art_Nr() != maKeine;
}

} // namespace

void TBuchenHlpZeile::GetSyncInfo(bool& isfix, bool& isMwstErlaubt, bool& isNettoEing, Currency& Prozent)
{
    TBuchenHlpKontoBewegung* soll = FSoll->KontoBewegung();
    TBuchenHlpKontoBewegung* haben = FHaben->KontoBewegung();
    SyncKBSeite ss, hs;
    SyncKBSeiteLesen(soll, ss);
    SyncKBSeiteLesen(haben, hs);
    TBuchenHlpKontoBewegung* s = nullptr;
    const SyncKBSeite* sSeite = nullptr;
    auto wahl = [&](bool haben_) {
        s = haben_ ? haben : soll;
        sSeite = haben_ ? &hs : &ss;
    };
    // Chooses the side whose tax data count. A missing account loses first, then a customer or
    // supplier, then a non-taxable ledger account.
    if (!ss.da)
        wahl(true);
    else if (!hs.da)
        wahl(false);
    else if (!ss.IstSach())
        wahl(true);
    else if (!hs.IstSach())
        wahl(false);
    else if (!SyncKBSteuerbar(soll))
        wahl(true);
    else if (!SyncKBSteuerbar(haben))
        wahl(false);
    else {
        // Both sides are taxable: the debit side is chosen, but a fixed rate at the credit account
        // takes precedence over its rate.
        wahl(false);
        isfix = bool(hs.sach->fMwst_Prozent_Fix);
        if (isfix)
            Prozent = haben->fMwst_Prozent;
        else {
            isfix = bool(ss.sach->fMwst_Prozent_Fix);
            Prozent = soll->fMwst_Prozent;
        }
    }
    const bool beideSteuerbar = ss.IstSach() && hs.IstSach() && SyncKBSteuerbar(soll) && SyncKBSteuerbar(haben);
    // Just one side carries tax, or none: rate and its fixing come from the chosen side, or are
    // reset if that is no ledger account.
    if (!beideSteuerbar) {
        isfix = false;
        Prozent = Currency();
        if (sSeite->IstSach()) {
            isfix = bool(sSeite->sach->fMwst_Prozent_Fix);
            Prozent = s->fMwst_Prozent;
        }
    }
    isNettoEing = false;
    // s may be null when neither side has a movement; returning here keeps the code below from
    // using it.
    if (!sSeite->IstSach()) {
        isMwstErlaubt = false;
        return;
    }
    TBaseUVADetail d;
    const bool zeile = SyncKBLiesID(d, s->fUVA_Detail_ID);
    // VAT may be entered only with a line whose kind is taxed. Net entry follows from the counter
    // line, as in UpdateMitGegenUvaDetail.
    isMwstErlaubt = zeile && !(SyncKBHatEnum(d.fSteuer_Art_ID) && SyncKBNullsatz(d.LSteuer_Art_Nr()));
    if (zeile)
        isNettoEing = bool(s->fMitGegenUVADetail);
}

TEinAusArt TBuchenHlpZeile::CalcEAArt(bool& aenderbar, bool& kontoImSoll)
{
    TBuchenHlpJournalHeader* v = FSoll->JournalHeader();
    kontoImSoll = true;
    aenderbar = true;
    TEinAusArt art = v && SyncKBHatEnum(v->fEinAusArt_ID) ? v->LEinAusArt_Nr() : eaUnbekannt;
    if (art == eaUnbekannt)
        art = eaAusgabe;
    TBaseBelegart ba;
    // The classification exists for document types in simple mode with an account of their own.
    // The two output values keep the defaults set above.
    if (!v || !SyncKBLiesID(ba, v->fBelegart_ID) || ba.fSachkonto_ID == 0 || !ba.fSimpleMode)
        return eaUnbekannt;

    TBuchenHlpKontoBewegung* soll = FSoll->KontoBewegung();
    TBuchenHlpKontoBewegung* haben = FHaben->KontoBewegung();
    SyncKBSeite ss, hs;
    SyncKBSeiteLesen(soll, ss);
    SyncKBSeiteLesen(haben, hs);
    TBaseSachkonto* d = ss.IstSach() ? ss.sach.get() : nullptr;
    TBaseSachkonto* c = hs.IstSach() ? hs.sach.get() : nullptr;
    auto aufwand = [](const TBaseSachkonto* k) { return SyncKBHatEnum(k->fArt_ID) && k->LArt_Nr() == saAufwand; };
    // The aim is to leave the account that is not the document type's own. With cost account
    // against bank, the bank drops out on the credit side and the cost account on debit remains as
    // expenditure; with bank against another account, the bank drops out on debit and the result
    // starts as income. A cost account on credit displaces the debit account.
    if (c) {
        if (aufwand(c))
            d = nullptr;
        if (c->fID == ba.fSachkonto_ID)
            c = nullptr;
    }
    if (d && d->fID == ba.fSachkonto_ID) {
        if (aufwand(d))
            c = nullptr;
        d = nullptr;
        art = eaEinnahme;
    }
    TBaseSachkonto* gewaehlt = d ? d : c;
    // True also when no ledger account is left; the customer and supplier tests at the end then
    // decide.
    kontoImSoll = d != nullptr || !c;
    TEinAusArt result = art;
    if (gewaehlt) {
        const int32_t kontoID = gewaehlt == d ? ss.konto.fID : hs.konto.fID;
        TEAGldSachkontoEAHlpBase* dienst = glbEAGldSachkontoEAHlpBase();
        // Without the registered service the account counts as undefined, and its tax kind
        // decides: sales tax gives income, anything else expenditure.
        const TSachkontoEAArt k = dienst ? dienst->SachkontoEAArt(kontoID) : sa2Undefiniert;
        if (aufwand(gewaehlt)) {
            if (k == sa2Undefiniert)
                result = SyncKBHatEnum(gewaehlt->fMwst_Art_ID) && gewaehlt->LMwst_Art_Nr() == maUmsatzsteuer ? eaEinnahme : eaAusgabe;
            else if (k == sa2Ertraege) {
                result = eaEinnahme;
                aenderbar = false;
            } else if (k == sa2Aufwaende) {
                result = eaAusgabe;
                aenderbar = false;
            }
        } else if (k == sa2Wareneingang) {
            result = eaEinnahme;
            aenderbar = false;
        }
        return result;
    }
    kontoImSoll = true;
    // No ledger account remained: a customer means income, a supplier expenditure. If both sides
    // are of this kind, the credit side wins because it is tested last.
    auto persArt = [](const SyncKBSeite& s) {
        return SyncKBHatEnum(s.konto.fKontoart_ID) && s.konto.LKontoart_Nr() == kaKundenkonto ? eaEinnahme : eaAusgabe;
    };
    if (ss.da && !ss.IstSach()) {
        result = persArt(ss);
        kontoImSoll = true;
    }
    if (hs.da && !hs.IstSach()) {
        result = persArt(hs);
        kontoImSoll = false;
    }
    return result;
}

QString TBuchenHlpZeile::GetLieferartAsText()
{
    TBuchenHlpKontoBewegung* soll = FSoll->KontoBewegung();
    TBuchenHlpKontoBewegung* haben = FHaben->KontoBewegung();
    SyncKBSeite ss, hs;
    SyncKBSeiteLesen(soll, ss);
    SyncKBSeiteLesen(haben, hs);
    // The debit side is taken if it is the only one, the only ledger account or the only taxable
    // one. If both are taxable, it is taken just when it has a counter line; in the remaining
    // cases the credit side counts.
    const bool sollSeite = ss.da
        && (!hs.da
            || (ss.IstSach()
                && (!hs.IstSach()
                    || (SyncKBSteuerbar(soll) && !(SyncKBSteuerbar(haben) && !soll->fMitGegenUVADetail)))));
    TBuchenHlpKontoBewegung* kb = sollSeite ? soll : haben;
    TBaseUVADetail d;
    if (!kb || !SyncKBLiesID(d, kb->fUVA_Detail_ID))
        return QString();
    // The line's tax kind, not the movement's, decides which of the two delivery types is named.
    if (SyncKBHatEnum(d.fMwst_Art_ID) && d.LMwst_Art_Nr() == maUmsatzsteuer)
        return LieferartToText(kb->LKU_UID_Lieferart_Nr());
    return LieferartToText(kb->LLI_UID_Lieferart_Nr());
}

void TBuchenHlpZeile::ShowWarnings()
{
    QStringList alle = FSoll->GetWarnings();
    alle += FHaben->GetWarnings();
    if (!alle.isEmpty())
        UiServices().MessageDlg(alle.join(QLatin1Char('\n')), mtWarning, mbOKOnly, 0);
    // Cleared after showing, so the same warning can be recorded and shown again at the next
    // change.
    FSoll->ClearWarnings();
    FHaben->ClearWarnings();
}

void TBuchenHlpZeile::UpdateBetragLautNeuerSteuerinfo()
{
    auto kopiere = [](TBuchenHlpKontoBewegung* von, TBuchenHlpKontoBewegung* nach) {
        if (!von || !nach)
            return;
        nach->fNetto_KB = Currency(von->fNetto_KB);
        nach->fNetto_KB_Euro = Currency(von->fNetto_KB_Euro);
        nach->fNetto_KB_Fremd = Currency(von->fNetto_KB_Fremd);
        nach->fMwst_KB = Currency(von->fMwst_KB);
        nach->fMwst_KB_Euro = Currency(von->fMwst_KB_Euro);
        nach->fMwst_KB_Fremd = Currency(von->fMwst_KB_Fremd);
        nach->ClearCache();
    };
    // One side recomputes and the other takes over its six amounts, so that debit and credit stay
    // equal. If the debit side has changed, the credit side is not recomputed, since splitting
    // twice could differ by rounding.
    if (FSoll->UpdateBetragLautNeuerSteuerinfo())
        kopiere(FSoll->KontoBewegung(), FHaben->KontoBewegung());
    else if (FHaben->UpdateBetragLautNeuerSteuerinfo())
        kopiere(FHaben->KontoBewegung(), FSoll->KontoBewegung());
}

QString TBuchenHlpZeile::LieferartToText(TKUUIDLieferart KU_UID_Lieferart_Nr)
{
    // IstSelbstberechnete_Steuer recognises some of these texts again, so a text changed here has
    // to be changed there as well.
    switch (KU_UID_Lieferart_Nr) {
    case lkOhne: return QStringLiteral("Sonstige");
    case lkWarenlieferung: return QStringLiteral("Warenlief.");
    case lkDreiecksgeschaeft: return QStringLiteral("Dreieck");
    case lkBauleistung: return QStringLiteral("Bauleistung");
    case lkReverseCharge: return QStringLiteral("Reverse");
    case lkSchrott: return QStringLiteral("Schrott");
    case lkGasElektrizitaet: return QStringLiteral("sonst. Lief");
    case lkSicherungseigentum: return QStringLiteral("Sicheru.");
    case lkSteuerfreie: return QStringLiteral("Steuerfrei");
    }
    return QString();
}

QString TBuchenHlpZeile::LieferartToText(TLIUIDLieferart LI_UID_Lieferart_Nr)
{
    switch (LI_UID_Lieferart_Nr) {
    case llErwerb: return QStringLiteral("Erwerb");
    case llEmpfaenger: return QStringLiteral("Reverse");
    case llBauleistung: return QStringLiteral("Bauleistung");
    case llDreiecksgeschaeft: return QStringLiteral("Dreieck");
    case llSchrott: return QStringLiteral("Schrott");
    case llGasElektrizitaet: return QStringLiteral("sonst. Lief");
    case llSicherungseigentum: return QStringLiteral("Sicheru.");
    // llOhne and unknown values have no text, which the caller shows as an empty field.
    default: return QString();
    }
}

QString TBuchenHlpZeile::Uebergang_TEXT() { return QStringLiteral("üb.StSchuld"); }

bool TBuchenHlpZeile::IstSelbstberechnete_Steuer(const QString& fZeilenArtText)
{
    // The test goes by the displayed text, since the caller has nothing else. The list holds the
    // texts of the supplier delivery types and the one of Uebergang_TEXT; "Sonstige", "Warenlief."
    // and "Steuerfrei" are not in it and give false.
    static const QStringList texte = {QStringLiteral("Erwerb"), QStringLiteral("Reverse"), QStringLiteral("Bauleistung"),
                                      QStringLiteral("Dreieck"), QStringLiteral("Schrott"), QStringLiteral("sonst. Lief"),
                                      QStringLiteral("Sicheru."), Uebergang_TEXT()};
    return texte.contains(fZeilenArtText);
}
