#include "datamodel/records/DMandantKlEAGliederung.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlKonto.h"
#include "datamodel/records/DMandantKlKore.h"
#include "datamodel/records/DMandantKlKoreFormel.h"
#include "datamodel/records/DMandantKlProfitcenter.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlWaelzen.h"

#include "base/controls/PelkitRTFUtils.h"
#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccPB.h"
#include "base/utils/PelkitStrUtils.h"

// ---------------------------------------------------------------- relations

#define EAGLIEDERUNG_ENUM(Name)                                                                                        \
    TDDEnum* TEAGliederung::L##Name() { return RecEnumRel(this, rEAGliederung##Name, f##Name##_ID); }
EAGLIEDERUNG_ENUM(Art)
EAGLIEDERUNG_ENUM(SubAllowed)
EAGLIEDERUNG_ENUM(ExtDatenArt)
EAGLIEDERUNG_ENUM(ExtDatenLevelArt)
EAGLIEDERUNG_ENUM(ExtDatenLevel2Art)
EAGLIEDERUNG_ENUM(Fristigkeit)
EAGLIEDERUNG_ENUM(DatenEinschraenkung)
#undef EAGLIEDERUNG_ENUM

// A node named by another: to-one by its field; the nodes naming this one: by the relation key.
#define EAGLIEDERUNG_KNOTEN(Name, Field, Inverse)                                                                      \
    TEAGliederung* TEAGliederung::L##Name() { return RecToOne<TEAGliederung>(this, rEAGliederung##Name, Field); }      \
    TEAGliederung* TEAGliederung::L##Inverse()                                                                         \
    {                                                                                                                  \
        return RecToMany<TEAGliederung>(this, rEAGliederung##Inverse, fID, &TEAGliederung::SetKeyR##Name);             \
    }
EAGLIEDERUNG_KNOTEN(Vorgaenger, fVorgaenger_ID, Nachfolger)
EAGLIEDERUNG_KNOTEN(Root, fRoot_ID, EAGliederung_Root)
EAGLIEDERUNG_KNOTEN(ExtEAGliederung, fExtEAGliederung_ID, EAGliederungenRevExt)
EAGLIEDERUNG_KNOTEN(ExtSubEAGliederung, fExtSubEAGld_ID, EAGliederung_ExtSubEAGliederung)
EAGLIEDERUNG_KNOTEN(DavonVonGliederung, fDavonVonGld_ID, EAGliederung_DavonVonGliederung)
EAGLIEDERUNG_KNOTEN(AlternativEAGliederung, fAlternativGld_ID, EAGliederung_AlternativEAGliederung)
#undef EAGLIEDERUNG_KNOTEN

QK_REL_RANGE(TEAGliederung, Nachfolger_PosIndex_ID, TEAGliederung, rEAGliederungNachfolger, MakeKeyVorgaengerIDPosIndexID, 0, 0, 0)
QK_REL_RANGE(TEAGliederung, EAGliederung_Root_Konto_ID, TEAGliederung, rEAGliederungEAGliederung_Root, MakeKeyRootIDKontoID, 0, 0)
QK_REL_RANGE(TEAGliederung, EAGliederung_Root_Kostenart_ID, TEAGliederung, rEAGliederungEAGliederung_Root,
             MakeKeyRootIDKostenartID, 0, 0)

TKonto* TEAGliederung::LKonto() { return RecToOne<TKonto>(this, rEAGliederungKonto, fKonto_ID, false, &TKonto::SetKeyKonto_ID); }
TKostenart* TEAGliederung::LKostenart() { return RecToOne<TKostenart>(this, rEAGliederungKostenart, fKostenart_ID); }
TKostenstelle* TEAGliederung::LKostenstelle() { return RecToOne<TKostenstelle>(this, rEAGliederungKostenstelle, fKostenstelle_ID); }
TProfitcenter* TEAGliederung::LProfitcenter() { return RecToOne<TProfitcenter>(this, rEAGliederungProfitcenter, fProfitcenter_ID); }

TKostentraeger* TEAGliederung::LKostentraeger()
{
    return RecToOne<TKostentraeger>(this, rEAGliederungKostentraeger, fKostentraeger_ID);
}

TEAFormatierung* TEAGliederung::LEAFormatierung()
{
    return RecToOne<TEAFormatierung>(this, rEAGliederungEAFormatierung, fEAFormatierung_ID);
}

TEAFormatierung* TEAGliederung::LEACustomFormatierung()
{
    return RecToOne<TEAFormatierung>(this, rEAGliederungEACustomFormatierung, fEACstFormatierung_ID);
}

// ---------------------------------------------------------------- texts and flags

QString TEAGliederung::LBeschreibung_Unf() { return RTFToPlain(StrToAnsi(LBeschreibung())); }
void TEAGliederung::SBeschreibung_Unf(const QString& value) { SBeschreibung(AnsiToStr(PlainToRTF(value))); }

bool TEAGliederung::GetBaseChange(TEABaseChange What) const
{
    const QString flags = LBase_Changes();
    return What < flags.size() && flags.at(What) == u'Y';
}

void TEAGliederung::SetBaseChange(TEABaseChange What, bool Value)
{
    QString flags = LBase_Changes();
    if (flags.size() < What + 1)
        flags += QString(What + 1 - flags.size(), u'N');
    flags[What] = Value ? u'Y' : u'N';
    SBase_Changes(flags);
}

QString TEAGliederung::IdText()
{
    TDDEnum* art = LArt();
    QString text = (art ? art->GetText() : QString()) + u' ' + QString::number(fPosIndex);
    if (!fIstRoot)
        text += u' ' + LLinearSort();
    return text + QStringLiteral(" \"") + LBezeichnung() + u'"';
}

bool TEAGliederung::Equals(TRecord* compRec)
{
    if (!TBaseEAGliederung::Equals(compRec))
        return false;
    auto* other = dynamic_cast<TEAGliederung*>(compRec);
    return !other
        || (LBeschreibung() == other->LBeschreibung() && LFormel() == other->LFormel() && LFormel2() == other->LFormel2()
            && LBezeichnung_Formel() == other->LBezeichnung_Formel());
}

void TEAGliederung::AssignTo(TPersistent* dest)
{
    TBaseEAGliederung::AssignTo(dest);
    if (auto* ziel = dynamic_cast<TEAGliederung*>(dest)) {
        ziel->SFormel(LFormel());
        ziel->SFormel2(LFormel2());
        ziel->SBeschreibung(LBeschreibung());
        ziel->SBezeichnung_Formel(LBezeichnung_Formel());
    }
}

// ---------------------------------------------------------------- hooks

bool TEAGliederung::BeforeInsert()
{
    // A copied node gets text records of its own: the save in BeforeChange inserts them.
    fBeschrDaten_ID = 0;
    fBezeichnungDaten_ID = 0;
    fFormelDaten_ID = 0;
    fFormel2Daten_ID = 0;
    return TBaseEAGliederung::BeforeInsert();
}

void TEAGliederung::BeforeChange()
{
    TBaseEAGliederung::BeforeChange();
    for (TEAFormelText* t : {&FBeschreibung, &FFormel, &FFormel2, &FBezFormel})
        t->LoeschenVergessen();
    fBeschrDaten_ID = FBeschreibung.Speichern(fBeschrDaten_ID);
    fFormelDaten_ID = FFormel.Speichern(fFormelDaten_ID);
    fFormel2Daten_ID = FFormel2.Speichern(fFormel2Daten_ID);
    fBezeichnungDaten_ID = FBezFormel.Speichern(fBezeichnungDaten_ID);
}

void TEAGliederung::AfterChange()
{
    TBaseEAGliederung::AfterChange();
    for (TEAFormelText* t : {&FBeschreibung, &FFormel, &FFormel2, &FBezFormel})
        t->Loeschen();
}

bool TEAGliederung::BeforeRemove()
{
    const bool weiter = TBaseEAGliederung::BeforeRemove();
    FBeschreibung.ZumLoeschen(fBeschrDaten_ID);
    FFormel.ZumLoeschen(fFormelDaten_ID);
    FFormel2.ZumLoeschen(fFormel2Daten_ID);
    FBezFormel.ZumLoeschen(fBezeichnungDaten_ID);
    return weiter;
}

void TEAGliederung::AfterRemove(int16_t status)
{
    TBaseEAGliederung::AfterRemove(status);
    if (status == 0)
        for (TEAFormelText* t : {&FBeschreibung, &FFormel, &FFormel2, &FBezFormel})
            t->Loeschen();
}

void TEAGliederung::BeforeStateChange()
{
    TBaseEAGliederung::BeforeStateChange();
    for (TEAFormelText* t : {&FBeschreibung, &FFormel, &FFormel2, &FBezFormel})
        t->Vergessen();
}

// ---------------------------------------------------------------- pseudo properties

QK_DEFINE_CLASS_EX(TEAGliederung, "DMandantKl", [](auto& m) {
    using G = TEAGliederung;
    using B = TBaseEAGliederung;
    RecSetPseudoProps(m, {
        QK_PP_ENUM(G, EAGliederung, Art),
        QK_PP_ENUM(G, EAGliederung, SubAllowed),
        QK_PP_ENUM(G, EAGliederung, ExtDatenArt),
        QK_PP_ENUM(G, EAGliederung, ExtDatenLevelArt),
        QK_PP_ENUM(G, EAGliederung, ExtDatenLevel2Art),
        QK_PP_ENUM(G, EAGliederung, Fristigkeit),
        QK_PP_ENUM(G, EAGliederung, DatenEinschraenkung),
        QK_PP_REF(G, Konto, TKonto, fKonto_ID),
        QK_PP_REF(G, Kostenart, TKostenart, fKostenart_ID),
        QK_PP_REF(G, Kostenstelle, TKostenstelle, fKostenstelle_ID),
        QK_PP_REF(G, Profitcenter, TProfitcenter, fProfitcenter_ID),
        QK_PP_REF(G, Kostentraeger, TKostentraeger, fKostentraeger_ID),
        QK_PP_REF(G, Vorgaenger, TEAGliederung, fVorgaenger_ID),
        QK_PP_LIST(G, Nachfolger, TEAGliederung),
        QK_PP_LIST(G, Nachfolger_PosIndex_ID, TEAGliederung),
        QK_PP_REF(G, Root, TEAGliederung, fRoot_ID),
        QK_PP_LIST(G, EAGliederung_Root, TEAGliederung),
        QK_PP_LIST(G, EAGliederung_Root_Konto_ID, TEAGliederung),
        QK_PP_LIST(G, EAGliederung_Root_Kostenart_ID, TEAGliederung),
        QK_PP_REF(G, ExtEAGliederung, TEAGliederung, fExtEAGliederung_ID),
        QK_PP_LIST(G, EAGliederungenRevExt, TEAGliederung),
        QK_PP_REF(G, ExtSubEAGliederung, TEAGliederung, fExtSubEAGld_ID),
        QK_PP_LIST(G, EAGliederung_ExtSubEAGliederung, TEAGliederung),
        QK_PP_REF(G, DavonVonGliederung, TEAGliederung, fDavonVonGld_ID),
        QK_PP_LIST(G, EAGliederung_DavonVonGliederung, TEAGliederung),
        QK_PP_REF(G, AlternativEAGliederung, TEAGliederung, fAlternativGld_ID),
        QK_PP_LIST(G, EAGliederung_AlternativEAGliederung, TEAGliederung),
        QK_PP_REF(B, EAFormelDaten, TEAFormelDaten, fFormelDaten_ID),
        QK_PP_REF(B, EAFormel2Daten, TEAFormelDaten, fFormel2Daten_ID),
        QK_PP_REF(B, EABeschreibungDaten, TEAFormelDaten, fBeschrDaten_ID),
        QK_PP_REF(G, EAFormatierung, TEAFormatierung, fEAFormatierung_ID),
        QK_PP_REF(G, EACustomFormatierung, TEAFormatierung, fEACstFormatierung_ID),
        QK_PP_REF(B, EABezeichnungDaten, TEAFormelDaten, fBezeichnungDaten_ID),
        QK_PP_LIST(B, EAGldAuswertung_EAGliederung, TBaseEAGldAuswertung),
        QK_PP_LIST(B, EAGldAuswZeilen, TBaseEAGldAuswZeile),
        QK_PP_LIST(B, EAGldBerichtZeile_EAGliederung, TBaseEAGldBerichtZeile),
        QK_PP_LIST(B, EAGldAuswZeilenKst, TBaseEAGldAuswSpalte),
        QK_PP_LIST(B, EAGldAuswZeilenKtr, TBaseEAGldAuswSpalte),
        QK_PP_LIST(B, EAGldAuswZeilenPrf, TBaseEAGldAuswSpalte),
        QK_PP_LIST(B, Kore_Formel_ExtEAGldKst, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_ExtSubEAGldKst, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_ExtEAGldKtr, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_ExtSubEAGldKtr, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_ExtEAGldProfit, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_ExtSubEAGldProfit, TKoreFormel),
        QK_PP_LIST(B, Kore_Formel_Variable_ExtEAGliederungKoar, TKoreFormelVariable),
        QK_PP_LIST(B, Kore_Formel_Variable_ExtSubEAGliederungK, TKoreFormelVariable),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtEAGldKostenart, TWaelzenUmlegenVon),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtSubEAGldKostenart, TWaelzenUmlegenVon),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtEAGldAuftKoart, TWaelzenUmlegenVon),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtSubEAGldAuftKoart, TWaelzenUmlegenVon),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtEAGldKst, TWaelzenUmlegenVon),
        QK_PP_LIST(B, Waelzen_Umlegen_Von_ExtSubEAGldKst, TWaelzenUmlegenVon),
        {"Formel", GetTypeInfoPP(tikString), QK_GETSTR(G, LFormel), QK_SETSTR(G, SFormel)},
        {"Formel2", GetTypeInfoPP(tikString), QK_GETSTR(G, LFormel2), QK_SETSTR(G, SFormel2)},
        {"Bezeichnung_Formel", GetTypeInfoPP(tikString), QK_GETSTR(G, LBezeichnung_Formel), QK_SETSTR(G, SBezeichnung_Formel)},
        {"Beschreibung", GetTypeInfoPP(tikString), QK_GETSTR(G, LBeschreibung), QK_SETSTR(G, SBeschreibung)},
        {"Beschreibung_Unf", GetTypeInfoPP(tikString), QK_GETSTR(G, LBeschreibung_Unf), QK_SETSTR(G, SBeschreibung_Unf)},
    });
})
