#include "datamodel/services/SharedMandantKl.h"

#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlEinst.h"
#include "datamodel/records/DMandantKlFirma.h"

#include "base/records/SSMkAccPB.h"

#include <memory>

TMandantInland* mandantInland = nullptr;

// ---------------------------------------------------------------- reading the client database

namespace {

// Reads rec by the key that setKey selects; false when there is no such record.
template <class Layout, class SetKey>
bool sharedMandantKlLesen(Layout& rec, SetKey setKey, int16_t op = 5)
{
    TMkPB* pb = rec.GetPB(); // initialises the record before its key is filled in
    setKey(rec);
    pb->SetStatusFilter({4, 9});
    pb->Get(op);
    return pb->status() == 0;
}

std::optional<TNationDaten> sharedMandantKlNation(int32_t id, std::optional<TSpracheDaten>& sprache)
{
    if (id == 0)
        return std::nullopt;
    auto nation = std::make_unique<TBaseNation>();
    if (!sharedMandantKlLesen(*nation, [id](TBaseNation& r) { r.SetKeyID(id); }))
        return std::nullopt;
    const int32_t spracheID = nation->fSprache_ID;
    auto sp = std::make_unique<TBaseSprache>();
    if (spracheID != 0 && sharedMandantKlLesen(*sp, [spracheID](TBaseSprache& r) { r.SetKeyID(spracheID); }))
        sprache = TSpracheDaten {sp->fID, sp->LSprache()};
    return TNationDaten {nation->fID, nation->LCode()};
}

} // namespace

std::optional<TWaehrungDaten> TMandantInlandDatenbank::Waehrung(int32_t id)
{
    if (id == 0)
        return std::nullopt;
    auto rec = std::make_unique<TBaseWaehrung>();
    if (!sharedMandantKlLesen(*rec, [id](TBaseWaehrung& r) { r.SetKeyID(id); }))
        return std::nullopt;
    TWaehrungDaten w;
    w.ID = rec->fID;
    w.Bezeichnung = rec->LBezeichnung();
    w.EU_Waehrung = rec->fEU_Waehrung;
    w.Ankaufskurs = rec->fAnkaufskurs;
    w.Verkaufskurs = rec->fVerkaufskurs;
    w.Eurokurs = rec->fEurokurs;
    w.Faktor = rec->LFaktor_Nr();
    w.KursNachDatum = [id](TDateTime datum) { return KursNachDatum(id, datum); };
    return w;
}

std::optional<TWaehrungKursDaten> TMandantInlandDatenbank::KursNachDatum(int32_t waehrungID, TDateTime datum)
{
    auto rec = std::make_unique<TBaseWaehrungKurs>();
    // Less or equal by currency and date; a hit of a lower currency means none of this one.
    if (!sharedMandantKlLesen(*rec, [&](TBaseWaehrungKurs& r) { r.SetKeyWaehrung_Datum(waehrungID, datum); }, 11)
        || rec->fWaehrung_ID != waehrungID)
        return std::nullopt;
    return TWaehrungKursDaten {rec->fAnkaufskurs, rec->fVerkaufskurs};
}

std::optional<TFirmaDaten> TMandantInlandDatenbank::Firma()
{
    auto rec = std::make_unique<TBaseFirma>();
    if (!sharedMandantKlLesen(*rec, [](TBaseFirma& r) { r.SetKeyID(0); }))
        return std::nullopt;
    TFirmaDaten f;
    f.InlandNation = sharedMandantKlNation(rec->fInlandNation_ID, f.Sprache);
    f.Waehrung_Primaer = Waehrung(rec->fWaehrung_Pri_ID);
    f.Waehrung_Sekundaer = Waehrung(rec->fWaehrung_Sek_ID);
    f.Prim_Sek_tauschen = rec->fPrim_Sek_tauschen;
    return f;
}

TEuroUmstellungsLage TMandantInlandDatenbank::EuroUmstellungDesMandanten()
{
    TEuroUmstellungsLage lage;
    if (AktBuchungsJahr)
        lage.AktBuchungsjahrBis = AktBuchungsJahr->LBis_Datum();
    if (!MandantDivEinstellung)
        return lage;
    lage.DivEinstellungVorhanden = true;
    lage.EuroUmstellung = MandantDivEinstellung->LEuroUmstellung();
    if (TBuchungsjahr* umst = MandantDivEinstellung->LEuroUmstBuchungsjahr())
        lage.EuroUmstBuchungsjahrBis = umst->LBis_Datum();
    return lage;
}

