#include "datamodel/records/DMandantKlMandantInfo.h"

#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DMandant.h"
#include "datamodel/core/DSystemKl.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DSystemBase.h"
#include "datamodel/posting/LieferartHlp.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/values/Validators.h"
#include "platform/WaitIndicator.h"

#include <QtCore/QRandomGenerator>

#include <algorithm>

using DFibuKl::TPBenutzer;
using DFibuKl::TPBenutzerOnAfterInsert;

TMandantInfo* mandantInfo = nullptr;

// ---------------------------------------------------------------- client users

void TMBenutzer::SPBenutzer(const TPBenutzer* value) { fSBenutzer_ID = value ? value->fSBenutzer_ID : 0; }

void TMBenutzer::InitDruckerSchaechte()
{
    for (int i = 1; i <= 5; ++i)
        SFormulardrucker(i, QString());
    for (int i = 0; i < 5; ++i) {
        fSchacht_Erste_Seite[i] = 0;
        fSchacht_Folgeseite[i] = 0;
    }
}

TMBenutzer::TMBenutzer() = default;
TMBenutzer::~TMBenutzer() = default;

TPBenutzer* TMBenutzer::LPBenutzer()
{
    if (fSBenutzer_ID == 0)
        return nullptr;
    return RecLeseBehalten(FPBenutzer, [this](TPBenutzer& p) { p.SetKeySBenutzerID(fSBenutzer_ID); });
}

TSBenutzer* TMBenutzer::LSBenutzer()
{
    return RecLeseBehalten(FSBenutzer, [this](TSBenutzer& s) { s.SetKeyID(fSBenutzer_ID); });
}

void TMBenutzer::SSBenutzer(const DSystemBase::TBaseSBenutzer* value) { fSBenutzer_ID = value ? value->fID : 0; }

int32_t TMBenutzer::LStandort_ID()
{
    if (fStandortIntern_ID != 0)
        return fStandortIntern_ID;
    TBaseStandort erster;
    erster.GetPB()->SetStatusFilter({4, 9});
    erster.SetKeyCode(QString());
    erster.GetPB()->Get(9);
    return erster.GetPB()->status() == 0 ? int32_t(erster.fID) : 0;
}

TBaseStandort* TMBenutzer::LStandort()
{
    const int32_t id = LStandort_ID();
    if (id == 0)
        return nullptr;
    return RecLeseBehalten(FStandort, [id](TBaseStandort& s) { s.SetKeyID(id); });
}

QString TMBenutzer::LSchachtBez(int i) { return DFibuKl::SchachtBezLesen(*this, i); }
void TMBenutzer::SSchachtBez(int i, const QString& name) { DFibuKl::SchachtBezSchreiben(*this, i, name); }

TDDEnum* TMBenutzer::LBildDarstellungsArt() { return RecEnumRel(this, rMBenutzerBildDarstellungsArt, fBildDarstellungsArt_ID); }
void TMBenutzer::SBildDarstellungsArt(TDDEnum* value) { fBildDarstellungsArt_ID = value ? value->d.Id : -1; }

TBaseNotiz* TMBenutzer::LNotizen_Benutzer()
{
    return RecRange<TBaseNotiz>(this, rMBenutzerNotizen, fSBenutzer_ID, QStringLiteral("Benutzer"));
}
TBaseBenutzereinst* TMBenutzer::LBenutzereinst_Bezeichnung()
{
    return RecRange<TBaseBenutzereinst>(this, rMBenutzerBenutzereinst, fSBenutzer_ID, QStringLiteral("Bezeichnung"));
}
TBaseBFilter* TMBenutzer::LBFilter_Name() { return RecRange<TBaseBFilter>(this, rMBenutzerBFilter, fSBenutzer_ID, QStringLiteral("Name")); }
TBaseBFilter* TMBenutzer::LBFilter_Aktuell()
{
    return RecRange<TBaseBFilter>(this, rMBenutzerBFilter, fSBenutzer_ID, QStringLiteral("Aktuell"));
}
TBaseAufgabe* TMBenutzer::LAufgabe_BenutzerFaelligkeit()
{
    return RecRange<TBaseAufgabe>(this, rMBenutzerAufgabe, fSBenutzer_ID, QStringLiteral("BenutzerFaelligkeit"));
}
TBaseAufgabe* TMBenutzer::LAufgabe_BenutzerPrioritaet()
{
    return RecRange<TBaseAufgabe>(this, rMBenutzerAufgabe, fSBenutzer_ID, QStringLiteral("BenutzerPrioritaet"));
}

void TMBenutzer::CleanUp()
{
    FPBenutzer.reset();
    FSBenutzer.reset();
    FStandort.reset();
    TBaseMBenutzer::CleanUp();
}

