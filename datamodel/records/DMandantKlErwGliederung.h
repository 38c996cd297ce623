#pragma once
// Extended structures: nodes whose data text and rich text keep their first part in the node and
// the rest in segment rows, and the stored export settings of such structures.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QByteArray>

#include <optional>

class TErwGliederRTFDaten;
class TErwGldExportDaten;
class TErwGliederungDaten;
class TKonto;
class TKostenart;
class TKostenstelle;
class TKostentraeger;

class TErwGliederung : public TBaseErwGliederung {
    QK_OBJECT(TErwGliederung, TBaseErwGliederung, TRecordClassInfo)
public:
    static constexpr int RTFTeil1Bytes = 2048;
    static constexpr int DatenTeil1Zeichen = 254;

    TKostenstelle* LKostenstelle();
    TKostentraeger* LKostentraeger();
    TKostenart* LKostenart();
    TKonto* LKonto();
    TErwGliederung* LVorgaenger();
    TErwGliederung* LErwGliederungen();
    TErwGliederung* LInlcudeGliederung();
    void SInlcudeGliederung(TBaseErwGliederung* value) { fInclude_ID = value ? int32_t(value->fID) : 0; }
    TErwGliederung* LErwGliederungen2();
    TErwGliederungDaten* LErwGliederungDaten();
    TErwGliederungDaten* LErwGliederungDaten_Segment();
    TErwGliederRTFDaten* LErwGliederungRTFDaten();
    TErwGliederRTFDaten* LErwGliederungRTFDaten_Segment();

    // The whole rich text: its first part in the node, the rest in segment rows.
    QByteArray LRTFText();
    void SRTFText(const QByteArray& value);
    QString LRTFText_Unf();
    void SRTFText_Unf(const QString& value);
    // The whole data text: its first 254 characters in the node, the rest in segment rows.
    QString LDaten();
    void SDaten(const QString& value);

    void AfterChange() override;
    void BeforeStateChange() override;

private:
    // The overflow of a node not yet stored: it has no ID its segments could name, so they are
    // written once the insert gave it one.
    std::optional<QByteArray> FRTFOffen, FDatenOffen;
};

class TErwGliederungExport : public TBaseErwGliederungExport {
    QK_OBJECT(TErwGliederungExport, TBaseErwGliederungExport, TRecordClassInfo)
public:
    TErwGldExportDaten* LErwGldExportDaten();
    TErwGldExportDaten* LErwGldExportDaten_Segment();
};
