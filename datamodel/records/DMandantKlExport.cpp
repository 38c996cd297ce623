#include "datamodel/records/DMandantKlExport.h"

#include "datamodel/records/DMandantKlMandantInfo.h"
#include "datamodel/records/DMandantKlRel.h"

#include "base/records/SSMkAccPB.h"

namespace {

QString ExportArtBezeichnung(bool standard) { return standard ? QStringLiteral("Std.") : QStringLiteral("Spez."); }

TMBenutzer* ExportBenutzer(TRecord* owner, const int& slot, int32_t sbenutzerID)
{
    return RecToOne<TMBenutzer>(owner, slot, sbenutzerID, false, &TMBenutzer::SetKeySBenutzerID);
}

} // namespace

// ---------------------------------------------------------------- TBFilter

QString TBFilter::DefinitionsHerkunft(int32_t definitionID)
{
    return QStringLiteral("%1").arg(uint32_t(definitionID), 8, 16, QLatin1Char('0')).toUpper();
}

void TBFilter::DefinitionsFilterEntfernen(int8_t art, int32_t definitionID)
{
    const QString herkunft = DefinitionsHerkunft(definitionID);
    TBaseBFilter f;
    TMkPB* pb = f.GetPB();
    pb->SetStatusFilter({4, 9});
    f.SetKeyName(0, art, herkunft, QString());
    // The filters of users follow those of no user in this index: they are not the definition's.
    for (pb->Get(9); pb->status() == 0 && f.fSBenutzer_ID == 0 && f.fArt == art && f.LHerkunft().startsWith(herkunft);
         pb->Next())
        pb->Remove();
}

TMBenutzer* TBFilter::LMBenutzer() { return ExportBenutzer(this, rBFilterMBenutzer, fSBenutzer_ID); }
QK_REL_RANGE(TBFilter, BFilterdaten, TBFilterdaten, rBFilterBFilterdaten, MakeKeyBFilterIDSegment, 0, 0)
TBFilterdaten* TBFilter::LBFilterdaten_Segment() { return LBFilterdaten(); }

QK_DEFINE_CLASS_EX(TBFilter, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"MBenutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TBFilter, LMBenutzer), QK_SETOBJ(TBFilter, TBaseMBenutzer, SMBenutzer)},
        QK_PP_LIST(TBFilter, BFilterdaten, TBFilterdaten),
        QK_PP_LIST(TBFilter, BFilterdaten_Segment, TBFilterdaten),
    });
})

// ---------------------------------------------------------------- TExport

TDDEnum* TExport::LArt() { return RecEnumRel(this, rExportArt, fArt_ID); }
QK_REL_RANGE(TExport, Exportdaten, TExportdaten, rExportExportdaten, MakeKeyExportIDSegment, 0, 0)
TExportdaten* TExport::LExportdaten_Segment() { return LExportdaten(); }
QString TExport::LArt_Bezeichnung() const { return ExportArtBezeichnung(fStandard); }

void TExport::CalcInfos() { infoCached = true; }

#define EXPORT_INFO(Name)                                                                                              \
    QString TExport::L##Name()                                                                                         \
    {                                                                                                                  \
        CalcInfos();                                                                                                   \
        return f##Name;                                                                                                \
    }
EXPORT_INFO(PipelineInfo)
EXPORT_INFO(FieldInfo1)
EXPORT_INFO(FieldInfo2)
EXPORT_INFO(FieldInfo3)
EXPORT_INFO(FieldInfo4)
EXPORT_INFO(FieldInfo5)
EXPORT_INFO(ParamInfo1)
EXPORT_INFO(ParamInfo2)
#undef EXPORT_INFO

void TExport::AfterRemove(int16_t status)
{
    TBaseExport::AfterRemove(status);
    if (status == 0)
        TBFilter::DefinitionsFilterEntfernen(TBFilter::ArtExport, fID);
}

void TExport::BeforeStateChange()
{
    ClearCache();
    TBaseExport::BeforeStateChange();
}

void TExport::CleanUp()
{
    ClearCache();
    TBaseExport::CleanUp();
}

QString TExport::IdText()
{
    return QStringLiteral("Exportkonfiguration %1 %2 %3").arg(LArt_Bezeichnung()).arg(fCode).arg(LBezeichnung());
}

QK_DEFINE_CLASS_EX(TExport, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TExport, Export, Art),
        QK_PP_LIST(TExport, Exportdaten, TExportdaten),
        QK_PP_LIST(TExport, Exportdaten_Segment, TExportdaten),
        {"Art_Bezeichnung", GetTypeInfoPP(tikString), QK_GETSTR(TExport, LArt_Bezeichnung)},
    });
})

// ---------------------------------------------------------------- TImport

TDDEnum* TImport::LArt() { return RecEnumRel(this, rImportArt, fArt_ID); }
QK_REL_RANGE(TImport, Importdaten, TImportdaten, rImportImportdaten, MakeKeyImportIDSegment, 0, 0)
TImportdaten* TImport::LImportdaten_Segment() { return LImportdaten(); }
QString TImport::LArt_Bezeichnung() const { return ExportArtBezeichnung(fStandard); }

