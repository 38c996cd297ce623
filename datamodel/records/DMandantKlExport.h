#pragma once
// Configured exports and imports of the client (their configuration kept as segment rows),
// batch imports chaining import definitions, the rollback records of an import, and the named
// settings and saved filters of each user.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlSegment.h"

#include <QtCore/QString>

class TDDEnum;
class TMBenutzer;
class TSammelimport;

class TExport : public TBaseExport {
    QK_OBJECT(TExport, TBaseExport, TRecordClassInfo)
public:
    TDDEnum* LArt();
    TExportdaten* LExportdaten();
    TExportdaten* LExportdaten_Segment();
    // "Std." for a standard definition, else "Spez.".
    QString LArt_Bezeichnung() const;

    // Derived descriptions of the definition: nothing derives them yet, so they read empty.
    QString LPipelineInfo();
    QString LFieldInfo1();
    QString LFieldInfo2();
    QString LFieldInfo3();
    QString LFieldInfo4();
    QString LFieldInfo5();
    QString LParamInfo1();
    QString LParamInfo2();
    void ClearCache() { infoCached = false; }

    // A removed definition takes its user-independent filters with it.
    void AfterRemove(int16_t status) override;
    void BeforeStateChange() override;
    void CleanUp() override;
    QString IdText() override;

private:
    void CalcInfos();
    bool infoCached = false;
    QString fPipelineInfo, fFieldInfo1, fFieldInfo2, fFieldInfo3, fFieldInfo4, fFieldInfo5, fParamInfo1, fParamInfo2;
};

class TImport : public TBaseImport {
    QK_OBJECT(TImport, TBaseImport, TRecordClassInfo)
public:
    TDDEnum* LArt();
    TImportdaten* LImportdaten();
    TImportdaten* LImportdaten_Segment();
    TSammelimport* LSammelimporte_1();
    TSammelimport* LSammelimporte_2();
    TSammelimport* LSammelimporte_3();
    TSammelimport* LSammelimporte_4();
    TSammelimport* LSammelimporte_5();
    QString LArt_Bezeichnung() const;

    void AfterRemove(int16_t status) override;
    QString IdText() override;
};

class TSammelimport : public TBaseSammelimport {
    QK_OBJECT(TSammelimport, TBaseSammelimport, TRecordClassInfo)
public:
    TImport* LStammimport_1();
    TImport* LStammimport_2();
    TImport* LStammimport_3();
    TImport* LStammimport_4();
    TImport* LStammimport_5();
    // Slots 1 to 4 by their number, slot 5 for any other number.
    TImport* LStammimport(int slot);
};

class TImportaenderung;

class TImportRueck : public TBaseImportRueck {
    QK_OBJECT(TImportRueck, TBaseImportRueck, TRecordClassInfo)
public:
    TMBenutzer* LBenutzer();
    void SBenutzer(TBaseMBenutzer* value) { fBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    TImportaenderung* LImportaenderungen();
    TImportaenderung* LImportaenderungen_ID();
};

class TImportaenderung : public TBaseImportaenderung {
    QK_OBJECT(TImportaenderung, TBaseImportaenderung, TRecordClassInfo)
public:
    TImportRueck* LImportruecknahme();
};

class TBenutzereinst : public TBaseBenutzereinst {
    QK_OBJECT(TBenutzereinst, TBaseBenutzereinst, TRecordClassInfo)
public:
    TMBenutzer* LMBenutzer();
    void SMBenutzer(TBaseMBenutzer* value) { fSBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    TBenutzerdaten* LBenutzerdaten();
    TBenutzerdaten* LBenutzerdaten_Segment();
};

class TBFilter : public TBaseBFilter {
    QK_OBJECT(TBFilter, TBaseBFilter, TRecordClassInfo)
public:
    // The kinds of the filters that belong to an export and to an import definition.
    static constexpr int8_t ArtExport = 2;
    static constexpr int8_t ArtImport = 3;

    TMBenutzer* LMBenutzer();
    void SMBenutzer(TBaseMBenutzer* value) { fSBenutzer_ID = value ? int32_t(value->fSBenutzer_ID) : 0; }
    TBFilterdaten* LBFilterdaten();
    TBFilterdaten* LBFilterdaten_Segment();

    // The origin a definition's filters start with: its ID as eight upper-case hex digits.
    static QString DefinitionsHerkunft(int32_t definitionID);
    // Removes the user-independent filters of kind art whose origin starts with that of the
    // definition definitionID.
    static void DefinitionsFilterEntfernen(int8_t art, int32_t definitionID);
};
