#include "datamodel/records/DMandantKlGeo.h"

#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

#include <QtCore/QStringList>


QString GeoFremdtextInSprache(TFremdsprachentextArt art, int32_t tabId, TBaseSprache* sprache, const QString& text)
{
    if (!sprache)
        return text;
    TBaseFremdsprachenText ft;
    ft.GetPB()->SetStatusFilter({4});
    ft.SetKeyArtTabIDSpracheSprache(art, tabId, sprache->LSprache());
    ft.GetPB()->Curr();
    return ft.GetPB()->status() == 0 ? ft.LText() : text;
}

void GeoFremdtexteEntfernen(TFremdsprachentextArt art, int32_t tabId)
{
    TBaseFremdsprachenText ft;
    TMkPB* pb = ft.GetPB();
    pb->SetStatusFilter({4, 9});
    // The empty language code is the lowest one.
    ft.SetKeyArtTabIDSpracheSprache(art, tabId, QString());
    for (pb->Get(9); pb->status() == 0 && ft.LArt_Nr() == art && ft.fTab_ID == tabId; pb->Next())
        pb->Remove();
}

bool GeoEntfernenMitFremdtexten(bool erlaubt, TFremdsprachentextArt art, int32_t tabId)
{
    if (erlaubt)
        GeoFremdtexteEntfernen(art, tabId);
    return erlaubt;
}

TBasePostleitzahl* GeoPostleitzahl(std::unique_ptr<TBasePostleitzahl>& slot, const QString& nationCode,
                                   const QString& plz, const QString& ort)
{
    if (nationCode.isEmpty() && plz.isEmpty() && ort.isEmpty())
        return nullptr;
    if (!slot)
        slot = std::make_unique<TBasePostleitzahl>();
    slot->GetPB()->SetStatusFilter({4});
    slot->SetKeyPostleitzahl(nationCode, plz, ort);
    slot->GetPB()->Curr();
    return slot->GetPB()->status() == 0 ? slot.get() : nullptr;
}

namespace {
// The rows of Rel whose postcode relation key is the postcode p; none for an empty key.
template <class Rel>
Rel* GeoAnPostleitzahl(std::unique_ptr<Rel>& slot, const TBasePostleitzahl& p)
{
    if (p.LNation_Code().isEmpty() && p.LPlz().isEmpty() && p.LOrt().isEmpty())
        return nullptr;
    if (!slot)
        slot = std::make_unique<Rel>();
    slot->SetKeyRPostleitzahl(p.LNation_Code(), p.LPlz(), p.LOrt());
    return static_cast<Rel*>(RecFirstOfKey(slot.get()));
}
} // namespace

TBaseBank* TPostleitzahl::LBanken() { return GeoAnPostleitzahl(FBanken, *this); }
TBaseFinanzamt* TPostleitzahl::LFinanzaemter() { return GeoAnPostleitzahl(FFinanzaemter, *this); }
TBaseFirma* TPostleitzahl::LFirmen() { return GeoAnPostleitzahl(FFirmen, *this); }
TBaseVertreter* TPostleitzahl::LVertreter() { return GeoAnPostleitzahl(FVertreter, *this); }

// ---------------------------------------------------------------- countries

bool TNation::EU_LandDatum(TDateTime datum) const
{
    static const QStringList beitritt2004 = {QStringLiteral("EE"), QStringLiteral("LV"), QStringLiteral("LT"),
                                             QStringLiteral("PL"), QStringLiteral("HU"), QStringLiteral("CZ"),
                                             QStringLiteral("SK"), QStringLiteral("SI"), QStringLiteral("MT"),
                                             QStringLiteral("CY")};
    const QString iso = LISO_Code();
    if (beitritt2004.contains(iso) && datum < TDateTime::EncodeDate(2004, 5, 1))
        return false;
    if ((iso == QLatin1String("RO") || iso == QLatin1String("BG")) && datum < TDateTime::EncodeDate(2007, 1, 1))
        return false;
    // Without open client settings the default Brexit date of the settings applies.
    if (iso == QLatin1String("GB")) {
        const TDateTime brexit = MandantDivEinstellung ? MandantDivEinstellung->LBrexitDate() : TDateTime::EncodeDate(2021, 1, 1);
        if (!(datum < brexit))
            return false;
    }
    return bool(fEU_Land);
}

QString TNation::LBezeichnungInSprache()
{
    return GeoFremdtextInSprache(fsNationBez, fID, LAnzeigeSprache(), LBezeichnung());
}

bool TNation::BeforeRemove() { return GeoEntfernenMitFremdtexten(TMandantBase::BeforeRemove(), fsNationBez, fID); }

QString TNation::IdText()
{
    return QStringLiteral("Nation '%1' Code: '%2' ISO-Code: '%3'").arg(LBezeichnung(), LCode(), LISO_Code());
}

QString TSprache::IdText()
{
    return QStringLiteral("Sprache ") + InQuotes(LBezeichnung());
}

void TPostleitzahl::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

void TKalender::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

// ---------------------------------------------------------------- VAT rates

void TMwstProzent::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

bool TMwstProzent::LadeNationProzentsatz(TBaseNation* nation, Currency prozentsatz)
{
    TMkPB* pb = GetPB();
    pb->SetStatusFilter({9});
    const QString code = nation->LCode();
    SetKeyNation(code, INT32_MIN);
    for (pb->Get(9); pb->status() == 0 && LNation_Code() == code; pb->Next()) {
        if (Currency(fProzentsatz) == prozentsatz)
            return true;
    }
    SetKeyNation(code, INT32_MAX);
    pb->Get(11);
    const int32_t neu = pb->status() == 0 && LNation_Code() == code ? fCode + 1 : 1;
    // A reset record gets a new position block.
    ReInit();
    fCode = neu;
    SNation(nation);
    fInhundert = false;
    fProzentsatz = prozentsatz;
    GetPB()->SetStatusFilter({});
    GetPB()->Insert();
    return true;
}

QK_DEFINE_CLASS(TNation, "DMandantKl")
QK_DEFINE_CLASS(TSprache, "DMandantKl")
QK_DEFINE_CLASS(TPostleitzahl, "DMandantKl")
QK_DEFINE_CLASS(TKalender, "DMandantKl")
QK_DEFINE_CLASS(TMwstProzent, "DMandantKl")
