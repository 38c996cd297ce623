#include "datamodel/records/DMandantKlSachkonto.h"

#include "datamodel/records/DMandantKlBereich.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"

#include <cstring>
#include <vector>

bool IstFIBU = true;
bool IstVOZI = false;
std::function<void(int32_t, int32_t, bool, bool)> SachkontoSaldoJahrMakeAutomatic;

namespace {


void SachkontoSteuerfreiFehler(const QString& text) { throw EValidationViolation(text); }

// Ids of every row a key range over the account holds.
template <class Rel>
std::vector<int32_t> SachkontoZeilen(Rel& rec)
{
    std::vector<int32_t> ids;
    rec.GetPB()->SetStatusFilter({4, 9});
    for (bool ok = RecFirstOfKey(&rec) != nullptr; ok; ok = (rec.GetPB()->Next(), rec.GetPB()->status() == 0))
        ids.push_back(rec.fID);
    return ids;
}

} // namespace

TSachkonto::~TSachkonto() = default;

TKonto* TSachkonto::LKontoWoPB() { return KontoWoPBSachkontoID(fID); }

bool TSachkonto::LIstKore100()
{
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
    if (Ktonr.isEmpty() || Ktonr[0] < QLatin1Char('0') || Ktonr[0] > QLatin1Char('9'))
        return false;
    auto e = TMandanteinstellungen::CreateAndInit<TMandantDivEinstRec>();
    using Getter = bool (TMandantDivEinstRec::*)() const;
    static const Getter ziffer[] = {
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer0, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer1,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer2, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer3,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer4, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer5,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer6, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer7,
        &TMandantDivEinstRec::LAFA_KtonrErsteZiffer8, &TMandantDivEinstRec::LAFA_KtonrErsteZiffer9,
    };
    return ((*e).*ziffer[Ktonr[0].unicode() - '0'])();
}

bool TSachkonto::IstAnlagegutSachkonto() { return LArt_Nr() == saBestand && IstAnlagegutSachkontoKtonr(LKtonr()); }

int32_t TSachkonto::LIntIstPersSammelkonto()
{
    TBaseSaldoJahr sj;
    sj.GetPB()->SetStatusFilter({4, 9});
    sj.SetKeyNach_PersEBKonto(fID, 0, 0, 0);
    sj.GetPB()->Get(9);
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
    TBaseBereich* b = LBereiche_Sammel();
    return b ? (b->fFuer_Kunde ? 1 : 2) : 0;
}

// ---------------------------------------------------------------- checks

void TSachkonto::BeforeChange()
{
    TBaseSachkonto::BeforeChange();
    SMatchcode(LMatchcode().toUpper());
    const bool steuer = fMwst_Art_ID != -1 && LMwst_Art_Nr() != maKeine;
    if (steuer) {
        if (fHausfinanzamt_ID == 0)
            throw EValidationViolation(QStringLiteral("Hausfinanzamt in ") + IdText() + QStringLiteral(" fehlt!"));
        if (fMwst_Bereich_ID == 0)
            throw EValidationViolation(QStringLiteral("Mwst-Bereich in ") + IdText() + QStringLiteral(" fehlt!"));
        if (fMwst_Prozent_ID == 0)
            throw EValidationViolation(QStringLiteral("Mwst-Prozent in ") + IdText() + QStringLiteral(" fehlt!"));
    }
    if (!OldOne) {
        txtChanged = true;
        return;
    }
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
        const struct {
            TBaseBereich* (TBaseSachkonto::*bereich)();
            const char* rolle;
        } rollen[] = {{&TBaseSachkonto::LBereiche_Sammel, "Sammelkonto"},
                      {&TBaseSachkonto::LBereiche_Kursdiff, "Kursdifferenzkonto"},
                      {&TBaseSachkonto::LBereiche_Anzahlung, "Anzahlungskonto"}};
        for (const auto& r : rollen)
            if (TBaseBereich* b = (this->*r.bereich)()) {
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
    recalcEB = OldOne->fArt_ID != fArt_ID;
    txtChanged = OldOne->LBezeichnung() != LBezeichnung();
}

void TSachkonto::DBStateNotify(int16_t status)
{
    TBaseSachkonto::DBStateNotify(status);
    if (status != 0)
        return;
    if (!OldOne)
        OldOne = std::make_unique<TBaseSachkonto>();
    std::memcpy(OldOne->GetDataPtr(), GetDataPtr(), size_t(GetSize()));
}

bool TSachkonto::BeforeInsert()
{
    OldOne.reset();
    return TBaseSachkonto::BeforeInsert();
}

void TSachkonto::AfterInsert(int16_t status)
{
    TBaseSachkonto::AfterInsert(status);
    if (status != 0)
        return;
    TKonto k;
    k.Init();
    k.fSachkonto_ID = fID;
    k.SKtonr(LKtonr());
    k.SKontoart_Nr(kaSachkonto);
    k.fFibu_aktuell = IstFIBU;
    k.fVozi_aktuell = IstVOZI;
    k.GetPB()->Insert();
}

void TSachkonto::AfterUpdate(int16_t status)
{
    TBaseSachkonto::AfterUpdate(status);
    if (status != 0)
        return;
    TKonto k;
    k.GetPB()->SetStatusFilter({4});
    k.SetKeyRSachkonto(fID);
    k.GetPB()->Curr();
    if (k.GetPB()->status() == 0)
        k.McUpdate(true);
    // The recomputation needs the year-balance class; until it is installed the kind changes alone.
    if (recalcEB && SachkontoSaldoJahrMakeAutomatic)
        DoRecalcEB();
}

void TSachkonto::DoRecalcEB()
{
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
    for (bj.GetPB()->Last(); bj.GetPB()->status() == 0; bj.GetPB()->Prev())
        SachkontoSaldoJahrMakeAutomatic(bj.fID, k.fID, true, true);
    if (LArt_Nr() != saAufwand)
        return;
    BeginTransaction();
    try {
        TBaseSaldoJahr sj;
        sj.SetKeyRKonto(k.fID);
        for (int32_t id : SachkontoZeilen(sj)) {
            TBaseSaldoJahr r;
            r.SetKeyID(id);
            r.GetPB()->Curr();
            r.fEB = Currency();
            r.fEB_Euro = Currency();
            r.fEB_Fremd = Currency();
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
bool TSachkonto::BeforeRemove()
{
    RecPruefeEntfernbar(this, {TBaseSachkontoKst::StaticClass()->GetTable()});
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

void TSachkonto::CleanUp()
{
    TBaseSachkonto::CleanUp();
    OldOne.reset();
}

QK_DEFINE_CLASS_EX(TSachkonto, "DMandantKl", [](auto&) {});
