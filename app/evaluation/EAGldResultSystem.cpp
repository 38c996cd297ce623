/*
 * Publishes the state of a running evaluation as named run-time properties, through which formulas
 * reach it. The macros build a getter and a setter for a text, integer or date field, and the
 * class definitions use them to register the column, row and evaluation info. TEAGldResultSystem
 * ties these together as the root object that hands out the three infos.
 */
#include "app/evaluation/EAGldResultSystem.h"

#include "app/evaluation/EAGldAuswResult.h"

// Every field is published read and write under its own name.
#define QK_EA_STR(C, F)                                                                                              \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(tikString), [](void* i, const TPropInfo&, TPropData& o) { o.Str = qk_rtti::cast<C>(i)->F; }, \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->F = v.Str; })
// The value travels in the ordinal slot and is narrowed to 32 bits when written back.
#define QK_EA_INT(C, F)                                                                                                     \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(tikInteger), [](void* i, const TPropInfo&, TPropData& o) { o.Ord = qk_rtti::cast<C>(i)->F; }, \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->F = int32_t(v.Ord); })
// A date travels as its floating-point value, so both directions convert explicitly between
// TDateTime and Extended.
#define QK_EA_DATE(C, F)                                                                                              \
    m.AddProp(QStringLiteral(#F), GetTypeInfoPP(tikTDateTime),                                                        \
              [](void* i, const TPropInfo&, TPropData& o) { o.Float = Extended(qk_rtti::cast<C>(i)->F.Value()); },  \
              [](void* i, const TPropInfo&, const TPropData& v) { qk_rtti::cast<C>(i)->F = TDateTime(double(v.Float)); })

// The macros take the property name from the member name, so renaming a member also renames what
// formulas have to write.
QK_DEFINE_CLASS_EX(TEAGldResultSpalteInfo, "EAGldAuswResult", [](auto& m) {
    QK_EA_INT(TEAGldResultSpalteInfo, Nr);
    QK_EA_DATE(TEAGldResultSpalteInfo, Von_Datum);
    QK_EA_DATE(TEAGldResultSpalteInfo, Bis_Datum);
    QK_EA_STR(TEAGldResultSpalteInfo, Bezeichnung);
    QK_EA_STR(TEAGldResultSpalteInfo, ZusatzBezeichnung);
    QK_EA_STR(TEAGldResultSpalteInfo, KoreBezeichnung);
    QK_EA_STR(TEAGldResultSpalteInfo, KoreCode);
    QK_EA_STR(TEAGldResultSpalteInfo, DatumAlsBezeichnung);
});

// These getters read the fields directly and start no fill; the row values are current only when
// the object was fetched through ZeileInfo() of the system.
QK_DEFINE_CLASS_EX(TEAGldResultZeileInfo, "EAGldAuswResult", [](auto& m) {
    QK_EA_STR(TEAGldResultZeileInfo, Konto_IDs);
    QK_EA_INT(TEAGldResultZeileInfo, Level);
    QK_EA_INT(TEAGldResultZeileInfo, FormatLevel);
    QK_EA_STR(TEAGldResultZeileInfo, Nummerierung);
    QK_EA_STR(TEAGldResultZeileInfo, ErsteUnterNummerierung);
    QK_EA_STR(TEAGldResultZeileInfo, LetzteUnterNummerierung);
    QK_EA_INT(TEAGldResultZeileInfo, Position);
    QK_EA_STR(TEAGldResultZeileInfo, KontoCode);
    QK_EA_STR(TEAGldResultZeileInfo, KontoBezeichnung);
    QK_EA_STR(TEAGldResultZeileInfo, KoreCode);
    QK_EA_STR(TEAGldResultZeileInfo, KoreBezeichnung);
    QK_EA_STR(TEAGldResultZeileInfo, ProfitcenterSummeCode);
    QK_EA_STR(TEAGldResultZeileInfo, ProfitcenterSummeBezeichnung);
});

// Bezeichnung, KoreBezeichnung and the two dates also exist in the column info; here they are
// separate fields, told apart by the object they are read from.
QK_DEFINE_CLASS_EX(TEAGldResultAuswertungInfo, "EAGldAuswResult", [](auto& m) {
    QK_EA_STR(TEAGldResultAuswertungInfo, Bezeichnung);
    QK_EA_STR(TEAGldResultAuswertungInfo, Bezeichnung_Spaltendefinition);
    QK_EA_DATE(TEAGldResultAuswertungInfo, Von_Datum);
    QK_EA_DATE(TEAGldResultAuswertungInfo, Bis_Datum);
    QK_EA_STR(TEAGldResultAuswertungInfo, KoreBezeichnung);
    QK_EA_STR(TEAGldResultAuswertungInfo, ProfitcenterBezeichnung);
});

// The infos have no setter: a formula cannot exchange the objects, though the fields inside them
// are writable.
QK_DEFINE_CLASS_EX(TEAGldResultSystem, "EAGldAuswResult", [](auto& m) {
    m.AddProp(QStringLiteral("SpalteInfo"), TEAGldResultSpalteInfo::StaticClass()->ClassInfo(), QK_GETOBJ(TEAGldResultSystem, SpalteInfo), nullptr);
    // Reading this property calls ZeileInfo(), which runs a pending fill first. The fill is taken
    // out before it runs, so a fill that reads the row info itself does not start again.
    m.AddProp(QStringLiteral("ZeileInfo"), TEAGldResultZeileInfo::StaticClass()->ClassInfo(), QK_GETOBJ(TEAGldResultSystem, ZeileInfo), nullptr);
    m.AddProp(QStringLiteral("AuswertungInfo"), TEAGldResultAuswertungInfo::StaticClass()->ClassInfo(),
              QK_GETOBJ(TEAGldResultSystem, AuswertungInfo), nullptr);
    // The marker is static, so the getter ignores the instance.
    m.AddProp(QStringLiteral("LeerStr"), GetTypeInfoPP(tikString), [](void*, const TPropInfo&, TPropData& o) { o.Str = TEAGldResultSystem::LeerStr(); },
              nullptr);
});

#undef QK_EA_STR
#undef QK_EA_INT
#undef QK_EA_DATE

QString TEAGldResultSystem::LeerStr() { return kEAGldLeerStr; }
