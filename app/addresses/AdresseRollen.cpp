#include "app/addresses/AdresseRollen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

#include <cstring>

std::function<void(const QString& schritt)>& AdresseSchreibSchritt()
{
    static std::function<void(const QString&)> f;
    return f;
}

namespace {

void schritt(const QString& name)
{
    if (const auto& f = AdresseSchreibSchritt())
        f(name);
}

template <class R>
TKonto* rolleKonto(TRecord* r)
{
    if (auto* p = dynamic_cast<R*>(r))
        return p->LKonto();
    return nullptr;
}

// The stored role of the address, when it has one that is not flagged deleted.
template <class R>
std::unique_ptr<R> gespeicherteRolle(int32_t adresseID)
{
    auto r = AdresseRolleLesen<R>(adresseID);
    return r && !r->fGeloescht ? std::move(r) : nullptr;
}

template <class R>
void rolleSchreiben(TAdresse* a, TAdresseRolle& rolle, const QString& name)
{
    auto* r = static_cast<R*>(rolle.rec);
    if (rolle.gewaehlt) {
        schritt(name);
        r->SAdresse(a);
        r->fGeloescht = false;
        if (rolle.neu)
            r->GetPB()->Insert();
        else
            r->GetPB()->Update();
        return;
    }
    auto alt = gespeicherteRolle<R>(a->fID);
    if (!alt)
        return;
    schritt(name);
    if (AdresseRolleBlockiert(alt.get())) {
        alt->fGeloescht = true;
        alt->GetPB()->Update();
        return;
    }
    // Checked above: a refusal now is a fault of its own and must not abort the transaction.
    alt->SetAllowSetGeloescht(false);
    alt->GetPB()->Remove();
}

// A customer's delivery address is listed once among its links.
void lieferadresseVerknuepfen(TAdresse* kunde, int32_t adresseID)
{
    TLieferadresse l;
    l.GetPB()->SetStatusFilter({4, 9});
    l.SetKeyKundeAdresseIDAdresseID(kunde->fID, adresseID);
    l.GetPB()->Curr();
    if (l.GetPB()->status() == 0)
        return;
    TAdresse andere;
    TAdresse* ziel = kunde;
    if (adresseID != kunde->fID) {
        andere.SetKeyID(adresseID);
        andere.GetPB()->Curr();
        ziel = &andere;
    }
    schritt(QStringLiteral("Lieferadresse"));
    l.Init();
    l.SAdresse(ziel);
    l.fAdresse_ID = adresseID;
    l.fKunde_Adresse_ID = kunde->fID;
    l.GetPB()->Insert();
}

// While the address is customer and prospect the prospect follows the customer's sales data; its
// payment terms, company flag, attributes and VAT id stay its own.
void interessentNachfuehren(TInteressent& i, const TKunde& k)
{
    i.fWaehrung_1_ID = k.fWaehrung_1_ID;
    i.fWaehrung_Auto_ID = k.fWaehrung_Auto_ID;
    i.fGruppe_ID = k.fGruppe_ID;
    i.fGruppe_Code = k.fGruppe_Code;
    i.fBranche_ID = k.fBranche_ID;
    i.fBranche_Code = k.fBranche_Code;
    i.fGebiet_ID = k.fGebiet_ID;
    i.fGebiet_Code = k.fGebiet_Code;
    i.fTour_ID = k.fTour_ID;
    i.fTour_Code = k.fTour_Code;
    i.fLieferbed_ID = k.fLieferbed_ID;
    i.fVersandart_ID = k.fVersandart_ID;
    i.fVertreter_1_ID = k.fVertreter_1_ID;
    i.fVertreter_1_Code = k.fVertreter_1_Code;
    i.fProvision_1 = Currency(k.fProvision_1);
    i.fVertreter_2_ID = k.fVertreter_2_ID;
    i.fProvision_2 = Currency(k.fProvision_2);
    i.fPreisliste_ID = k.fPreisliste_ID;
    std::memcpy(i.fABC_Kennzeichen, k.fABC_Kennzeichen, sizeof i.fABC_Kennzeichen);
    i.fKreditlimit_1 = Currency(k.fKreditlimit_1);
    i.fKreditlimit_2 = Currency(k.fKreditlimit_2);
    i.fRabatt_1 = Currency(k.fRabatt_1);
    i.fRabatt_2 = Currency(k.fRabatt_2);
}

} // namespace

bool AdresseRolleBlockiert(TRecord* rolle, QString* grund)
{
    try {
        RecPruefeEntfernbar(rolle, {});
        TKonto* k = rolleKonto<TKunde>(rolle);
        if (!k)
            k = rolleKonto<TLieferant>(rolle);
        if (k)
            RecPruefeEntfernbar(k, {});
    } catch (const ERIViolation& e) {
        if (grund)
            *grund = e.Message();
        return true;
    }
    return false;
}

void AdresseRollenSchreiben(TAdresseRollen& r)
{
    TAdresse* a = r.adresse;
    a->fIst_Kunde = r.kunde.gewaehlt;
    a->fIst_Lieferant = r.lieferant.gewaehlt;
    // A stored prospect that became the customer stays beside it (the customer refers to it).
    std::unique_ptr<TInteressent> neben;
    if (r.kunde.gewaehlt && !r.adresseNeu)
        neben = gespeicherteRolle<TInteressent>(a->fID);
    a->fIst_Interessent = (r.interessent.gewaehlt && !r.kunde.gewaehlt) || neben != nullptr;
    schritt(QStringLiteral("Adresse"));
    if (r.adresseNeu)
        a->GetPB()->Insert();
    else
        a->GetPB()->Update();
    r.interessent.gewaehlt = r.interessent.gewaehlt && !r.kunde.gewaehlt;
    const bool kundeNeu = r.kunde.neu;
    rolleSchreiben<TKunde>(a, r.kunde, QStringLiteral("Kunde"));
    if (r.kunde.gewaehlt) {
        // The customer's own address is its first delivery address; a chosen one is linked once.
        auto* k = static_cast<TKunde*>(r.kunde.rec);
        if (kundeNeu)
            lieferadresseVerknuepfen(a, a->fID);
        if (k->fLiefersch_Adresse_ID != 0)
            lieferadresseVerknuepfen(a, k->fLiefersch_Adresse_ID);
    }
    rolleSchreiben<TLieferant>(a, r.lieferant, QStringLiteral("Lieferant"));
    if (neben) {
        schritt(QStringLiteral("Interessent"));
        interessentNachfuehren(*neben, *static_cast<TKunde*>(r.kunde.rec));
        neben->GetPB()->Update();
    } else {
        rolleSchreiben<TInteressent>(a, r.interessent, QStringLiteral("Interessent"));
    }
    r.adresseNeu = false;
    for (TAdresseRolle* rolle : {&r.kunde, &r.lieferant, &r.interessent})
        if (rolle->gewaehlt)
            rolle->neu = false;
}
