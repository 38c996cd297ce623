#pragma once
// A client-specific print form of the customer list, stored in the open client database.

#include "datamodel/records/DMandantKlFormular.h"
#include "tests/MandantTestDb.h"

#include <QtCore/QString>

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

} // namespace qktest
