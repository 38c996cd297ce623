#pragma once
// A client fixture with the program-global database beside the client, where the program keeps
// its users, their rights and their profiles, for the whole test suite.

#include "tests/DataModelDatabases.h"
#include "tests/MandantTestDb.h"

#include <memory>

namespace qktest {

template <class Basis>
class MitGlobalerDatenbank : public Basis {
protected:
    static void SetUpTestSuite()
    {
        // The client template is compiled first: compiling clears every open dictionary.
        MandantTestDb::Vorlage();
        global = std::make_unique<GlobalDatabases>(true);
    }
    static void TearDownTestSuite() { global.reset(); }
    static inline std::unique_ptr<GlobalDatabases> global;
};

} // namespace qktest
