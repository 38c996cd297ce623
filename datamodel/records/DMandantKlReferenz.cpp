/*
 * Supplies the accessors these small records need beyond their generated bases and registers a
 * table of named properties for the classes. The setters here change fields in memory only; a
 * write of the record is what stores them. An enumeration without a value is kept as -1 and a
 * missing row reference as 0, and the property tables follow the same rule.
 */
#include "datamodel/records/DMandantKlReferenz.h"

#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

TDDEnum* TBenutzerTaetigkeit::LTaetigkeit() { return RecEnumRel(this, rBenutzerTaetigkeitTaetigkeit, fTaetigkeit_ID); }
void TBenutzerTaetigkeit::STaetigkeit(TDDEnum* value) { fTaetigkeit_ID = value ? value->d.Id : -1; }

QK_DEFINE_CLASS_EX(TBenutzerTaetigkeit, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TBenutzerTaetigkeit, BenutzerTaetigkeit, Taetigkeit),
        {"Benutzer", RecPPType<TBaseMBenutzer>(), QK_GETOBJ(TBenutzerTaetigkeit, LBenutzer),
         QK_SETOBJ(TBenutzerTaetigkeit, TBaseMBenutzer, SBenutzer)},
    });
})

void TGliederungMenge::AfterChange()
{
    TBaseGliederungMenge::AfterChange();
    // The test on fID keeps a record without an id from trying to remove a row. The quantity is
    // compared as Currency, so the precision of that type decides what counts as zero.
    if (Currency(fMenge) == Currency(0) && fID != 0)
        GetPB()->Remove();
}

QK_DEFINE_CLASS_EX(TGliederungMenge, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TGliederungMenge, Gliederschluessel, TBaseGliederschluessel, fGliederS_ID),
    });
})

QK_DEFINE_CLASS_EX(TOeNBLeistungsart, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TOeNBLeistungsart, Belegart_BIL_OeNB_Leistungsart, TBaseBelegart),
        QK_PP_LIST(TOeNBLeistungsart, Konto_Bewegung_OeNB_Leistungsart, TBaseKontoBewegung),
        QK_PP_LIST(TOeNBLeistungsart, Sachkonto_OeNB_Leistungsart, TBaseSachkonto),
    });
})

void TStandort::SAdresse(TBaseAdresse* value)
{
    // Id and match code have to be set together: assigning fAdresse_ID alone would leave the
    // previous address's match code in the row.
    fAdresse_ID = value ? int32_t(value->fID) : 0;
    SAdressematchcode(value ? value->LMatchcode() : QString());
}

QK_DEFINE_CLASS_EX(TStandort, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_LIST(TStandort, MBenutzer, TBaseMBenutzer),
        {"Adresse", RecPPType<TBaseAdresse>(), QK_GETOBJ(TStandort, LAdresse), QK_SETOBJ(TStandort, TBaseAdresse, SAdresse)},
    });
})

TDDEnum* TGeloeschteDaten::LDatensatztyp() { return RecEnumRel(this, rGeloeschteDatenDatensatztyp, fDatensatztyp_ID); }
void TGeloeschteDaten::SDatensatztyp(TDDEnum* value) { fDatensatztyp_ID = value ? value->d.Id : -1; }

QK_DEFINE_CLASS_EX(TGeloeschteDaten, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TGeloeschteDaten, GeloeschteDaten, Datensatztyp),
    });
})

QK_DEFINE_CLASS_EX(TFormularBedingung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_REF(TFormularBedingung, Formular, TBaseFormular, fFormular_ID),
    });
})
