#pragma once
// The logged-in user of a benchmark's run, as the program's log-in sets it: the accountant of the
// test system databases, whom the records written name. Given up before the databases it was
// read from.

#include "tests/DataModelDatabases.h"

#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/core/DSystemKl.h"

#include <memory>

class TBenchAnmeldung {
public:
    TBenchAnmeldung() : fGlobal(std::make_unique<qktest::GlobalDatabases>(true)), fBenutzer(std::make_unique<TSBenutzer>())
    {
        fBenutzer->GetPB()->SetStatusFilter({4});
        fBenutzer->SetKeyID(qktest::GlobalDatabases::Buchhalter());
        fBenutzer->GetPB()->Curr();
        FibuInfo->SSBenutzer(fBenutzer.get());
    }
    ~TBenchAnmeldung()
    {
        FibuInfo->SSBenutzer(nullptr);
        fBenutzer.reset();
        fGlobal.reset();
    }
    TBenchAnmeldung(const TBenchAnmeldung&) = delete;
    TBenchAnmeldung& operator=(const TBenchAnmeldung&) = delete;

private:
    std::unique_ptr<qktest::GlobalDatabases> fGlobal;
    std::unique_ptr<TSBenutzer> fBenutzer;
};