// ---------------------------------------------------------------- client info

TMandantInfo::TMandantInfo()
{
    TPBenutzerOnAfterInsert = [this](TPBenutzer& p) { BenutzerInsertCascade(p, 0); };
    NeuLaden();
}

TMandantInfo::~TMandantInfo()
{
    TPBenutzerOnAfterInsert = nullptr;
    FBenutzer.reset();
}

void TMandantInfo::SBenutzer(TBaseMBenutzer* value)
{
    if (!FBenutzer) {
        FBenutzer = std::make_unique<TMBenutzer>();
        FBenutzer->Init();
    }
    if (value)
        FBenutzer->Assign(value);
}

void TMandantInfo::NeuLaden()
{
    if (DFibuBase::dbFibu) {
        TPBenutzer p;
        p.GetPB()->SetStatusFilter({9});
        TMBenutzer m;
        m.GetPB()->SetStatusFilter({5, 9});
        BeginTransaction();
        for (p.GetPB()->Last(); p.GetPB()->status() == 0; p.GetPB()->Prev()) {
            m.Init();
            m.SPBenutzer(&p);
            m.InitDruckerSchaechte();
            m.GetPB()->Insert();
            // The newest program users come first: the first one the client knows ends the walk.
            if (m.GetPB()->status() != 0)
                break;
        }
        EndTransaction();
    }

    TMBenutzer letzter;
    letzter.GetPB()->SetStatusFilter({9});
    letzter.GetPB()->Last();
    if (letzter.GetPB()->status() == 0 && DSystemBase::dbSystem) {
        TSBenutzer s;
        s.GetPB()->SetStatusFilter({9});
        s.GetPB()->Last();
        int32_t nr = s.GetPB()->status() == 0 ? int32_t(s.fID) : 0;
        const int32_t grenze = std::min<int32_t>(letzter.fSBenutzer_ID, 1000);
        // A placeholder stands only for its number: it is locked, and its password is the hash of
        // a random secret nobody keeps (one hash per run: hashing is slow on purpose).
        QString geheimHash;
        if (nr < grenze) {
            quint32 geheim[4];
            QRandomGenerator::system()->fillRange(geheim);
            TSBenutzer h;
            h.SetzePasswort(QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(geheim), sizeof(geheim)).toBase64()));
            geheimHash = h.TBaseSBenutzer::LPasswort();
        }
        BeginTransaction();
        while (nr < grenze) {
            ++nr;
            TSBenutzer neu;
            neu.Init();
            neu.OvrBenutzersperre();
            neu.fID = nr;
            neu.SAnmeldename(QStringLiteral("AUTO%1").arg(nr));
            neu.SName(QStringLiteral("*** automatisch angelegt"));
            neu.fGeloescht = true;
            neu.fInteraktiv_Anmelden = false;
            neu.SPasswort(geheimHash);
            neu.SFax(QString());
            neu.GetPB()->SetStatusFilter({5});
            neu.GetPB()->Insert();
            if (neu.GetPB()->status() != 0)
                break;
        }
        EndTransaction();
    }

    if (!FBenutzer) {
        FBenutzer = std::make_unique<TMBenutzer>();
        FBenutzer->Init();
        TSBenutzer* angemeldet = FibuInfo ? FibuInfo->SBenutzer() : nullptr;
        if (angemeldet && angemeldet->fID != 0) {
            FBenutzer->GetPB()->SetStatusFilter({4});
            FBenutzer->SetKeySBenutzerID(angemeldet->fID);
            FBenutzer->GetPB()->Curr();
        }
    } else if (FBenutzer->fSBenutzer_ID > 0) {
        FBenutzer->GetPB()->SetStatusFilter({4});
        FBenutzer->SetKeySBenutzerID(FBenutzer->fSBenutzer_ID);
        FBenutzer->GetPB()->Curr();
        FBenutzer->CleanUp();
    }
}

void TMandantInfo::BenutzerInsertCascade(TPBenutzer& record, int16_t status)
{
    if (status != 0)
        return;
    TMBenutzer m;
    m.Init();
    m.SPBenutzer(&record);
    m.GetPB()->SetStatusFilter({5});
    m.GetPB()->Insert();
    if (m.GetPB()->status() != 5)
        return;
    // The client user exists: it takes the program user's data afresh (its own settings go
    // back to their defaults), in place.
    const int32_t id = m.fSBenutzer_ID;
    TMBenutzer vorhanden;
    vorhanden.SetKeySBenutzerID(id);
    vorhanden.GetPB()->Curr();
    vorhanden.Assign(&m);
    vorhanden.GetPB()->Update();
}