#define IMPORT_SAMMEL(N)                                                                                               \
    TSammelimport* TImport::LSammelimporte_##N()                                                                       \
    {                                                                                                                  \
        return RecToMany<TSammelimport>(this, rImportSammelimporte_##N, fID, &TSammelimport::SetKeyRStammimport_##N);  \
    }                                                                                                                  \
    TImport* TSammelimport::LStammimport_##N() { return RecToOne<TImport>(this, rSammelimportStammimport_##N, fStammimport_##N##_ID); }
IMPORT_SAMMEL(1)
IMPORT_SAMMEL(2)
IMPORT_SAMMEL(3)
IMPORT_SAMMEL(4)
IMPORT_SAMMEL(5)
#undef IMPORT_SAMMEL

void TImport::AfterRemove(int16_t status)
{
    TBaseImport::AfterRemove(status);
    if (status == 0)
        TBFilter::DefinitionsFilterEntfernen(TBFilter::ArtImport, fID);
}

QString TImport::IdText()
{
    return QStringLiteral("Importkonfiguration %1 %2 %3").arg(LArt_Bezeichnung()).arg(fCode).arg(LBezeichnung());
}

QK_DEFINE_CLASS_EX(TImport, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        QK_PP_ENUM(TImport, Import, Art),
        QK_PP_LIST(TImport, Importdaten, TImportdaten),
        QK_PP_LIST(TImport, Importdaten_Segment, TImportdaten),
        QK_PP_LIST(TImport, Sammelimporte_1, TSammelimport),
        QK_PP_LIST(TImport, Sammelimporte_2, TSammelimport),
        QK_PP_LIST(TImport, Sammelimporte_3, TSammelimport),
        QK_PP_LIST(TImport, Sammelimporte_4, TSammelimport),
        QK_PP_LIST(TImport, Sammelimporte_5, TSammelimport),
        {"Art_Bezeichnung", GetTypeInfoPP(tikString), QK_GETSTR(TImport, LArt_Bezeichnung)},
    });
})

// ---------------------------------------------------------------- TSammelimport

TImport* TSammelimport::LStammimport(int slot)
{
    switch (slot) {
    case 1:
        return LStammimport_1();
    case 2:
        return LStammimport_2();
    case 3:
        return LStammimport_3();
    case 4:
        return LStammimport_4();
    default:
        return LStammimport_5();
    }
}

QK_DEFINE_CLASS_EX(TSammelimport, "DMandantKl", [](auto& m) {
    using S = TSammelimport;
    RecSetPseudoProps(m, {
        QK_PP_REF(S, Stammimport_1, TImport, fStammimport_1_ID),
        QK_PP_REF(S, Stammimport_2, TImport, fStammimport_2_ID),
        QK_PP_REF(S, Stammimport_3, TImport, fStammimport_3_ID),
        QK_PP_REF(S, Stammimport_4, TImport, fStammimport_4_ID),
        QK_PP_REF(S, Stammimport_5, TImport, fStammimport_5_ID),
    });
})

// ---------------------------------------------------------------- rollback of an import

TMBenutzer* TImportRueck::LBenutzer() { return ExportBenutzer(this, rImportRueckBenutzer, fBenutzer_ID); }

TImportaenderung* TImportRueck::LImportaenderungen()
{
    return RecToMany<TImportaenderung>(this, rImportRueckImportaenderungen, fID, &TImportaenderung::SetKeyRImportruecknahme);
}

QK_REL_RANGE(TImportRueck, Importaenderungen_ID, TImportaenderung, rImportRueckImportaenderungen, MakeKeyImportRueckIDID, 0, 0)

QK_DEFINE_CLASS_EX(TImportRueck, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"Benutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TImportRueck, LBenutzer), QK_SETOBJ(TImportRueck, TBaseMBenutzer, SBenutzer)},
        QK_PP_LIST(TImportRueck, Importaenderungen, TImportaenderung),
        QK_PP_LIST(TImportRueck, Importaenderungen_ID, TImportaenderung),
    });
})

TImportRueck* TImportaenderung::LImportruecknahme()
{
    return RecToOne<TImportRueck>(this, rImportaenderungImportruecknahme, fImport_Rueck_ID);
}

QK_DEFINE_CLASS_EX(TImportaenderung, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {QK_PP_REF(TImportaenderung, Importruecknahme, TImportRueck, fImport_Rueck_ID)});
})

// ---------------------------------------------------------------- TBenutzereinst

TMBenutzer* TBenutzereinst::LMBenutzer() { return ExportBenutzer(this, rBenutzereinstMBenutzer, fSBenutzer_ID); }
QK_REL_RANGE(TBenutzereinst, Benutzerdaten, TBenutzerdaten, rBenutzereinstBenutzerdaten, MakeKeyBenutzereinstIDSegment, 0, 0)
TBenutzerdaten* TBenutzereinst::LBenutzerdaten_Segment() { return LBenutzerdaten(); }

QK_DEFINE_CLASS_EX(TBenutzereinst, "DMandantKl", [](auto& m) {
    RecSetPseudoProps(m, {
        {"MBenutzer", RecPPType<TMBenutzer>(), QK_GETOBJ(TBenutzereinst, LMBenutzer),
         QK_SETOBJ(TBenutzereinst, TBaseMBenutzer, SMBenutzer)},
        QK_PP_LIST(TBenutzereinst, Benutzerdaten, TBenutzerdaten),
        QK_PP_LIST(TBenutzereinst, Benutzerdaten_Segment, TBenutzerdaten),
    });
})
