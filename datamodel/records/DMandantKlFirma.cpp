/*
 * Reads the single company row of the open client and answers questions that span several of its
 * fields or records. CreateFirmenStamm loads the row through CreateAndInit and places it in the
 * global firmenStamm, which owns it until FreeFirmenStamm. The getters turn stored ids into
 * records through relation slots, so SetupRelations must have run before LSprache uses its extra
 * slot. Saving passes through BeforeChange, which rejects taxable balance accounts, and deleting
 * passes through BeforeRemove, which first drops the archive links. The class definition at the
 * end publishes the relations as properties.
 */
#include "datamodel/records/DMandantKlFirma.h"

#include "datamodel/records/DMandantKlBelegArchiv.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

TFirma* firmenStamm = nullptr;
std::function<void(TRecord*)> BelegArchivRelationDeleteByRecord = [](TRecord* rec) {
    TBelegArchivRelation::DeleteByRecord(rec);
};

namespace {
// Slot number of the language relation, shared by the company records; -1 until SetupRelations has
// filled it in.
int rFirmaSprache = -1;

// A G/L account used for balances that carry no VAT; none is not checked.
void FirmaPruefeSteuerfrei(TBaseSachkonto* konto, const char* meldung)
{
    // A VAT kind that was never set counts as none.
    if (konto && konto->fMwst_Art_ID != -1 && konto->LMwst_Art_Nr() != maKeine)
        throw EValidationViolation(QString::fromUtf8(meldung));
}

// The country by one of its text keys; none when there is none.
std::unique_ptr<TBaseNation> FirmaNationByKey(void (TBaseNation::*setKey)(const QString&), const QString& key)
{
    // The caller picks the search key by passing its setter, so one routine serves both the ISO
    // code and the other country key. A missing row shows up as a status other than 0.
    auto n = std::make_unique<TBaseNation>();
    (n.get()->*setKey)(key);
    n->GetPB()->SetStatusFilter({4});
    n->GetPB()->Curr();
    return n->GetPB()->status() == 0 ? std::move(n) : nullptr;
}
} // namespace

// The old record goes first, so calling this twice leaks nothing, but pointers to the earlier
// record become invalid. The global stays null when the client has no company row.
void CreateFirmenStamm()
{
    FreeFirmenStamm();
    firmenStamm = TFirma::CreateAndInit().release();
}

void FreeFirmenStamm()
{
    delete firmenStamm;
    firmenStamm = nullptr;
}

std::unique_ptr<TFirma> TFirma::CreateAndInit()
{
    auto f = std::make_unique<TFirma>();
    f->GetPB()->SetStatusFilter({4});
    f->SetKeyID(0);
    f->GetPB()->Curr();
    if (f->GetPB()->status() != 0)
        return nullptr;
    return f;
}

void TFirma::SetupRelations()
{
    TBaseFirma::SetupRelations();
    rFirmaSprache = AddRelation();
}

// ---------------------------------------------------------------- currencies and derived values

TBaseWaehrung* TFirma::LWaehrung_Inland() { return fPrim_Sek_tauschen ? LWaehrung_Sekundaer() : LWaehrung_Primaer(); }
// Mirror image of LWaehrung_Inland: with primary id 1, secondary id 2 and the swap flag set, the
// home currency is 2 and the alternative 1.
TBaseWaehrung* TFirma::LWaehrung_Alternativ() { return fPrim_Sek_tauschen ? LWaehrung_Primaer() : LWaehrung_Sekundaer(); }

// The condition selects the field to write and must match the getter's. With the flag set, storing
// currency 7 puts 7 into fWaehrung_Sek_ID, which LWaehrung_Inland then reads back.
void TFirma::SWaehrung_Inland(TBaseWaehrung* value)
{
    (fPrim_Sek_tauschen ? fWaehrung_Sek_ID : fWaehrung_Pri_ID) = value ? value->fID : 0;
}

void TFirma::SWaehrung_Alternativ(TBaseWaehrung* value)
{
    (fPrim_Sek_tauschen ? fWaehrung_Pri_ID : fWaehrung_Sek_ID) = value ? value->fID : 0;
}

TBaseSprache* TFirma::LSprache()
{
    TBaseNation* n = LNation();
    return n ? RecToOne<TBaseSprache>(this, rFirmaSprache, n->fSprache_ID) : nullptr;
}

QString TFirma::LUID_Nummer()
{
    TBaseHausfinanzamt* hf = LHausfinanzamt();
    return hf ? hf->LUID_Nummer() : QString();
}