void CreateMandantInfo()
{
    if (!mandantInfo)
        mandantInfo = new TMandantInfo();
}

void FreeMandantInfo()
{
    delete mandantInfo;
    mandantInfo = nullptr;
    // The process-wide delivery-type helper holds records and countries of this client: they
    // must not outlive its tables.
    glbLieferartHlp()->FreeAll();
}

void InstallMandantInfo() { DMandant::RegisterMandantObjekt(QStringLiteral("mandantInfo"), CreateMandantInfo, FreeMandantInfo); }

// ---------------------------------------------------------------- area-change check

namespace {

// The newest fiscal year (the first on the end date descending), 0 without one.
int32_t MandantInfoNeuestesJahr()
{
    TBaseBuchungsjahr bj;
    bj.GetPB()->SetStatusFilter({9});
    bj.GetPB()->SetKeyNo(1);
    bj.GetPB()->First();
    return bj.GetPB()->status() == 0 ? int32_t(bj.fID) : 0;
}

// Whether the account's balance of the year (opening balance + debit - credit over its year
// rows) is zero in the book, the euro and every own-currency part.
bool MandantInfoSaldoNull(int32_t kontoId, int32_t jahrId)
{
    TBaseSaldoJahr sj;
    TMkPB* pb = sj.GetPB();
    pb->SetStatusFilter({4, 9});
    sj.SetKeyNach_Konto(kontoId, jahrId, 0);
    Currency buch, euro;
    for (pb->Get(9); pb->status() == 0 && sj.fKonto_ID == kontoId && sj.fBuchungsjahr_ID == jahrId; pb->Next()) {
        buch += Currency(sj.fEB) + Currency(sj.fSoll_Umsatz) - Currency(sj.fHaben_Umsatz);
        euro += Currency(sj.fEB_Euro) + Currency(sj.fSoll_Umsatz_Euro) - Currency(sj.fHaben_Umsatz_Euro);
        if (Currency(sj.fEB_Fremd) + Currency(sj.fSoll_Umsatz_Fremd) - Currency(sj.fHaben_Umsatz_Fremd) != Currency(0))
            return false;
    }
    return buch == Currency(0) && euro == Currency(0);
}

void MandantInfoKontoPruefen(TBaseKonto& konto, int32_t jahrId)
{
    if (MandantInfoSaldoNull(konto.fID, jahrId))
        return;
    // The partner's own text names the customer or vendor, as the user knows them.
    auto partnerText = [](auto&& partner, int32_t adresseID) {
        partner.GetPB()->SetStatusFilter({4});
        partner.SetKeyAdresseID(adresseID);
        partner.GetPB()->Curr();
        return partner.GetPB()->status() == 0 ? partner.IdText() : QString();
    };
    const TKontoart art = konto.fKontoart_ID != -1 ? konto.LKontoart_Nr() : TKontoart(-1);
    QString text;
    if (art == kaKundenkonto && konto.fKunde_Adresse_ID != 0)
        text = partnerText(TKunde(), konto.fKunde_Adresse_ID);
    else if (art == kaLieferantenkonto && konto.fLieferant_Adresse_ID != 0)
        text = partnerText(TLieferant(), konto.fLieferant_Adresse_ID);
    if (text.isEmpty()) {
        TKonto k;
        k.GetPB()->SetStatusFilter({4});
        k.SetKeyKonto_ID(konto.fID);
        k.GetPB()->Curr();
        text = k.GetPB()->status() == 0 ? k.IdText() : konto.IdText();
    }
    throw EValidationViolation(QStringLiteral("Saldo von ") + text + QStringLiteral(" nicht 0!"));
}

} // namespace

void BereichaenderungErlaubtKonto(TBaseKonto& konto) { MandantInfoKontoPruefen(konto, MandantInfoNeuestesJahr()); }

void BereichaenderungErlaubt(TBaseBereich& bereich)
{
    TWaitScope warten;
    const int32_t jahr = MandantInfoNeuestesJahr();
    auto walk = [jahr](auto* rec) {
        if (!rec)
            return;
        TMkPB* pb = rec->GetPB();
        WaitIndicator().Init(-1, -1, QStringLiteral("OP-Verwaltung im Bereich geändert. Salden werden überprüft."));
        do {
            WaitIndicator().Info(pb->FindPercentage(), QString());
            if (TBaseKonto* konto = rec->LKonto())
                MandantInfoKontoPruefen(*konto, jahr);
            pb->Next();
        } while (pb->status() == 0);
    };
    if (bereich.fFuer_Kunde)
        walk(bereich.LKunden());
    else
        walk(bereich.LLieferanten());
}

// ---------------------------------------------------------------- profit-centre codes

