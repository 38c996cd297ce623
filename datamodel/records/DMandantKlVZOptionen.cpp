/*
 * Keeps the two formula texts of an option in step with the option's own life cycle. The texts are
 * held by two helper objects, and the option itself stores only the ids of the formula records.
 * Saving happens before the option is written, so that the ids are known by then, while deletions
 * are noted first and carried out only after the option's own change or removal.
 */
#include "datamodel/records/DMandantKlVZOptionen.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

void TVZOptionen::AssignTo(TPersistent* dest)
{
    TBaseVZOptionen::AssignTo(dest);
    // The texts are handed over, not just the ids, because the ids lead to the source's formula
    // records. A target of another class gets only what the base copies.
    if (auto* ziel = dynamic_cast<TVZOptionen*>(dest)) {
        ziel->SFormel(LFormel());
        ziel->SOP_Formel(LOP_Formel());
    }
}

bool TVZOptionen::BeforeInsert()
{
    // A copied option gets formula records of its own: the save in BeforeChange inserts them.
    fFormel_ID = 0;
    fOP_Formel_ID = 0;
    return TBaseVZOptionen::BeforeInsert();
}

void TVZOptionen::BeforeChange()
{
    TBaseVZOptionen::BeforeChange();
    FFormel.LoeschenVergessen();
    // The id goes in and the result replaces it: for a new option 0 goes in and the id of the
    // inserted formula record comes back. It has to be in the field before the option is stored.
    fFormel_ID = FFormel.Speichern(fFormel_ID);
    FOPFormel.LoeschenVergessen();
    fOP_Formel_ID = FOPFormel.Speichern(fOP_Formel_ID);
}

void TVZOptionen::AfterChange()
{
    TBaseVZOptionen::AfterChange();
    FFormel.Loeschen();
    FOPFormel.Loeschen();
}

bool TVZOptionen::BeforeRemove()
{
    // The base's answer is kept and returned unchanged; the formulas are only noted here, since
    // the removal can still fail.
    const bool weiter = TBaseVZOptionen::BeforeRemove();
    FFormel.ZumLoeschen(fFormel_ID);
    FOPFormel.ZumLoeschen(fOP_Formel_ID);
    return weiter;
}

void TVZOptionen::AfterRemove(int16_t status)
{
    TBaseVZOptionen::AfterRemove(status);
    // Only a removal that ended with status 0 takes the formulas along; after a failure the option
    // still exists and needs them.
    if (status == 0) {
        FFormel.Loeschen();
        FOPFormel.Loeschen();
    }
}

void TVZOptionen::BeforeStateChange()
{
    TBaseVZOptionen::BeforeStateChange();
    // The held texts belong to the current record, so they are dropped before the state changes
    // and must not show up under another option.
    FFormel.Vergessen();
    FOPFormel.Vergessen();
}

bool TVZOptionen::Equals(TRecord* compRec)
{
    if (!TBaseVZOptionen::Equals(compRec))
        return false;
    // The texts are compared only once the base fields agree. A record of another class counts as
    // equal on the base comparison alone.
    auto* other = dynamic_cast<TVZOptionen*>(compRec);
    return !other || (LFormel() == other->LFormel() && LOP_Formel() == other->LOP_Formel());
}

QK_DEFINE_CLASS_EX(TVZOptionen, "DMandantKl", [](auto& m) {
    // Formel and OP_Formel go through the text helpers, while the two Formel_Daten references
    // expose the formula records behind the stored ids.
    RecSetPseudoProps(m, {
        {"Formel", GetTypeInfoPP(tikString), QK_GETSTR(TVZOptionen, LFormel), QK_SETSTR(TVZOptionen, SFormel)},
        {"OP_Formel", GetTypeInfoPP(tikString), QK_GETSTR(TVZOptionen, LOP_Formel), QK_SETSTR(TVZOptionen, SOP_Formel)},
        QK_PP_REF(TBaseVZOptionen, VZ_Formel_Daten, TBaseVZFormelDaten, fFormel_ID),
        QK_PP_REF(TBaseVZOptionen, VZ_OP_Formel_Daten, TBaseVZFormelDaten, fOP_Formel_ID),
        QK_PP_REF(TBaseVZOptionen, KuerzereOption, TBaseVZOptionen, fKuerzereOption_ID),
        QK_PP_LIST(TBaseVZOptionen, Hausbank_Einz_VZ_Optionen, TBaseHausbank),
        QK_PP_LIST(TBaseVZOptionen, Hausbank_Ueb_VZ_Optionen, TBaseHausbank),
        QK_PP_LIST(TBaseVZOptionen, Kunde_VZ_Optionen, TBaseKunde),
        QK_PP_LIST(TBaseVZOptionen, Lieferant_VZ_Optionen, TBaseLieferant),
        QK_PP_LIST(TBaseVZOptionen, Mahnart_VZ_Optionen, TBaseMahnart),
        QK_PP_LIST(TBaseVZOptionen, VZOptionen_KuerzereOption, TBaseVZOptionen),
    });
})

QK_DEFINE_CLASS_EX(TVZFormelDaten, "DMandantKl", [](auto& m) {
    // Two lists, because an option can refer to a formula record either as its whole text or as
    // its text per open item.
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseVZFormelDaten, VZOptionen_VZ_Formel_Daten, TBaseVZOptionen),
        QK_PP_LIST(TBaseVZFormelDaten, VZOptionen_VZ_OP_Formel_Daten, TBaseVZOptionen),
    });
})
