#pragma once
// Record classes that extend a client table by a field that exists only in memory, for browses
// that sort by a value computed at run time.

#include "datamodel/layouts/DMandantBase.h"

// The key numbers of the in-memory sort indexes; -1 while no client is open.
extern int xAdresseBankCustomSort;
extern int xAdresseKontobewegungCustomSort;
extern TTableInfo TblInfoBankCust;
extern TTableInfo TblInfoKontobewegungCust;

class TBankCust : public TBaseBank {
    QK_OBJECT(TBankCust, TBaseBank, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override { return &TblInfoBankCust; }
    // Clones the bank table under this class's table information with the sort field and index.
    void AddCustomFields();
    int32_t LCustomSort() const { return FCustomSort; }
    void SetCustomSort(int32_t Value) { FCustomSort = Value; }
    void AssignTo(TPersistent* dest) override;

private:
    int32_t FCustomSort = 0;
};

class TKontobewegungCust : public TBaseKontoBewegung {
    QK_OBJECT(TKontobewegungCust, TBaseKontoBewegung, TRecordClassInfo)
public:
    PTableInfo GetTableInfo() override { return &TblInfoKontobewegungCust; }
    void AddCustomFields();
    int32_t LCustomSort() const { return FCustomSort; }
    void SetCustomSort(int32_t Value) { FCustomSort = Value; }
    void AssignTo(TPersistent* dest) override;

private:
    int32_t FCustomSort = 0;
};

namespace DMandantCustomKL {
// Run by the client open once the dictionary is open.
void InitCustomKL();
// Run by the client close: the cloned tables go with the dictionary.
void DoneCustomKL();
} // namespace DMandantCustomKL
