#pragma once
// The enumeration accessors of the client record classes in the tests: a stored id read as its
// enumeration entry, the entry written back, none stored as -1, and the pseudo property of the
// same name going the same way.

#include "RelationenHelfer.h"

#include "base/records/SSMkAccDD.h"

#include <gtest/gtest.h>

#include <QtCore/QString>

#include <cstdint>
#include <initializer_list>

namespace enumtest {

template <class R>
struct Fall {
    const char* name;
    int32_t (*gespeichert)(R&);
    void (*speichern)(R&, int32_t);
    TDDEnum* (R::*lesen)();
    void (R::*schreiben)(TDDEnum*);
    int32_t basis;
    int32_t ordinal;
    const char* text;
    const char* kurz;
};

// One row of a table of cases: the accessors L<Name>/S<Name> over the field f<Name>_ID of R.
#define QK_ENUM_FALL(R, Name, Basis, Ordinal, Text, Kurz)                                              \
    enumtest::Fall<R>                                                                                  \
    {                                                                                                  \
        #Name, [](R& r) -> int32_t { return r.f##Name##_ID; }, [](R& r, int32_t v) { r.f##Name##_ID = v; }, \
            &R::L##Name, &R::S##Name, Basis, Ordinal, Text, Kurz                                       \
    }

template <class R>
void Pruefe(const Fall<R>& f)
{
    SCOPED_TRACE(f.name);
    const int32_t id = f.basis + f.ordinal;
    R quelle;
    quelle.Init();
    f.speichern(quelle, id);
    TDDEnum* e = (quelle.*f.lesen)();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(int32_t(e->d.Id), id);
    EXPECT_EQ(e->GetOrdinal(), f.ordinal);
    EXPECT_EQ(e->GetText(), QString::fromUtf8(f.text));
    EXPECT_EQ(e->GetShort(), QString::fromUtf8(f.kurz));

    auto* pp = static_cast<TDDEnum*>(relationentest::Objekt(quelle, QString::fromLatin1(f.name)));
    ASSERT_NE(pp, nullptr);
    EXPECT_EQ(int32_t(pp->d.Id), id) << "the pseudo property reads the same entry";

    R ziel;
    ziel.Init();
    f.speichern(ziel, id + 1);
    (ziel.*f.schreiben)(e);
    EXPECT_EQ(f.gespeichert(ziel), id);
    (ziel.*f.schreiben)(nullptr);
    EXPECT_EQ(f.gespeichert(ziel), -1);
    EXPECT_EQ((ziel.*f.lesen)(), nullptr) << "a stored -1 is no entry";
    relationentest::Schreiben(ziel, QString::fromLatin1(f.name), e);
    EXPECT_EQ(f.gespeichert(ziel), id) << "the pseudo property writes through the setter";
}

template <class R>
void PruefeAlle(std::initializer_list<Fall<R>> faelle)
{
    for (const auto& f : faelle)
        Pruefe(f);
}

} // namespace enumtest
