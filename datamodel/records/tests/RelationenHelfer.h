#pragma once
// The pseudo properties of the client record classes in the tests: their names in the order a
// class declares them, and the row an object property reads or stores.

#include "base/records/SSMkAccDD.h"
#include "base/records/SSMkAccRecord.h"
#include "base/values/CTypInfo.h"
#include "base/values/PseudoProp.h"

#include <gtest/gtest.h>

#include <QtCore/QStringList>

namespace relationentest {

inline QStringList Namen(const TClassInfo* cls)
{
    QStringList namen;
    const TPseudoPropMeta* meta = PseudoPropMetaOf(cls);
    const TPseudoPropList* liste = meta ? meta->GetPseudoPropList() : nullptr;
    for (int i = 0; liste && i < liste->count; ++i)
        namen << liste->pseudoProps[i].Name;
    return namen;
}

inline const TPropInfo* Eigenschaft(const TObject& obj, const QString& name)
{
    const TPropInfo* p = TypInfoProxy::GetPropInfo(obj.ClassType(), name);
    EXPECT_NE(p, nullptr) << name.toStdString();
    return p;
}

// The object the property reads; none when it reads none or does not exist.
inline TObject* Objekt(TObject& obj, const QString& name)
{
    const TPropInfo* p = Eigenschaft(obj, name);
    return p ? GetObjProp(TInstance(&obj), p).AsObject() : nullptr;
}

// The ID of the row the property reads; 0 when it reads none.
inline int32_t Gelesen(TObject& obj, const QString& name)
{
    TObject* o = Objekt(obj, name);
    if (!o)
        return 0;
    // Customers, vendors and prospects are keyed by their address.
    const TPropInfo* id = TypInfoProxy::GetPropInfo(o->ClassType(), QStringLiteral("ID"));
    if (!id)
        id = Eigenschaft(*o, QStringLiteral("Adresse_ID"));
    return id ? int32_t(GetOrdProp(TInstance(o), id)) : -1;
}

inline void Schreiben(TObject& obj, const QString& name, TObject* wert)
{
    const TPropInfo* p = Eigenschaft(obj, name);
    ASSERT_TRUE(p && p->SetProc) << name.toStdString() << " is not writable";
    SetObjProp(TInstance(&obj), p, TInstance(wert));
}

inline bool Schreibbar(const TObject& obj, const QString& name)
{
    const TPropInfo* p = Eigenschaft(obj, name);
    return p && p->SetProc;
}

} // namespace relationentest
