#include "datamodel/records/DMandantKlCodes.h"

#include "datamodel/records/DMandantKlBetrag.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/MinMax.h"
#include "base/utils/PelkitStrUtils.h"

QString TGebiet::IdText() { return QStringLiteral("Gebiet ") + InQuotes(LBezeichnung()); }
QString TGruppe::IdText() { return QStringLiteral("Gruppe ") + InQuotes(LBezeichnung()); }
QString TTour::IdText() { return QStringLiteral("Tour ") + InQuotes(LBezeichnung()); }
QString TVertreter::IdText() { return QStringLiteral("Vertreter ") + InQuotes(LMatchcode()); }
QString TBranche::IdText() { return QStringLiteral("Branche ") + InQuotes(LBezeichnung()); }

// ---------------------------------------------------------------- translated names

TBaseSprache* TVersandart::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }
TBaseSprache* TLieferbedingung::LSprache() const { return fSprache ? fSprache : AnzeigeSprache; }

QString TVersandart::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsVersandartBez, fID, LSprache(), LBezeichnung());
}

QString TLieferbedingung::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsLieferbedingungBez, fID, LSprache(), LBezeichnung());
}

bool TVersandart::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsVersandartBez, fID); }

bool TLieferbedingung::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsLieferbedingungBez, fID); }

QString TVersandart::IdText() { return QStringLiteral("Versandart ") + InQuotes(LBezeichnung()); }
QString TLieferbedingung::IdText() { return QStringLiteral("Lieferbedingung ") + InQuotes(LBezeichnung()); }

void TVertreter::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

TBasePostleitzahl* TVertreter::LPostleitzahl() { return GeoPostleitzahl(FPostleitzahl, LNation_Code(), LPlz(), LOrt()); }

void TVertreter::SPostleitzahl(TBasePostleitzahl* value) { GeoPostleitzahlKopieren(*this, value); }

namespace {
// Customers and prospects carry the same two representatives with their commissions.
template <class Partner>
Currency CodesPartnerProvision(Partner* p, int32_t vertreterId, Currency vorgabe)
{
    if (p->fVertreter_1_ID == vertreterId)
        return p->fProvision_1;
    if (p->fVertreter_2_ID == vertreterId)
        return p->fProvision_2;
    return vorgabe;
}
} // namespace

Currency TVertreter::AdresseProvisionErmittlen(TBaseAdresse* adresse)
{
    const Currency vorgabe = fProvision;
    if (!adresse)
        return vorgabe;
    // A customer decides alone: its prospect record is not looked at.
    if (TBaseKunde* k = adresse->LKunde())
        return CodesPartnerProvision(k, fID, vorgabe);
    if (TBaseInteressent* i = adresse->LInteressent())
        return CodesPartnerProvision(i, fID, vorgabe);
    return vorgabe;
}

// ---------------------------------------------------------------- document types

int32_t TBelegart::LNextCode() const
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({9});
    b.SetKeyCode(0);
    b.GetPB()->Last();
    return b.GetPB()->status() == 0 ? b.fCode + 1 : 1;
}

void TBelegart::SNextCode(int32_t wunsch)
{
    TBaseBelegart b;
    b.GetPB()->SetStatusFilter({4});
    b.SetKeyCode(wunsch);
    b.GetPB()->Curr();
    if (b.GetPB()->status() != 0) {
        fCode = wunsch;
        return;
    }
    b.SetKeyMatchcode(LBezeichnung());
    b.GetPB()->Curr();
    fCode = b.GetPB()->status() == 0 ? b.fCode : LNextCode();
}

bool TBelegart::BeforeUpdate()
{
    const bool ok = TBaseBelegart::BeforeUpdate();
    TBaseBelegart gespeichert;
    gespeichert.GetPB()->SetStatusFilter({4});
    gespeichert.SetKeyID(fID);
    gespeichert.GetPB()->Curr();
    fChangeBelgenummer = gespeichert.GetPB()->status() == 0 && bool(gespeichert.fBelegnummerNumerisch) != bool(fBelegnummerNumerisch);
    return ok;
}

std::function<void(TBaseJournalHeader& header, const QString& belegnummer)> BelegartBelegnummerSchreiben;
std::function<void(const QString& text, int anzahl)> BelegartWarteanzeige;

QString BelegnummerKlartext(const QString& gespeichert)
{
    if (gespeichert.isEmpty())
        return QString();
    if (gespeichert.startsWith(QLatin1Char('#')))
        return LTrimChar(gespeichert, QLatin1Char('#'));
    const QChar hoechstes = MaxACSString().at(0);
    if (gespeichert.at(0) == hoechstes)
        return LTrimChar(gespeichert, hoechstes);
    return gespeichert;
}

void TBelegart::DoChangeBelegnummer()
{
    if (!BelegartBelegnummerSchreiben || fID == 0)
        return;
    static const QString text = QStringLiteral("Belegnummer wird umsortiert!");
    if (BelegartWarteanzeige)
        BelegartWarteanzeige(text, 0);
    TBaseJournalHeader h;
    h.SetKeyRBelegart(fID);
    int anzahl = 0;
    for (TRecord* r = RecFirstOfKey(&h); r && h.GetPB()->status() == 0; h.GetPB()->Next()) {
        const QString alt = h.LBelegnummer_Alt();
        BelegartBelegnummerSchreiben(h, BelegnummerKlartext(alt));
        if (h.LBelegnummer_Alt() != alt) {
            BeginTransaction();
            try {
                h.GetPB()->Update();
                EndTransaction();
            } catch (...) {
                AbortTransaction();
                throw;
            }
        }
        if (++anzahl % 20 == 0 && BelegartWarteanzeige)
            BelegartWarteanzeige(text, anzahl);
    }
}

QK_DEFINE_CLASS(TGebiet, "DMandantKl")
QK_DEFINE_CLASS(TGruppe, "DMandantKl")
QK_DEFINE_CLASS(TTour, "DMandantKl")
QK_DEFINE_CLASS(TVersandart, "DMandantKl")
QK_DEFINE_CLASS(TLieferbedingung, "DMandantKl")
QK_DEFINE_CLASS(TVertreter, "DMandantKl")
QK_DEFINE_CLASS(TBranche, "DMandantKl")
QK_DEFINE_CLASS(TBelegart, "DMandantKl")
