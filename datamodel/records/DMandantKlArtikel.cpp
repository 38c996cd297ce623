/*
 * Connects an article to the records that depend on it: VAT rate, goods group, search words, long
 * text and foreign-language texts. The getters resolve relations from stored ids, while the long
 * text goes through FArtikelText, which is shared by reading, copying, comparing and saving. A
 * text that was set stays held until AfterChange hands it to the segments, and BeforeStateChange
 * drops it. The search words follow the article through TArtikelSuchMgr on insert, update and
 * removal. TWarengruppe adds the account getters, and the class definitions at the end publish the
 * relations as properties.
 */
#include "datamodel/records/DMandantKlArtikel.h"

#include "datamodel/posting/ArtikelSuchMgr.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/DivUtils.h"
#include "base/utils/PelkitStrUtils.h"

// Read on every call until set: an update after a mere read leaves the segments alone.
QString TArtikel::LArtikelText() { return FArtikelText.Lesen(*this, TArtikelZusatztext::StaticClass(), fID != 0, false); }

// From here on the getter returns this text instead of reading the segments, and AfterChange has
// something to store. Nothing is written yet.
void TArtikel::SArtikelText(const QString& text) { FArtikelText.Setzen(text); }

// Turns the model's text from merely readable into held.
void TArtikel::DetailModelLoad()
{
    TBaseArtikel::DetailModelLoad();
    // Not a no-op: reading alone does not fill the cache, so without setting the value just read
    // the text would stay behind with the model. The base load has to come first, because the read
    // depends on the id of the loaded record.
    SArtikelText(LArtikelText());
}

// Goes through LArtikelText, so a text that is set but not yet stored is converted too.
QString TArtikel::LArtikelText_Unf() { return RTFToPlain(StrToAnsi(LArtikelText())); }

// Only fMwst changes; LBrutto adds it to fNetto on each call, so this has to run again after a
// change of net price or rate. Example: net 19.99 at 20 percent gives 399.80, divided by 100 is
// 3.998, rounded to 4.00, and LBrutto then returns 23.99.
void TArtikel::BerechneMwst()
{
    TMwstProzent* satz = LMwst_Prozent();
    // Without a VAT record the tax becomes zero rather than keeping the amount of an earlier rate.
    if (!satz) {
        fMwst = Currency();
        return;
    }
    // Currency multiplication and division keep four decimals (halves to even).
    fMwst = RoundExtC(Currency(fNetto) * Currency(satz->fProzentsatz) / Currency(100), 2);
}

// The article's own choice wins over the process-wide language. The pointer is only borrowed, so
// it must outlive its use here or be reset to null.
TBaseSprache* TArtikel::LAnzeigeSprache() const { return FAnzeigeSprache ? FAnzeigeSprache : AnzeigeSprache; }

// The three ...InSprache getters differ in the text they pass and in the kind constant. The kind
// is what separates the translations, since all of them are looked up under the same article id.
QString TArtikel::LBezeichnungInSprache()
{
    return TFremdsprachenText::GetBezeichnungInSprache(LBezeichnung(), LAnzeigeSprache(), fID, fsArtikelBezeichnung);
}

QString TArtikel::LBezeichnung_2InSprache()
{
    return TFremdsprachenText::GetBezeichnungInSprache(LBezeichnung_2(), LAnzeigeSprache(), fID, fsArtikelBezeichnung2);
}

QString TArtikel::LArtikelTextInSprache()
{
    // Passes the long text as LArtikelText sees it, so a held text takes part before it is stored.
    return TFremdsprachenText::GetBezeichnungInSprache(LArtikelText(), LAnzeigeSprache(), fID, fsArtikelZusatztext);
}

TMwstProzent* TArtikel::LMwst_Prozent() { return RecToOne<TMwstProzent>(this, rArtikelMwst_Prozent, fMwst_Prozent_ID); }
// Looked up as TWarengruppe although the declared type is the base class, so the object carries
// the account getters defined below.
TBaseWarengruppe* TArtikel::LWarengruppe() { return RecToOne<TWarengruppe>(this, rArtikelWarengruppe, fWarengruppe_ID); }