// Takes what follows the last blank without testing for digits: "Lange Gasse 12" gives "12", a
// street without a blank gives an empty text.
QString TFirma::LHausnummer() const
{
    const QString strasse = LStrasse();
    const int blank = strasse.lastIndexOf(QLatin1Char(' '));
    return blank < 0 ? QString() : strasse.mid(blank + 1);
}

QString TFirma::LStrasseOhneHausnummer() const
{
    const QString strasse = LStrasse();
    const QString nummer = LHausnummer();
    // The extra 1 drops the separating blank: "Lange Gasse 12" has 14 characters, 14 - 2 - 1 = 11
    // leaves "Lange Gasse".
    return nummer.isEmpty() ? strasse : strasse.left(strasse.size() - nummer.size() - 1);
}

// Finds the country code first and then the office by that code. The company's own country is
// preferred, then the home country; only Austria and Germany can be found without either.
std::unique_ptr<TBaseHausfinanzamt> TFirma::CreateHF(TLandesregel lr)
{
    QString code;
    TBaseNation* n = LNation();
    TBaseNation* inland = nullptr;
    if (n && n->LInterne_Zuordnung_Nr() == lr) {
        code = n->LCode();
    } else if ((inland = LInlandNation()) && inland->LInterne_Zuordnung_Nr() == lr) {
        code = inland->LCode();
    } else if (lr == lrOesterreich || lr == lrDeutschland) {
        const bool at = lr == lrOesterreich;
        auto land = FirmaNationByKey(&TBaseNation::SetKeyISOCode, at ? QStringLiteral("AT") : QStringLiteral("DE"));
        if (!land)
            land = FirmaNationByKey(&TBaseNation::SetKeyAlle_Nationen, at ? QStringLiteral("A") : QStringLiteral("D"));
        if (!land)
            return nullptr;
        // The code comes from the row found, not from the literal searched for, because the office
        // is looked up by the code as the country table spells it.
        code = land->LCode();
    } else {
        return nullptr;
    }
    auto hf = std::make_unique<TBaseHausfinanzamt>();
    hf->SetKeyNationCode(code);
    hf->GetPB()->SetStatusFilter({4});
    hf->GetPB()->Curr();
    return hf->GetPB()->status() == 0 ? std::move(hf) : nullptr;
}

// ---------------------------------------------------------------- hooks

bool TFirma::BeforeRemove()
{
    if (BelegArchivRelationDeleteByRecord)
        BelegArchivRelationDeleteByRecord(this);
    return TMandantBase::BeforeRemove();
}

void TFirma::BeforeChange()
{
    TBaseFirma::BeforeChange();
    // The first taxable account throws and stops the save. An account that is not set passes.
    FirmaPruefeSteuerfrei(LGuV_Konto(), "GuV-Konto muss Steuerfrei sein!");
    FirmaPruefeSteuerfrei(LEB_Konto(), "EB-Konto muss Steuerfrei sein!");
    FirmaPruefeSteuerfrei(LEuroDiv_Konto(), "(Euro)Rundungsdifferenzkonto muss Steuerfrei sein!");
}

// ---------------------------------------------------------------- relations

TBasePostleitzahl* TFirma::LPostleitzahl()
{
    if (LNation_Code().isEmpty() && LPlz().isEmpty() && LOrt().isEmpty())
        return nullptr;
    // The key is set and the row read again on each call, so the answer follows changes to country
    // code, postcode or place.
    auto* p = static_cast<TBasePostleitzahl*>(RecSlot(this, TBasePostleitzahl::StaticClass(), rFirmaPostleitzahl));
    p->SetKeyPostleitzahl(LNation_Code(), LPlz(), LOrt());
    p->GetPB()->SetStatusFilter({4});
    p->GetPB()->Curr();
    return p->GetPB()->status() == 0 ? p : nullptr;
}

void TFirma::SPostleitzahl(TBasePostleitzahl* value)
{
    // This relation has no id of its own; it lives in three text fields, and passing none empties
    // them all.
    SNation_Code(value ? value->LNation_Code() : QString());
    SPlz(value ? value->LPlz() : QString());
    SOrt(value ? value->LOrt() : QString());
}

TBaseNation* TFirma::LNation() { return RecToOne<TBaseNation>(this, rFirmaNation, fNation_ID); }

