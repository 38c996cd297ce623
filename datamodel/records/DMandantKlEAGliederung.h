#pragma once
// Nodes of the report structures (basis assignment, P&L, balance sheet, key figures, formulas,
// print layouts, cost-accounting structures): one node per row with its links to parent, root
// and the other nodes it names, its long texts kept in text records of their own, and the flags
// of what differs from its template.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEAFormelDaten.h"

#include <QtCore/QString>

class TDDEnum;
class TEAFormatierung;
class TKonto;
class TKostenart;
class TKostenstelle;
class TKostentraeger;
class TProfitcenter;

// Where a node differs from its template: one flag per property, in this order.
enum TEABaseChange : int {
    eabcMatchcode, eabcBezeichnung, eabcGeloescht, eabcVorgaenger, eabcPosIndex, eabcExtEAGliederung, eabcE1Code,
    eabcBMDCode, eabcAlternativGld, eabcFuerDiagramm, eabcBeschrDaten, eabcFormelDaten, eabcEAFormatierung,
    eabcKtonr_Von, eabcKtonr_Bis, eabcExtSubEAGld, eabcExtDatenLevel, eabcExtUsePrevFilter, eabcFixeNummer,
    eabcFormatLevel, eabcDavonVonGld, eabcKontoklasse, eabcIstZwischensumme, eabcFormel2Daten,
    eabcIstVorzeichenverkehrt, eabcNegativBezeichnung, eabcNegativMatchcode, eabcFristigkeit, eabcProzentsatz,
    eabcIgnoreDavon, eabcAlternativGldUseSumme, eabcInaktiv, eabcBezeichnungFormel
};

class TEAGliederung : public TBaseEAGliederung {
    QK_OBJECT(TEAGliederung, TBaseEAGliederung, TRecordClassInfo)
public:
    TDDEnum* LArt();
    TDDEnum* LSubAllowed();
    TDDEnum* LExtDatenArt();
    TDDEnum* LExtDatenLevelArt();
    TDDEnum* LExtDatenLevel2Art();
    TDDEnum* LFristigkeit();
    TDDEnum* LDatenEinschraenkung();

    TKonto* LKonto();
    TKostenart* LKostenart();
    TKostenstelle* LKostenstelle();
    TProfitcenter* LProfitcenter();
    TKostentraeger* LKostentraeger();
    TEAGliederung* LVorgaenger();
    TEAGliederung* LNachfolger();
    // The children in position order.
    TEAGliederung* LNachfolger_PosIndex_ID();
    TEAGliederung* LRoot();
    TEAGliederung* LEAGliederung_Root();
    TEAGliederung* LEAGliederung_Root_Konto_ID();
    TEAGliederung* LEAGliederung_Root_Kostenart_ID();
    TEAGliederung* LExtEAGliederung();
    TEAGliederung* LEAGliederungenRevExt();
    TEAGliederung* LExtSubEAGliederung();
    TEAGliederung* LEAGliederung_ExtSubEAGliederung();
    TEAGliederung* LDavonVonGliederung();
    TEAGliederung* LEAGliederung_DavonVonGliederung();
    TEAGliederung* LAlternativEAGliederung();
    TEAGliederung* LEAGliederung_AlternativEAGliederung();
    TEAFormatierung* LEAFormatierung();
    TEAFormatierung* LEACustomFormatierung();

    // The long texts, read on first use and written with the node.
    QString LFormel() { return FFormel.Lesen(fID, fFormelDaten_ID); }
    void SFormel(const QString& value) { FFormel.Schreiben(value); }
    QString LFormel2() { return FFormel2.Lesen(fID, fFormel2Daten_ID); }
    void SFormel2(const QString& value) { FFormel2.Schreiben(value); }
    QString LBezeichnung_Formel() { return FBezFormel.Lesen(fID, fBezeichnungDaten_ID); }
    void SBezeichnung_Formel(const QString& value) { FBezFormel.Schreiben(value); }
    // The description as rich text, and as plain text.
    QString LBeschreibung() { return FBeschreibung.Lesen(fID, fBeschrDaten_ID); }
    void SBeschreibung(const QString& value) { FBeschreibung.Schreiben(value); }
    QString LBeschreibung_Unf();
    void SBeschreibung_Unf(const QString& value);

    bool GetBaseChange(TEABaseChange What) const;
    void SetBaseChange(TEABaseChange What, bool Value);

    void AssignTo(TPersistent* dest) override;
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    QString IdText() override;
    bool Equals(TRecord* compRec) override;

private:
    TEAFormelText FFormel, FFormel2, FBezFormel, FBeschreibung;
};
