/*
 * Builds the property tables of two test classes. Each entry pairs a type with callbacks that cast
 * the untyped instance pointer back to its class and move one value between a member and the slot
 * of TPropData that suits the type: Ord for integers and flags, Curr for money, Float for doubles
 * and dates. Where the write callback is nullptr, the table offers no way to set the property.
 * Reading Konto runs GetKonto and reading by Lesen bumps ReadCount, so tests can count accesses.
 */
#include "base/values/tests/TestObjects.h"

#include <cstddef>

QK_DEFINE_CLASS_EX(TTestKonto, "TestObjects", [](auto& m) {
    m.AddProp(QStringLiteral("Nummer"), GetTypeInfoPP(tikInteger), QK_GETORD(TTestKonto, GetNummer),
              QK_SETORD(TTestKonto, SetNummer), 0);
    m.AddProp(QStringLiteral("Bezeichnung"), GetTypeInfoPP(tikString), QK_GETSTR(TTestKonto, GetBezeichnung),
              QK_SETSTR(TTestKonto, SetBezeichnung), 4);
    m.AddProp(QStringLiteral("Saldo"), GetTypeInfoPP(tikCurrency),
              [](void* i, const TPropInfo&, TPropData& o) { o.Curr = qk_rtti::cast<TTestKonto>(i)->Saldo; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<TTestKonto>(i)->Saldo = v.Curr; });
    // The pointer is wrapped as it stands, so an account without a parent hands out a null
    // instance. Ownership does not move with the read.
    m.AddProp(QStringLiteral("Sammelkonto"), TTestKonto::StaticClass()->ClassInfo(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Obj = TInstance(qk_rtti::cast<TTestKonto>(i)->Sammelkonto); }, nullptr);
    m.AddMethod(QStringLiteral("Lesen"), [](void* i) { ++qk_rtti::cast<TTestKonto>(i)->ReadCount; });
})

TTestBuchung::~TTestBuchung() { delete KontoRec; }

QK_DEFINE_CLASS_EX(TTestBuchung, "TestObjects", [](auto& m) {
    using B = TTestBuchung;
    m.AddProp(QStringLiteral("Belegnr"), TypeInfoLongint(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<B>(i)->Belegnr; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Belegnr = int32_t(v.Ord); });
    m.AddProp(QStringLiteral("Betrag"), GetTypeInfoPP(tikDouble),
              [](void* i, const TPropInfo&, TPropData& o) { o.Float = qk_rtti::cast<B>(i)->Betrag; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Betrag = double(v.Float); });
    m.AddProp(QStringLiteral("Netto"), GetTypeInfoPP(tikCurrency),
              [](void* i, const TPropInfo&, TPropData& o) { o.Curr = qk_rtti::cast<B>(i)->Netto; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Netto = v.Curr; });
    // Any non-zero ordinal counts as true, so writing 2 stores true and a later read gives 1.
    m.AddProp(QStringLiteral("Storno"), GetTypeInfoPP(tikBoolean),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<B>(i)->Storno; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Storno = v.Ord != 0; });
    m.AddProp(QStringLiteral("Datum"), GetTypeInfoPP(tikTDateTime),
              [](void* i, const TPropInfo&, TPropData& o) { o.Float = qk_rtti::cast<B>(i)->Datum; }, nullptr);
    // The cast keeps the low eight bits: 255 is stored unchanged, 256 becomes 0.
    m.AddProp(QStringLiteral("Art"), GetTypeInfoPP(tikByte),
              [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<B>(i)->Art; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Art = uint8_t(v.Ord); });
    m.AddProp(QStringLiteral("Text"), GetTypeInfoPP(tikString), [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<B>(i)->Text; }, nullptr);
    m.AddProp(QStringLiteral("Daten"), TypeInfoBytes(),
              [](void* i, const TPropInfo&, TPropData& o) { o.Bytes = qk_rtti::cast<B>(i)->Daten; },
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<B>(i)->Daten = v.Bytes; });
    // Going through the getter instead of KontoRec makes each table read raise KontoReads by one.
    m.AddProp(QStringLiteral("Konto"), TTestKonto::StaticClass()->ClassInfo(), QK_GETOBJ(B, GetKonto), nullptr);
})