std::optional<TSpracheDaten> TMandantInlandDatenbank::FirmenstammSpracheDesMandanten()
{
    if (!firmenStamm)
        return std::nullopt;
    TBaseSprache* sprache = firmenStamm->LSprache();
    if (!sprache)
        return std::nullopt;
    return TSpracheDaten {sprache->fID, sprache->LSprache()};
}

TEuroUmstellungsLage TMandantInlandDatenbank::EuroUmstellung()
{
    return EuroUmstellungLesen ? EuroUmstellungLesen() : TEuroUmstellungsLage {};
}

std::optional<TSpracheDaten> TMandantInlandDatenbank::FirmenstammSprache()
{
    return FirmenstammSpracheLesen ? FirmenstammSpracheLesen() : std::nullopt;
}

// ---------------------------------------------------------------- the context

TMandantInland::TMandantInland(IMandantInlandQuelle& quelle) : m_quelle(quelle)
{
    NeuLaden();
}

TMandantInland::~TMandantInland()
{
    CleanUp();
}

void TMandantInland::NeuLaden()
{
    const std::optional<TFirmaDaten> firma = m_quelle.Firma();
    Init(firma ? &*firma : nullptr);
    if (StdGlbFormulareSynchronisieren)
        StdGlbFormulareSynchronisieren();
}

void TMandantInland::Init(const TFirmaDaten* firma)
{
    if (!firma)
        return;
    CleanUp();
    m_nation = firma->InlandNation;
    m_sprache = firma->Sprache;
    m_primaer = firma->Waehrung_Primaer;
    m_sekundaer = firma->Waehrung_Sekundaer;
    m_firmaTauschen = firma->Prim_Sek_tauschen;
}

void TMandantInland::CleanUp()
{
    m_nation.reset();
    m_sprache.reset();
    m_primaer.reset();
    m_sekundaer.reset();
    m_firmaTauschen = false;
}

std::optional<TSpracheDaten> TMandantInland::Sprache() const
{
    // The loaded company record follows changes of its country that the copy has not seen.
    if (std::optional<TSpracheDaten> firmenstamm = m_quelle.FirmenstammSprache())
        return firmenstamm;
    return m_sprache;
}

bool TMandantInland::einheitlichEuro() const
{
    return m_primaer && m_sekundaer && m_primaer->ID == m_sekundaer->ID && m_primaer->EU_Waehrung;
}

bool TMandantInland::Prim_Sek_tauschen() const
{
    if (Prim_Sek_tauschen_Override == poTrue)
        return true;
    if (Prim_Sek_tauschen_Override == poFalse)
        return false;
    const TEuroUmstellungsLage lage = m_quelle.EuroUmstellung();
    if (lage.AktBuchungsjahrBis && lage.DivEinstellungVorhanden && lage.EuroUmstBuchungsjahrBis && lage.EuroUmstellung
        && lage.AktBuchungsjahrBis->Value() >= lage.EuroUmstBuchungsjahrBis->Value())
        return true;
    return einheitlichEuro();
}

const TWaehrungDaten* TMandantInland::Waehrung_Inland() const
{
    return Prim_Sek_tauschen() ? Waehrung_Sekundaer() : Waehrung_Primaer();
}

const TWaehrungDaten* TMandantInland::Waehrung_Alternativ() const
{
    return Prim_Sek_tauschen() ? Waehrung_Primaer() : Waehrung_Sekundaer();
}

bool TMandantInland::zweiSystemwaehrungen() const
{
    const int32_t prim = m_primaer ? m_primaer->ID : 0;
    const int32_t sek = m_sekundaer ? m_sekundaer->ID : 0;
    return prim != sek;
}

bool TMandantInland::automatischTauscht() const
{
    return Prim_Sek_tauschen() || einheitlichEuro();
}

TMandantInland* CreateMandantInland(IMandantInlandQuelle& quelle)
{
    FreeMandantInland();
    mandantInland = new TMandantInland(quelle);
    SetLayoutCurrencyContext(mandantInland);
    return mandantInland;
}

void FreeMandantInland()
{
    if (LayoutCurrencyContext() == mandantInland)
        SetLayoutCurrencyContext(nullptr);
    delete mandantInland;
    mandantInland = nullptr;
}
