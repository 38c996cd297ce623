#pragma once
// Cost-accounting formulas: an automatic cost booking whose formula text lives in a text record
// of its own, loaded on demand and written, replaced or removed together with the formula.

#include "datamodel/layouts/DMandantBase.h"

#include <QtCore/QByteArray>

class TDDEnum;
class TKoreBewegung;
class TKoreFormelDaten;
class TKoreFormelVariable;
class TKostenart;
class TKostenstelle;
class TKostentraeger;

class TKoreFormel : public TBaseKoreFormel {
    QK_OBJECT(TKoreFormel, TBaseKoreFormel, TRecordClassInfo)
public:
    // The text record's field holds this many bytes.
    static constexpr int MaxFormelBytes = 4096;

    TDDEnum* LKoartTyp();
    void SKoartTyp(TDDEnum* value);
    TKoreBewegung* LKore_Bewegung_Kore_Formel();
    TKoreFormelDaten* LKore_Formel_Daten();
    TKostenstelle* LKostenstelle();
    TKostentraeger* LKostentraeger();
    TKostenart* LZielKostenart();
    TKostenstelle* LUmbuchungVonKostenstelle();
    TKoreFormelVariable* LKore_Formel_Variable_Kore_Formel();
    // The variables in name order.
    TKoreFormelVariable* LKore_Formel_Variable_Kore_Formel_Variablenname();

    // The formula text, read from its text record on first use.
    QString GetFormel();
    // Kept until the formula is written. A text longer than the text record holds raises
    // ERangeError rather than being cut.
    void SetFormel(const QString& value);
    void SaveFormel();
    void DeleteDaten();
    TDateTime GetMonatAsDateTime() const;

    void AssignTo(TPersistent* dest) override;
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    bool Equals(TRecord* compRec) override;

private:
    QByteArray FFormel;
    bool FFormelCached = false;
    int32_t FDeleteFormelID = 0;
};

class TKoreFormelDaten : public TBaseKoreFormelDaten {
    QK_OBJECT(TKoreFormelDaten, TBaseKoreFormelDaten, TRecordClassInfo)
public:
    TKoreFormel* LKore_Formel_Kore_Formel_Daten();
};

class TKoreFormelVariable : public TBaseKoreFormelVariable {
    QK_OBJECT(TKoreFormelVariable, TBaseKoreFormelVariable, TRecordClassInfo)
public:
    TKoreFormel* LKore_Formel();
    TKostenart* LKostenart();
};
