#include "app/services/EMailReplace.h"

#include "app/services/AlleLesen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKontakt.h"
#include "datamodel/records/DMandantKlKunde.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <algorithm>

std::function<void(const QString& ktonr)> TEMailReplace::KundeExportieren;

namespace {

bool emrGleich(const QString& a, const QString& b)
{
    return a.toUpper() == b.toUpper();
}

// The contact person's mail fields in their order of replacement.
struct EmrFeld {
    QString (TBaseAnsprechpartner::*lesen)() const;
    void (TBaseAnsprechpartner::*schreiben)(const QString&);
};
const EmrFeld kEmrApFelder[] = {
    {&TBaseAnsprechpartner::LE_Mail, &TBaseAnsprechpartner::SE_Mail},
    {&TBaseAnsprechpartner::LE_Mail_privat, &TBaseAnsprechpartner::SE_Mail_privat},
    {&TBaseAnsprechpartner::LE_Mail2, &TBaseAnsprechpartner::SE_Mail2},
    {&TBaseAnsprechpartner::LE_Mail3, &TBaseAnsprechpartner::SE_Mail3},
};

} // namespace

TEMailReplace::TEMailReplace() = default;

TEMailReplace::~TEMailReplace()
{
    Leeren();
}

void TEMailReplace::Leeren()
{
    FTMPList.clear();
    FList.clear();
    FHashedAdressen.clear();
    FHashedKunden.clear();
    FAnsprechpartner.clear();
    FKunden.clear();
    FAdressen.clear();
    FHashedEMail.clear();
}

void TEMailReplace::ItemHinzufuegen(TKunde* kunde, TAdresse* adresse, TAnsprechpartner* ap, const QString& eMail)
{
    if (eMail.isEmpty())
        return;
    FHashedEMail.insert(eMail.toUpper());
    auto itm = std::make_unique<TEMailReplaceItm>();
    itm->FKunde = kunde;
    itm->FAdresse = adresse;
    itm->FAnsprechpartner = ap;
    itm->FEMail = eMail;
    QString info = kunde->LKtonr() + QLatin1Char(' ') + adresse->FirmenName();
    if (ap)
        info += QStringLiteral(" [") + ap->Bezeichnung() + QLatin1Char(']');
    itm->FInfo = info + QLatin1Char(' ') + eMail;
    FList.push_back(std::move(itm));
}

void TEMailReplace::Refresh()
{
    Leeren();
    AlleLesen(FAdressen);
    for (const auto& a : FAdressen)
        FHashedAdressen.insert(int32_t(a->fID), a.get());
    AlleLesen(FKunden);
    for (const auto& k : FKunden) {
        const int32_t id = int32_t(k->fAdresse_ID);
        FHashedKunden.insert(id, k.get());
        if (TAdresse* a = FHashedAdressen.value(id))
            ItemHinzufuegen(k.get(), a, nullptr, a->LE_Mail());
    }
    AlleLesen(FAnsprechpartner);
    for (const auto& ap : FAnsprechpartner) {
        const int32_t id = int32_t(ap->fAdresse_ID);
        TAdresse* a = FHashedAdressen.value(id);
        TKunde* k = FHashedKunden.value(id);
        if (!a || !k)
            continue;
        for (const EmrFeld& f : kEmrApFelder)
            ItemHinzufuegen(k, a, ap.get(), (ap.get()->*f.lesen)());
    }
}

bool TEMailReplace::HasEMail(const QString& eMail) const
{
    return FHashedEMail.contains(eMail.toUpper());
}

const TEMailReplaceItmList& TEMailReplace::GetListByEMail(const QString& eMail)
{
    FTMPList.clear();
    for (const auto& itm : FList)
        if (itm->FEMail == eMail)
            FTMPList.push_back(itm.get());
    return FTMPList;
}

void TEMailReplace::ReplaceEMailWith(const QString& alt, const QString& neu, bool geloeschtMarkieren)
{
    QStringList kunden;
    const auto notieren = [&kunden](TKunde* k) {
        if (!kunden.contains(k->LKtonr()))
            kunden.append(k->LKtonr());
    };
    // A copy: the list is reused by every lookup.
    const TEMailReplaceItmList treffer = GetListByEMail(alt);
    BeginTransaction();
    try {
        for (TEMailReplaceItm* itm : treffer) {
            // Read again first: what counts is the stored row, not the one loaded for the index.
            if (!itm->FAnsprechpartner) {
                TAdresse* a = itm->FAdresse;
                a->Reload(0);
                if (!emrGleich(a->LE_Mail(), alt))
                    continue;
                a->SE_Mail(neu);
                a->GetPB()->Update();
                a->CleanUp();
                notieren(itm->FKunde);
                continue;
            }
            TAnsprechpartner* ap = itm->FAnsprechpartner;
            ap->Reload(0);
            bool geaendert = false;
            for (const EmrFeld& f : kEmrApFelder) {
                if (!emrGleich((ap->*f.lesen)(), alt))
                    continue;
                (ap->*f.schreiben)(neu);
                geaendert = true;
            }
            if (!geaendert)
                continue;
            if (geloeschtMarkieren)
                ap->fGeloescht = true;
            ap->GetPB()->Update();
            ap->CleanUp();
            notieren(itm->FKunde);
        }
        EndTransaction();
    } catch (...) {
        AbortTransaction();
        throw;
    }
    if (KundeExportieren)
        for (const QString& ktonr : kunden)
            KundeExportieren(ktonr);
}
