#pragma once
// The object validation formulas see as "System": the open client's context and the formula
// function "DatensatzLesen", which reads one record of any table by a key.

#include "base/values/TypInfo.h"

#include <QtCore/QUuid>

#include <cstdint>
#include <functional>
#include <memory>

class TRecord;
class TValue;
class TValueList;

// The database-validation plug-in and its service interface.
extern const QUuid QuorvelPluginGUID;
extern const QUuid IID_IQuorvelService;

// Where the context objects come from: the client context, the user context, the company and
// the client's shared system settings fill these when they exist. An unset source gives none.
struct TValidierungsKontext {
    std::function<TInstance()> MandantInland;
    std::function<TInstance()> MandantInfo;
    std::function<TInstance()> Mandant;
    std::function<TInstance()> Firma;
    std::function<TInstance()> ProgInfo;
    std::function<TInstance()> MandantSystem;
};
void SetValidierungsKontext(TValidierungsKontext kontext);

class TValidierungsSystem : public TPersistent {
    QK_OBJECT(TValidierungsSystem, TPersistent, TClassInfo)
public:
    TValidierungsSystem();
    ~TValidierungsSystem() override;
    TValidierungsSystem(const TValidierungsSystem&) = delete;
    TValidierungsSystem& operator=(const TValidierungsSystem&) = delete;

    bool fBeimEinfuegen = false;
    bool fBeimLoeschen = false;
    bool fBeimAendern = false;

    TInstance MandantInland() const;
    TInstance MandantInfo() const;
    TInstance Mandant() const;
    TInstance Firma() const;
    TInstance ProgInfo() const;
    TInstance MandantSystem() const;

    // "DatensatzLesen"(dictionary.table, index name or number, key values ...): the handle of
    // the record read, 0 when there is none. The record lives until the next call.
    std::unique_ptr<TValue> FuncReadData(TValueList& params);
    TRecord* Data() const { return FData.get(); }

private:
    void FreeData();

    std::unique_ptr<TRecord> FData;
    int32_t FHandle = 0;
};

// The record behind a handle "DatensatzLesen" returned; none once it is gone. A handle is a
// number of its own, never the record's address.
TRecord* ValidierungsRecordByHandle(int32_t handle);