TArtikelsuche* TArtikel::LArtikelsuche()
{
    return RecToMany<TArtikelsuche>(this, rArtikelArtikelsuche, fID, &TArtikelsuche::SetKeyRArtikel);
}

// Same relation and id as LArtikelsuche; the difference is the key, here the one over article and
// matchcode.
TArtikelsuche* TArtikel::LArtikelsuche_Matchcode()
{
    return RecRangeOfKey<TArtikelsuche>(this, rArtikelArtikelsuche, fID, [](int8_t& no, TKeyBuffer& key) {
        TArtikelsuche::MakeKeyArtikelIDMatchcode(no, key, 0, QString());
    });
}

TArtikelZusatztext* TArtikel::LArtikelZusatztext_Artikel()
{
    return RecToMany<TArtikelZusatztext>(this, rArtikelArtikelZusatztext_Artikel, fID, &TArtikelZusatztext::SetKeyRArtikel);
}

// Counterpart of LArtikelZusatztext_Artikel that uses the key over article and segment number.
TArtikelZusatztext* TArtikel::LArtikelZusatztext_Artikel_Segment()
{
    return RecRangeOfKey<TArtikelZusatztext>(this, rArtikelArtikelZusatztext_Artikel, fID, [](int8_t& no, TKeyBuffer& key) {
        TArtikelZusatztext::MakeKeyArtikelIDSegment(no, key, 0, 0);
    });
}

TFremdsprachenText* TArtikel::LFremdsprachentext()
{
    return RecToMany<TFremdsprachenText>(this, rArtikelFremdsprachentext, fID, &TFremdsprachenText::SetKeyRZahlungsbedingung);
}

// The base copies the record's fields; the long text lives in other records and has to be handed
// over separately. A target that is not a TArtikel gets the base fields only.
void TArtikel::AssignTo(TPersistent* dest)
{
    TBaseArtikel::AssignTo(dest);
    if (auto* ziel = dynamic_cast<TArtikel*>(dest))
        ziel->SArtikelText(LArtikelText());
}

// The long text is compared last, so its segments are read only when the base comparison already
// succeeded. A record of another class is never equal.
bool TArtikel::Equals(TRecord* compRec)
{
    auto* other = dynamic_cast<TArtikel*>(compRec);
    return TBaseArtikel::Equals(compRec) && other && LArtikelText() == other->LArtikelText();
}

void TArtikel::AfterInsert(int16_t status)
{
    TBaseArtikel::AfterInsert(status);
    // A failed insert must not leave search words for an article that was not stored.
    if (status != 0)
        return;
    TArtikelSuchMgr mgr;
    mgr.SArtikel(this);
    mgr.Insert();
}

// Mirrors AfterInsert: the search words are renewed only once the update has succeeded.
void TArtikel::AfterUpdate(int16_t status)
{
    TBaseArtikel::AfterUpdate(status);
    if (status != 0)
        return;
    TArtikelSuchMgr mgr;
    mgr.SArtikel(this);
    mgr.Update();
}

bool TArtikel::BeforeRemove()
{
    {
        TArtikelSuchMgr mgr;
        mgr.SArtikel(this);
        mgr.Remove();
    }
    const bool erlaubt = TBaseArtikel::BeforeRemove();
    // Only the article kinds: a payment term or country with the same number keeps its texts.
    if (erlaubt)
        TFremdsprachenText::DeleteAll(fID, QString(), fsArtikelBezeichnung);
    return erlaubt;
}

void TArtikel::AfterChange()
{
    TBaseArtikel::AfterChange();
    // Takes the article itself, because the segments are stored under its id.
    FArtikelText.Speichern(*this, TArtikelZusatztext::StaticClass());
}

// The held text belongs to the current record; kept any longer, it would show up as the text of
// the next one.
void TArtikel::BeforeStateChange()
{
    TBaseArtikel::BeforeStateChange();
    FArtikelText.Vergessen();
}

TArtikel* TArtikelsuche::LArtikel() { return RecToOne<TArtikel>(this, rArtikelsucheArtikel, fArtikel_ID); }

