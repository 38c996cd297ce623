#include "app/addresses/AdresseRollen.h"

#include "datamodel/records/DMandantKlAdresse.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKunde.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccRecord.h"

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
    a->fIst_Interessent = r.interessent.gewaehlt && !r.kunde.gewaehlt;
    schritt(QStringLiteral("Adresse"));
    if (r.adresseNeu)
        a->GetPB()->Insert();
    else
        a->GetPB()->Update();
    // A customer takes the prospect's place: the prospect goes once the customer is written.
    r.interessent.gewaehlt = r.interessent.gewaehlt && !r.kunde.gewaehlt;
    rolleSchreiben<TKunde>(a, r.kunde, QStringLiteral("Kunde"));
    rolleSchreiben<TLieferant>(a, r.lieferant, QStringLiteral("Lieferant"));
    rolleSchreiben<TInteressent>(a, r.interessent, QStringLiteral("Interessent"));
    r.adresseNeu = false;
    for (TAdresseRolle* rolle : {&r.kunde, &r.lieferant, &r.interessent})
        if (rolle->gewaehlt)
            rolle->neu = false;
}
