#pragma once
// The second workstation's side of a test on one client: started with the parent's client
// folder in an environment variable, it opens that client and runs its command loop; started
// any other way (the normal test run) it skips.

#include "datamodel/core/DataModelUnits.h"
#include "app/services/Taetigkeit.h"
#include "tests/MandantTestDb.h"

#include <gtest/gtest.h>

class ZweiterPlatzMandant : public ::testing::Test {
protected:
    // The environment variable naming the client folder.
    virtual const char* OrdnerVariable() const = 0;
    void SetUp() override
    {
        ordner = qEnvironmentVariable(OrdnerVariable());
        if (ordner.isEmpty())
            GTEST_SKIP() << "started only by the tests of two workstations";
        InitializeDataModelUnits();
        qktest::MandantTestDb::Oeffne(ordner);
    }
    void TearDown() override
    {
        if (ordner.isEmpty())
            return;
        TaetigkeitsMgrFreigeben();
        AbortAnyTransaction();
        delete dbMandant;
        dbMandant = nullptr;
        FinalizeDataModelUnits();
    }
    QString ordner;
};