// The name is pasted into both the getter and the relation constant, so a further account needs a
// matching rWarengruppe constant, a declaration in the class and a property entry below.
#define WARENGRUPPE_KONTO(Name, Field)                                                                 \
    TKonto* TWarengruppe::L##Name() { return RecToOne<TKonto>(this, rWarengruppe##Name, Field, false, &TKonto::SetKeyKonto_ID); }
WARENGRUPPE_KONTO(Konto_KU, fBuchKontoKU_ID)
WARENGRUPPE_KONTO(Konto_KU_EU, fBuchKontoKU_EU_ID)
WARENGRUPPE_KONTO(Konto_KU_Dritt, fBuchKontoKU_Dritt_ID)
WARENGRUPPE_KONTO(Konto_LI, fBuchKontoLI_ID)
WARENGRUPPE_KONTO(Konto_LI_EU, fBuchKontoLI_EU_ID)
WARENGRUPPE_KONTO(Konto_LI_Dritt, fBuchKontoLI_Dritt_ID)
#undef WARENGRUPPE_KONTO

TArtikel* TWarengruppe::LArtikel()
{
    return RecToMany<TArtikel>(this, rWarengruppeArtikel, fID, &TArtikel::SetKeyRWarengruppe);
}

QK_DEFINE_CLASS_EX(TArtikel, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseArtikel, Mengeneinheit, TBaseMengeneinheit),
        QK_PP_LIST(TBaseArtikel, Kostenstelle, TBaseKostenstelle),
        QK_PP_LIST(TBaseArtikel, Kostentraeger, TBaseKostentraeger),
        QK_PP_LIST(TBaseArtikel, Profitcenter, TBaseProfitcenter),
        QK_PP_LIST(TBaseArtikel, Kostenart, TBaseKostenart),
        QK_PP_LIST(TArtikel, Warengruppe, TBaseWarengruppe),
        QK_PP_LIST(TArtikel, Mwst_Prozent, TMwstProzent),
        QK_PP_LIST(TArtikel, Artikelsuche, TArtikelsuche),
        QK_PP_LIST(TBaseArtikel, EAOPBewegungen, TBaseEAOPBewegung),
        QK_PP_LIST(TArtikel, ArtikelZusatztext_Artikel, TArtikelZusatztext),
        QK_PP_LIST(TArtikel, Fremdsprachentext, TFremdsprachenText),
        QK_PP_LIST(TArtikel, Artikelsuche_Matchcode, TArtikelsuche),
        QK_PP_LIST(TArtikel, ArtikelZusatztext_Artikel_Segment, TArtikelZusatztext),
    });
})
QK_DEFINE_CLASS_EX(TArtikelsuche, "DMandantKl", [](auto& m) {
    // The search word refers back to its article through the id field named here.
    RecSetPseudoProps(m, {
        QK_PP_REF(TArtikelsuche, Artikel, TArtikel, fArtikel_ID),
    });
})
QK_DEFINE_CLASS_EX(TWarengruppe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseWarengruppe, EAOPBewegungen, TBaseEAOPBewegung),
        QK_PP_LIST(TWarengruppe, Artikel, TArtikel),
        QK_PP_LIST(TBaseWarengruppe, Konto_Bewegungen, TBaseKontoBewegung),
        QK_PP_REF(TWarengruppe, Konto_KU, TKonto, fBuchKontoKU_ID),
        QK_PP_REF(TWarengruppe, Konto_KU_EU, TKonto, fBuchKontoKU_EU_ID),
        QK_PP_REF(TWarengruppe, Konto_KU_Dritt, TKonto, fBuchKontoKU_Dritt_ID),
        QK_PP_REF(TWarengruppe, Konto_LI, TKonto, fBuchKontoLI_ID),
        QK_PP_REF(TWarengruppe, Konto_LI_EU, TKonto, fBuchKontoLI_EU_ID),
        QK_PP_REF(TWarengruppe, Konto_LI_Dritt, TKonto, fBuchKontoLI_Dritt_ID),
    });
})
