#pragma once
// Purpose-text options of payment and collection runs: the formula of the whole text and the
// formula per open item live in formula records of their own, which the option creates,
// changes and removes with itself; users see them as the texts Formel and OP_Formel.

#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/records/DMandantKlEAFormelDaten.h"

#include <QtCore/QString>

class TVZOptionen : public TBaseVZOptionen {
    QK_OBJECT(TVZOptionen, TBaseVZOptionen, TRecordClassInfo)
public:
    QString LFormel() { return FFormel.Lesen(fID, fFormel_ID); }
    void SFormel(const QString& text) { FFormel.Schreiben(text); }
    QString LOP_Formel() { return FOPFormel.Lesen(fID, fOP_Formel_ID); }
    void SOP_Formel(const QString& text) { FOPFormel.Schreiben(text); }

    void AssignTo(TPersistent* dest) override;
    bool BeforeInsert() override;
    bool BeforeRemove() override;
    void AfterRemove(int16_t status) override;
    void BeforeChange() override;
    void AfterChange() override;
    void BeforeStateChange() override;
    bool Equals(TRecord* compRec) override;

private:
    TVZFormelText FFormel;
    TVZFormelText FOPFormel;
};

class TVZFormelDaten : public TBaseVZFormelDaten {
    QK_OBJECT(TVZFormelDaten, TBaseVZFormelDaten, TRecordClassInfo)
};