QString KstFromProfitKst(const QString& s)
{
    const qsizetype i = s.indexOf(u'\\');
    return i < 0 ? s : s.mid(i + 1);
}

QString ProfitFromProfitKst(const QString& s)
{
    const qsizetype i = s.indexOf(u'\\');
    return i < 0 ? QString() : s.left(i);
}

QString KstAndProfitToProfitKst(TBaseProfitcenter* profitcenter, TBaseKostenstelle* kostenstelle)
{
    return (profitcenter ? profitcenter->LCode() : QString()) + u'\\' + (kostenstelle ? kostenstelle->LCode() : QString());
}

QK_DEFINE_CLASS_EX(TMBenutzer, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TMBenutzer, MBenutzer, BildDarstellungsArt),
        QK_PP_LIST(TBaseMBenutzer, Adressen, TBaseAdresse),
        QK_PP_LIST(TBaseMBenutzer, Druckerzuordnungen, TBaseDruckerzuordnung),
        QK_PP_LIST(TBaseMBenutzer, Erstellte_Notizen, TBaseNotiz),
        QK_PP_LIST(TBaseMBenutzer, Notizen, TBaseNotiz),
        QK_PP_LIST(TMBenutzer, Notizen_Benutzer, TBaseNotiz),
        QK_PP_LIST(TBaseMBenutzer, Notizen_Bearbeiter, TBaseNotiz),
        QK_PP_LIST(TBaseMBenutzer, Vertreter, TBaseVertreter),
        QK_PP_REF(TMBenutzer, Buchungsjahr, TBaseBuchungsjahr, fAktbuchungsjahr_ID),
        QK_PP_REF(TMBenutzer, StandortIntern, TBaseStandort, fStandortIntern_ID),
        QK_PP_LIST(TBaseMBenutzer, Benutzereinst, TBaseBenutzereinst),
        QK_PP_LIST(TMBenutzer, Benutzereinst_Bezeichnung, TBaseBenutzereinst),
        QK_PP_LIST(TBaseMBenutzer, Importruecknahmen, TBaseImportRueck),
        QK_PP_LIST(TBaseMBenutzer, BFilter, TBaseBFilter),
        QK_PP_LIST(TMBenutzer, BFilter_Name, TBaseBFilter),
        QK_PP_LIST(TMBenutzer, BFilter_Aktuell, TBaseBFilter),
        QK_PP_LIST(TBaseMBenutzer, Validierung_Aufgabe, TBaseValidierungAufgabe),
        QK_PP_LIST(TBaseMBenutzer, Aufgabe, TBaseAufgabe),
        QK_PP_LIST(TMBenutzer, Aufgabe_BenutzerFaelligkeit, TBaseAufgabe),
        QK_PP_LIST(TMBenutzer, Aufgabe_BenutzerPrioritaet, TBaseAufgabe),
        QK_PP_LIST(TBaseMBenutzer, EAOPHeader, TBaseEAOPHeader),
        QK_PP_LIST(TBaseMBenutzer, EAOPBewegungen, TBaseEAOPBewegung),
        QK_PP_LIST(TBaseMBenutzer, Benutzer_Taetigkeit_Benutzer, TBaseBenutzerTaetigkeit),
        QK_PP_LIST(TBaseMBenutzer, BenGruppe_Benutzer, TBaseBenGruppeBenutzer),
        QK_PP_LIST(TBaseMBenutzer, HausfinUIDCheck_Benutzer, TBaseHausfinUIDCheck),
        QK_PP_LIST(TBaseMBenutzer, Journal_Header_Benutzer, TBaseJournalHeader),
        QK_PP_LIST(TBaseMBenutzer, Journal_Header_Verarbeitet_Von, TBaseJournalHeader),
        QK_PP_LIST(TBaseMBenutzer, Journal_Zeile_AenderungBenutzer, TBaseJournalZeile),
        QK_PP_LIST(TBaseMBenutzer, ZahlungsZeileDetail_GKKEdit_MBenutzer, TBaseZahlungsZeileDetail),
        {"PBenutzer", RecPPType<TPBenutzer>(), QK_GETOBJ(TMBenutzer, LPBenutzer)},
        {"SBenutzer", RecPPType<TSBenutzer>(), QK_GETOBJ(TMBenutzer, LSBenutzer)},
        {"Standort_ID", GetTypeInfoPP(tikInteger), QK_GETORD(TMBenutzer, LStandort_ID), QK_SETORD(TMBenutzer, SStandort_ID)},
        {"Standort", RecPPType<TBaseStandort>(), QK_GETOBJ(TMBenutzer, LStandort), QK_SETOBJ(TMBenutzer, TBaseStandort, SStandort)},
    });
})
