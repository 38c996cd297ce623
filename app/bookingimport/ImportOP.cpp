#include "app/bookingimport/ImportOP.h"

#include "app/settlement/OPAusgleich.h"
#include "app/settlement/OPBerechnungItem.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlBewegung.h"
#include "datamodel/records/DMandantKlOP.h"
#include "datamodel/records/LiesID.h"

#include "base/values/Validators.h"

#include <cmath>

namespace ImportOP {

namespace {

QString ohneAt(const QString& teil)
{
    if (teil == QLatin1String("@E_"))
        return teil;
    QString t = teil;
    return t.remove(u'@');
}

} // namespace

QString OPNummerSollTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.left(i));
}

QString OPNummerHabenTeil(const QString& nummer)
{
    const qsizetype i = nummer.indexOf(u'|');
    return ohneAt(i < 0 ? nummer : nummer.mid(i + 1));
}

bool NummerNachBeleg(const QString& nummer) { return nummer != QLatin1String("@E_") && nummer.contains(u'@'); }

bool NummerPasst(TOPHeader& vorhanden, const QString& nummer, bool nachBeleg)
{
    if (vorhanden.LOP_Nummer().trimmed() == nummer.trimmed())
        return true;
    if (!nachBeleg)
        return false;
    TOPBewegung* entstehung = vorhanden.LEntstehung();
    return entstehung && entstehung->LBelegnummer().trimmed() == nummer.trimmed();
}

void ZahlungsbedingungAnwenden(TOPHeader& op, const QString& code)
{
    bool ok = false;
    int32_t nr = code.trimmed().toInt(&ok);
    if (!ok)
        nr = 0;
    TBaseZahlungsbedingung zb;
    zb.GetPB()->SetStatusFilter({4, 9});
    zb.SetKeyCode(op.LKontoart_Nr() == kaKundenkonto, nr);
    zb.GetPB()->Curr();
    if (zb.GetPB()->status() != 0)
        throw Exception(op.IdText() + QStringLiteral(" Zahlungsbedingung ") + code.trimmed() + QStringLiteral(" nicht gefunden!"));
    TOPHeader::CopyZahlBedInfoFromZB(zb, op);
}

void AusgleichBuchen(TOPHeader& op, TKontoBewegung& zahlung, Currency skonto, Currency toleranz)
{
    const TbetragRec* kb = zahlung.LKonto_Betrag();
    if (!kb)
        return;
    // The payment as the item sees it: the movement's amount with its open-item sign, turned round.
    auto r = kb->CreateCopy();
    r->Multiplikation(-zahlung.LOPVorzeichen(), false);
    auto s = r->CreateCopy();
    s->SetZero();
    double kurs = 0;
    if (skonto != Currency())
        s->SchreibeBetraege(r->LWaehrungPrimaer(), nullptr, skonto, Currency(), kurs, true, zahlung.LBelegdatum());

    op.ClearCache();
    const TbetragRec* offen = op.LSummeOffen();
    // What would stay open goes to the discount when the tolerance covers it.
    const Currency rest = (offen ? offen->LBetragPrimaer() : Currency()) - r->LBetragPrimaer() - s->LBetragPrimaer();
    if (rest != Currency() && std::abs(rest.Raw()) <= std::abs(toleranz.Raw())) {
        auto restBetrag = s->CreateCopy();
        restBetrag->SetZero();
        kurs = 0;
        restBetrag->SchreibeBetraege(r->LWaehrungPrimaer(), nullptr, rest, Currency(), kurs, true, zahlung.LBelegdatum());
        s->Addition(restBetrag.get());
    }

    TOPZusammenfuehrung opz;
    opz.SZahlungsKB(&zahlung);
    TOPBerechnungItem* e = opz.AddNeuenOP(&op);
    e->SNeuerOP(false);
    opz.SGesamtBetrag(r.get());
    e->SZahlbetrag(r.get());
    e->SSkontoBetrag(s.get());
    e->SInZahlungsvorschlag(true);
    opz.ErstelleBuchungen(false, false);
    op.ClearCache();
}

} // namespace ImportOP
