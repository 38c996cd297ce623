#pragma once
// Key-figure evaluations of the report structures: an evaluation with its rows (structures) and
// columns (what data each column shows), column definitions whose columns other evaluations
// reuse, and reports that print several evaluations together. Headings and formulas live in text
// records; rows and columns may own a custom format record.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEAFormelDaten.h"

#include <QtCore/QString>

class TDDEnum;
class TEAFormatierung;
class TEAGliederung;
class TEAGldAuswSpalte;
class TEAGldAuswZeile;
class TEAGldBerichtZeile;

// The own format record of a row or a column, created and removed as its flag says.
class TEAGldCustomFormat {
public:
    bool Hat() const { return FHat; }
    void Setzen(bool value) { FHat = value; }
    // After a read: the flag follows the stored reference.
    void NachLesen(int32_t ref) { FHat = ref != 0; }
    // Before a write: creates the format (returning its id) or marks it for removal (returning 0).
    int32_t Speichern(int32_t ref, const QString& matchcode);
    void ZumLoeschen(int32_t ref) { FLoeschen = ref; }
    void LoeschenVergessen() { FLoeschen = 0; }
    // After a successful write or remove: the marked format goes (its options with it).
    void Loeschen();

private:
    bool FHat = false;
    int32_t FLoeschen = 0;
};

class TEAGldAuswertung : public TBaseEAGldAuswertung {
    QK_OBJECT(TEAGldAuswertung, TBaseEAGldAuswertung, TRecordClassInfo)
public:
    TEAGliederung* LEAGliederung();
    TEAGldAuswertung* LSpaltenAusGldAuswertung();
    TEAGldAuswZeile* LEAGldAuswZeilen_PosIndex_ID();
    TEAGldAuswSpalte* LEAGldAuswSpalten_PosIndex_ID();
    QString LCombCode();
    QString LCombBezeichnung();

#define EAGLDAUSWERTUNG_TEXT(Name, Ref)                                                                                \
    QString L##Name() { return F##Name.Lesen(fID, Ref); }                                                              \
    void S##Name(const QString& value) { F##Name.Schreiben(value); }
    EAGLDAUSWERTUNG_TEXT(Ueberschrift1, fUeberschr1Daten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift2, fUeberschr2Daten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift3, fUeberschr3Daten_ID)
    EAGLDAUSWERTUNG_TEXT(GesamtsummeText, fGesamtsummeDaten_ID)
    EAGLDAUSWERTUNG_TEXT(KoreInfoText, fKoreInfoDaten_ID)
    EAGLDAUSWERTUNG_TEXT(ProfitSummeText, fProfitSummeDaten_ID)

    void AssignTo(TPersistent* dest) override;
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    void AutoInit() override;
    QString IdText() override;
    bool Equals(TRecord* compRec) override;

private:
    TEAFormelText FUeberschrift1, FUeberschrift2, FUeberschrift3, FGesamtsummeText, FKoreInfoText, FProfitSummeText;
};

class TEAGldAuswSpalte : public TBaseEAGldAuswSpalte {
    QK_OBJECT(TEAGldAuswSpalte, TBaseEAGldAuswSpalte, TRecordClassInfo)
public:
    TEAGldAuswertung* LEAGldAuswertung();
    TEAFormatierung* LEAFormatierung();
    TEAFormatierung* LEACustomFormatierung();
    TEAGliederung* LExtKstEAGliederung();
    TEAGliederung* LExtKtrEAGliederung();
    TEAGliederung* LExtPrfEAGliederung();

    EAGLDAUSWERTUNG_TEXT(Formel, fFormelDaten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift1, fUeberschr1Daten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift2, fUeberschr2Daten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift3, fUeberschr3Daten_ID)
    EAGLDAUSWERTUNG_TEXT(Ueberschrift4, fUeberschr4Daten_ID)

    // The kind of data without the mark of primary-currency values, and that mark.
    QString LDatenArt() const;
    void SDatenArt(const QString& value);
    bool LWaehrung_Primaer() const;
    void SWaehrung_Primaer(bool value);
    bool LHasCustomEAFormatierung() const { return FCustom.Hat(); }
    void SHasCustomEAFormatierung(bool value) { FCustom.Setzen(value); }

    void AssignTo(TPersistent* dest) override;
    void AfterGet(int16_t status) override;
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    QString IdText() override;
    bool Equals(TRecord* compRec) override;

private:
    TEAFormelText FFormel, FUeberschrift1, FUeberschrift2, FUeberschrift3, FUeberschrift4;
    TEAGldCustomFormat FCustom;
};
#undef EAGLDAUSWERTUNG_TEXT

class TEAGldAuswZeile : public TBaseEAGldAuswZeile {
    QK_OBJECT(TEAGldAuswZeile, TBaseEAGldAuswZeile, TRecordClassInfo)
public:
    TEAGldAuswertung* LEAGldAuswertung();
    TEAGliederung* LEAGliederung();
    TEAFormatierung* LEACustomAuswFormatierung();
    // The column that is this row's data selection; none without one.
    TEAGldAuswSpalte* LEAGldAuswSpalte();
    bool LHasCustomEAFormatierungAusw() const { return FCustom.Hat(); }
    void SHasCustomEAFormatierungAusw(bool value) { FCustom.Setzen(value); }

    void AssignTo(TPersistent* dest) override;
    void AfterGet(int16_t status) override;
    // A copied row gets a custom format of its own, never its source's.
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    bool Equals(TRecord* compRec) override;

private:
    TEAGldCustomFormat FCustom;
};

class TEAGldBericht : public TBaseEAGldBericht {
    QK_OBJECT(TEAGldBericht, TBaseEAGldBericht, TRecordClassInfo)
public:
    TEAGldBerichtZeile* LEAGldBerichtZeilen();
    TEAGldBerichtZeile* LEAGldBerichtZeilen_Sortierung();
    QString IdText() override;
};

class TEAGldBerichtZeile : public TBaseEAGldBerichtZeile {
    QK_OBJECT(TEAGldBerichtZeile, TBaseEAGldBerichtZeile, TRecordClassInfo)
public:
    TEAGldBericht* LEAGldBericht();
    TEAGldAuswertung* LEAGldAuswertung();
    TEAGliederung* LEAGliederung();
    TEAGldAuswSpalte* LEAGldAuswSpalte();
    QString IdText() override;
};
