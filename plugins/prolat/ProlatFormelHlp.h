#pragma once
// The info formula of a monitored table: evaluated on the logged record ("MKRecord") with the
// open client's objects ("System"), and edited in the formula editor.

#include "base/records/SSMkAccRecord.h"
#include "base/values/CTypInfo.h"
#include "base/values/TypInfo.h"

#include <memory>

namespace DFibuKl {
class TMandant;
}
class TFirma;
class TFormula;
class TMandantDivEinstRec;
class TMandantDivEinst2Rec;

// "System": the open client's records as the program holds them; read-only.
class TFFSystem : public TPersistent {
    QK_OBJECT(TFFSystem, TPersistent, TClassInfo)
public:
    DFibuKl::TMandant* LMandant() const;
    TFirma* LFirmenStamm() const;
    TMandantDivEinstRec* LDiverseEinstellungen() const;
    TMandantDivEinst2Rec* LDiverseEinstellungen2() const;
};

class TProlatFormelHlp {
public:
    TProlatFormelHlp();
    ~TProlatFormelHlp();
    TProlatFormelHlp(const TProlatFormelHlp&) = delete;
    TProlatFormelHlp& operator=(const TProlatFormelHlp&) = delete;

    TFormula* GetFormula();
    TFFSystem* GetFFSystem();
    TRecord* GetMKRecord() const { return FMKRecord; }
    // The record the formula reads; the class the formula knows it under stays as it was.
    void SetMKRecord(TRecord* rec);
    // Registers "MKRecord" again under another class.
    void SetMKRecordClass(TRecordClass cls);
    TRecordClass MKRecordClass() const { return FMKRecordClass; }
    // The formula's value as text (a leading "=" dropped; a real number without decimals).
    // Errors of parsing or evaluation propagate.
    QString CalcFF(const QString& text);
    // The formula editor on the text; the edited text on OK, the given one otherwise.
    QString EditFormula(const QString& text);

private:
    void OnGetMKRecord(const QString& name, TInstance& instance, TPropCache*& cache);

    std::unique_ptr<TFormula> FFormula;
    std::unique_ptr<TFFSystem> FFFSystem;
    TRecord* FMKRecord = nullptr;
    std::unique_ptr<TPropCache> propCache;
    TRecordClass FMKRecordClass = nullptr;
};
