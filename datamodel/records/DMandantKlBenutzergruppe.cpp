/*
 * Connects users, groups and permissions, and turns the names stored in a permission into a loaded
 * record. LDatensatz goes from database name to dictionary, table and record class, creates an
 * object of that class and reads it by primary key; LDatensatzIdText builds on the result. The
 * permission owns that object, reuses it while the class stays the same and releases it in
 * CleanUp.
 */
#include "datamodel/records/DMandantKlBenutzergruppe.h"

#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccPB.h"
#include "base/records/SSMkAccSchema.h"

#include <cstring>

// ---------------------------------------------------------------- TBenutzergruppe

QK_REL_RANGE(TBenutzergruppe, BenGruppe_Benutzer_Benutzergruppe, TBaseBenGruppeBenutzer, rBenutzergruppeBenGruppe_Benutzer,
             MakeKeyBenutzergruppe, 0, 0)

QK_DEFINE_CLASS_EX(TBenutzergruppe, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TBaseBenutzergruppe, BenGruppe_Benutzer, TBaseBenGruppeBenutzer),
        QK_PP_LIST(TBaseBenutzergruppe, DS_Berechtigung, TBaseDSBerechtigung),
        QK_PP_LIST(TBenutzergruppe, BenGruppe_Benutzer_Benutzergruppe, TBaseBenGruppeBenutzer),
    });
})

// ---------------------------------------------------------------- TBenGruppeBenutzer

TMBenutzer* TBenGruppeBenutzer::LBenutzer()
{
    // The key setter is named explicitly because SBenutzer stores the user's fSBenutzer_ID here,
    // whereas the group is found with the default key.
    return RecToOne<TMBenutzer>(this, rBenGruppeBenutzerBenutzer, fBenutzer_ID, false, &TMBenutzer::SetKeySBenutzerID);
}

TBenutzergruppe* TBenGruppeBenutzer::LBenutzergruppe()
{
    return RecToOne<TBenutzergruppe>(this, rBenGruppeBenutzerBenutzergruppe, fBenutzergruppe_ID);
}

QK_DEFINE_CLASS_EX(TBenGruppeBenutzer, "DMandantKl", [](auto& m) {
    using B = TBenGruppeBenutzer;
    RecSetPseudoProps(m, {
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(B, LBenutzer), QK_SETOBJ(B, TBaseMBenutzer, SBenutzer)},
        {"Benutzergruppe", RecPPType<TBenutzergruppe>(), QK_GETOBJ(B, LBenutzergruppe),
         QK_SETOBJ(B, TBaseBenutzergruppe, SBenutzergruppe)},
    });
})

// ---------------------------------------------------------------- TDSBerechtigung

TDDEnum* TDSBerechtigung::LArt() { return RecEnumRel(this, rDSBerechtigungArt, fArt_ID); }

TBenutzergruppe* TDSBerechtigung::LBenutzergruppe()
{
    return RecToOne<TBenutzergruppe>(this, rDSBerechtigungBenutzergruppe, fBenutzergruppe_ID);
}

void TDSBerechtigung::SBenutzergruppe(TBaseBenutzergruppe* value)
{
    fBenutzergruppe_ID = value ? int32_t(value->fID) : 0;
    fBenutzergruppe_Code = value ? int32_t(value->fCode) : 0;
}

TMandantBase* TDSBerechtigung::LDatensatz()
{
    // ReInit puts this value into a fresh permission, so no lookup is tried until a record has
    // been chosen.
    if (fPrimarykey == KeinDatensatz)
        return nullptr;
    TDictionary* dict = Dictionaries() ? Dictionaries()->GetDictByName(LDatenbankname()) : nullptr;
    TTable* table = dict ? dict->GetTableByName(LTabellenname()) : nullptr;
    const TRecordClassInfo* cls = table ? table->fRecordClass : nullptr;
    // The static_cast at the end relies on this test: a class not derived from TMandantBase must
    // not get past it.
    if (!cls || !cls->InheritsFrom(TMandantBase::StaticClass()))
        return nullptr;
    // A returned pointer stays owned by the permission. The next call reads into the same object,
    // or destroys it when the class has changed, so callers must not keep it across calls.
    if (!FDatensatz || FDatensatz->ClassType() != cls)
        FDatensatz.reset(cls->Create());
    TMkPB* pb = FDatensatz->GetPB();
    pb->SetStatusFilter({4});
    pb->SetKeyNo(0);
    TKeyBuffer& kb = pb->keyBuffer();
    const int32_t pk = fPrimarykey;
    // The class is known only at run time, so the key is copied in as raw bytes. This requires key
    // 0 of the table to be a single 4-byte integer.
    std::memcpy(kb.key, &pk, sizeof(pk));
    kb.len = sizeof(pk);
    pb->Curr();
    return pb->status() == 0 ? static_cast<TMandantBase*>(FDatensatz.get()) : nullptr;
}

QString TDSBerechtigung::LDatensatzIdText()
{
    TMandantBase* r = LDatensatz();
    return r ? r->IdText() : QString();
}

void TDSBerechtigung::ReInit()
{
    TBaseDSBerechtigung::ReInit();
    // This must follow the inherited call, which would otherwise overwrite the marker for "no
    // record".
    fPrimarykey = KeinDatensatz;
}

void TDSBerechtigung::CleanUp()
{
    FDatensatz.reset();
    TBaseDSBerechtigung::CleanUp();
}

QString TDSBerechtigung::IdText()
{
    return QStringLiteral("Datensatzberechtigung Code '%1' für '%2/%3'").arg(fCode).arg(LDatenbankname(), LTabellenname());
}

QK_DEFINE_CLASS_EX(TDSBerechtigung, "DMandantKl", [](auto& m) {
    using D = TDSBerechtigung;
    RecSetPseudoProps(m, {
        QK_PP_ENUM(D, DSBerechtigung, Art),
        {"Benutzergruppe", RecPPType<TBenutzergruppe>(), QK_GETOBJ(D, LBenutzergruppe),
         QK_SETOBJ(D, TBaseBenutzergruppe, SBenutzergruppe)},
        {"Datensatz", RecPPType<TMandantBase>(), QK_GETOBJ(D, LDatensatz)},
        {"DatensatzIdText", GetTypeInfoPP(tikString), QK_GETSTR(D, LDatensatzIdText)},
    });
})
