/*
 * Adds an in-memory sort number to the bank and account movement tables by registering a clone of
 * each under its own table information. InitCustomKL builds the clones and stores their index
 * numbers, which browses use as sort keys; DoneCustomKL resets both. The clone needs dbMandant to
 * be open, because the base table is looked up there by name.
 */
#include "datamodel/core/DMandantCustomKL.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccSchema.h"

int xAdresseBankCustomSort = -1;
int xAdresseKontobewegungCustomSort = -1;
TTableInfo TblInfoBankCust {QStringLiteral("BankCust"), {}, &dbMandant};
TTableInfo TblInfoKontobewegungCust {QStringLiteral("KontobewegungCust"), {}, &dbMandant};

namespace {

// Clones the base table of rec under info, with the 4-byte field at the address of value behind
// the record data and the index "Spezial" on it; the key number of that index.
int DMandantCustomKLClone(TRecord* rec, TTableInfo& info, const TTableInfo& baseInfo, const int32_t* value)
{
    std::memcpy(info.ownerName, baseInfo.ownerName, sizeof info.ownerName);
    info.propDecoration = baseInfo.propDecoration;
    info.dynPseudoProps = baseInfo.dynPseudoProps;
    TTable* base = dbMandant->GetTable(baseInfo.name);
    Assert(base != nullptr, QStringLiteral("DMandantCustomKL: ") + baseInfo.name);
    auto* clone = new TClonedTable(base, &info); // the dictionary owns it
    // The distance from the record data to FCustomSort is the same in every object of the class,
    // so one object is enough to measure it. It has to fit 16 bits.
    const auto offset = int16_t(reinterpret_cast<const uint8_t*>(value) - rec->GetDataPtr());
    clone->AddAdditionalField(QStringLiteral("CustomSort"), 1, 4, offset);
    info.info = clone;
    return clone->AddAdditionalIndexSegment(QStringLiteral("Spezial"), QStringLiteral("CustomSort"), false, false);
}

template <class T>
void DMandantCustomKLAssign(T* self, TPersistent* dest, int32_t value)
{
    // A destination of another class simply receives no sort value.
    if (auto* d = dynamic_cast<T*>(dest))
        d->SetCustomSort(value);
}

} // namespace

void TBankCust::AddCustomFields()
{
    xAdresseBankCustomSort = DMandantCustomKLClone(this, TblInfoBankCust, *TBaseBank::Layout().info, &FCustomSort);
}

void TBankCust::AssignTo(TPersistent* dest)
{
    TBaseBank::AssignTo(dest);
    DMandantCustomKLAssign(this, dest, FCustomSort);
}

void TKontobewegungCust::AddCustomFields()
{
    xAdresseKontobewegungCustomSort =
        DMandantCustomKLClone(this, TblInfoKontobewegungCust, *TBaseKontoBewegung::Layout().info, &FCustomSort);
}

void TKontobewegungCust::AssignTo(TPersistent* dest)
{
    TBaseKontoBewegung::AssignTo(dest);
    DMandantCustomKLAssign(this, dest, FCustomSort);
}

namespace DMandantCustomKL {

void InitCustomKL()
{
    // The temporary object serves only to measure the field offset; the clone outlives it.
    TBankCust().AddCustomFields();
    TKontobewegungCust().AddCustomFields();
}

void DoneCustomKL()
{
    // Only the pointers are cleared, since the dictionary owns the clones.
    TblInfoBankCust.info = nullptr;
    TblInfoKontobewegungCust.info = nullptr;
    xAdresseBankCustomSort = -1;
    xAdresseKontobewegungCustomSort = -1;
}

} // namespace DMandantCustomKL

QK_DEFINE_CLASS_EX(TBankCust, "DMandantCustomKL", [](auto& m) {
    m.SetTableInfo(&TblInfoBankCust);
    // The row size stays that of the base layout, so the sort field is not counted as part of the
    // row.
    m.SetRowSize(int32_t(sizeof(TBaseBankRow)));
})
QK_DEFINE_CLASS_EX(TKontobewegungCust, "DMandantCustomKL", [](auto& m) {
    m.SetTableInfo(&TblInfoKontobewegungCust);
    m.SetRowSize(int32_t(sizeof(TBaseKontoBewegungRow)));
})