// Id and country code are stored together because LPostleitzahl searches by the code. Setting the
// id alone would leave it looking in the former country.
void TFirma::SNation(TBaseNation* value)
{
    fNation_ID = value ? value->fID : 0;
    SNation_Code(value ? value->LCode() : QString());
}

// Writes a getter and setter pair for relations that store the plain record id, with 0 for none.
// Nation and GKKLieferant are written out by hand because they store something more or different.
#define FIRMA_REL(Name, Class, Field, Slot)                                                   \
    Class* TFirma::L##Name() { return RecToOne<Class>(this, Slot, Field); }                   \
    void TFirma::S##Name(Class* value) { Field = value ? value->fID : 0; }
FIRMA_REL(InlandNation, TBaseNation, fInlandNation_ID, rFirmaInlandNation)
FIRMA_REL(Waehrung_Primaer, TBaseWaehrung, fWaehrung_Pri_ID, rFirmaWaehrung_Primaer)
FIRMA_REL(Waehrung_Sekundaer, TBaseWaehrung, fWaehrung_Sek_ID, rFirmaWaehrung_Sekundaer)
FIRMA_REL(Hausfinanzamt, TBaseHausfinanzamt, fHausfinanzamt_ID, rFirmaHausfinanzamt)
FIRMA_REL(EB_Konto, TBaseSachkonto, fEB_Konto_ID, rFirmaEB_Konto)
FIRMA_REL(GuV_Konto, TBaseSachkonto, fGuV_Konto_ID, rFirmaGuV_Konto)
FIRMA_REL(EuroDiv_Konto, TBaseSachkonto, fEuroDiv_Konto_ID, rFirmaEuroDiv_Konto)
FIRMA_REL(DefProfitcenter, TBaseProfitcenter, fDefProfitcenter_ID, rFirmaDefProfitcenter)
FIRMA_REL(GKKBelegart, TBaseBelegart, fGKKBelegart_ID, rFirmaGKKBelegart)
FIRMA_REL(OPZusBelegart, TBaseBelegart, fOPZusBelegart_ID, rFirmaOPZusBelegart)
FIRMA_REL(OPZusKonto, TBaseSachkonto, fOPZusKonto_ID, rFirmaOPZusKonto)
#undef FIRMA_REL

TBaseLieferant* TFirma::LGKKLieferant()
{
    // The stored number is the vendor's address id, so the search needs the address key; the
    // setter below has to store fAdresse_ID to match.
    return RecToOne<TBaseLieferant>(this, rFirmaGKKLieferant, fGKKLieferant_ID, false, &TBaseLieferant::SetKeyAdresseID);
}

void TFirma::SGKKLieferant(TBaseLieferant* value) { fGKKLieferant_ID = value ? value->fAdresse_ID : 0; }

#define FIRMA_PROP(Name, Class) \
    m.AddProp(QStringLiteral(#Name), Class::StaticClass()->ClassInfo(), QK_GETOBJ(TFirma, L##Name), QK_SETOBJ(TFirma, Class, S##Name))

QK_DEFINE_CLASS_EX(TFirma, "DMandantKl", [](auto& m) {
    FIRMA_PROP(Nation, TBaseNation);
    FIRMA_PROP(Postleitzahl, TBasePostleitzahl);
    FIRMA_PROP(InlandNation, TBaseNation);
    FIRMA_PROP(Waehrung_Primaer, TBaseWaehrung);
    FIRMA_PROP(Waehrung_Sekundaer, TBaseWaehrung);
    FIRMA_PROP(Hausfinanzamt, TBaseHausfinanzamt);
    FIRMA_PROP(GKKLieferant, TBaseLieferant);
    FIRMA_PROP(EB_Konto, TBaseSachkonto);
    FIRMA_PROP(GuV_Konto, TBaseSachkonto);
    FIRMA_PROP(EuroDiv_Konto, TBaseSachkonto);
    FIRMA_PROP(DefProfitcenter, TBaseProfitcenter);
    FIRMA_PROP(GKKBelegart, TBaseBelegart);
    FIRMA_PROP(OPZusBelegart, TBaseBelegart);
    FIRMA_PROP(OPZusKonto, TBaseSachkonto);
    // The last two properties lead to the same fields as the primary and secondary currency; the
    // swap flag decides which.
    FIRMA_PROP(Waehrung_Inland, TBaseWaehrung);
    FIRMA_PROP(Waehrung_Alternativ, TBaseWaehrung);
})
#undef FIRMA_PROP
