#include "app/addresses/AdresseRollen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/services/SharedMandantKlVorbild.h"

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
        r->SAdresse(a);
        if (rolle.vorSchreiben)
            rolle.vorSchreiben(r);
        schritt(name);
        r->fGeloescht = false;
        if (rolle.neu) {
            r->GetPB()->Insert();
            return;
        }
        // The address write before has touched the stored role (its copies of the address's
        // fields, its account): the form's values go onto the version stored now.
        auto jetzt = AdresseRolleLesen<R>(a->fID);
        if (!jetzt) {
            r->GetPB()->Update();
            return;
        }
        jetzt->CopyDataFrom(r);
        // The attribute values belong to the record object, not to its data.
        if (r->LMerkmalAnzahl() > 0)
            jetzt->LMerkmale()->Assign(*r->LMerkmale());
        jetzt->GetPB()->Update();
        r->CopyDataFrom(jetzt.get());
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

// With data exchange between the programs a new address takes its partner's account number as
// its own number; a number another address carries refuses the save.
void nummerVomKonto(TAdresse* a, const TAdresseRollen& r)
{
    if (!sharedMandantSysEinst || !sharedMandantSysEinst->DatenaustauschOO())
        return;
    const bool kunde = r.kunde.gewaehlt;
    QString ktonr;
    if (kunde)
        ktonr = static_cast<TKunde*>(r.kunde.rec)->LKtonr().trimmed();
    else if (r.lieferant.gewaehlt)
        ktonr = static_cast<TLieferant*>(r.lieferant.rec)->LKtonr().trimmed();
    if (ktonr.isEmpty())
        return;
    TAdresse andere;
    andere.GetPB()->SetStatusFilter({4});
    andere.SetKeyNummer(ktonr);
    andere.GetPB()->Curr();
    if (andere.GetPB()->status() == 0 && andere.fID != a->fID)
        throw EValidationViolation(QStringLiteral("Eine Adresse mit der Nummer %1 existiert bereits. '%2'")
                                       .arg(ktonr, (kunde ? andere.LMatchcode() : andere.LFirmenname_1()).trimmed()));
    schritt(QStringLiteral("Adresse"));
    a->SNummer(ktonr);
    a->GetPB()->Update();
}

} // namespace

bool AdresseRolleBlockiert(TRecord* rolle, QString* grund)
{
    // The removal's own checks without its writes: the relations with what their cascades take
    // along (a customer's or vendor's account included), and a prospect's customer.
    try {
        rolle->RICheckRemovable();
        if (auto* i = dynamic_cast<TInteressent*>(rolle))
            i->RICheckKunde();
    } catch (const ERIViolation& e) {
        if (grund)
            *grund = e.Message();
        return true;
    } catch (const EValidationViolation& e) {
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
    a->fIst_Interessent = r.interessent.gewaehlt;
    schritt(QStringLiteral("Adresse"));
    if (r.adresseNeu)
        a->GetPB()->Insert();
    else
        a->GetPB()->Update();
    if (r.nachAdresse)
        r.nachAdresse(a);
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
    // A prospect beside the customer follows its sales data; unticked there, the customer refers
    // to it, so it is flagged deleted.
    if (r.interessent.gewaehlt && r.kunde.gewaehlt)
        interessentNachfuehren(*static_cast<TInteressent*>(r.interessent.rec), *static_cast<TKunde*>(r.kunde.rec));
    rolleSchreiben<TInteressent>(a, r.interessent, QStringLiteral("Interessent"));
    if (r.adresseNeu)
        nummerVomKonto(a, r);
    r.adresseNeu = false;
    for (TAdresseRolle* rolle : {&r.kunde, &r.lieferant, &r.interessent})
        if (rolle->gewaehlt)
            rolle->neu = false;
}
