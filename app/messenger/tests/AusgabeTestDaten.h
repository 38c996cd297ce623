/*
 * Inserts one output medium into the test database and returns its record id, by which settings
 * refer to it.
 */
#pragma once
// Output media of the mass-sending tests.

#include "tests/MandantTestDb.h"

#include "datamodel/layouts/DMandantBase.h"

inline int32_t messengerTestMedium(int32_t code, const char* name)
{
    return qktest::MandantTestDb::Insert<TBaseAusgabemedium>([&](TBaseAusgabemedium& r) {
               r.fCode = code;
               r.SBezeichnung(QString::fromLatin1(name));
           })->fID;
}
