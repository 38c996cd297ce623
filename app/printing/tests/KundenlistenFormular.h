#pragma once
// A client-specific print form of the customer list, stored in the open client database.

#include "datamodel/records/DMandantKlFormular.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QString>

#include <gtest/gtest.h>

#include <memory>

namespace qktest {

inline int32_t KundenlistenFormular(int32_t code, const QString& variante)
{
    return MandantTestDb::Insert<TBaseFormular>([&](TBaseFormular& f) {
        f.fListen_ID = 9;
        f.SKategorie_Nr(fkUEL);
        f.fCode = code;
        f.SHerkunft_Nr(fhSpezifisch);
        f.SVariante(variante);
    })->fID;
}

// The stored form of that id, read anew.
inline std::unique_ptr<TFormular> FormularLesen(int32_t id)
{
    auto f = std::make_unique<TFormular>();
    f->SetKeyID(id);
    f->GetPB()->Get(5);
    EXPECT_EQ(f->GetPB()->status(), 0);
    return f;
}

} // namespace qktest
