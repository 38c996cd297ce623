#pragma once
// The client database of the conversion tests: the data model's units, the conversion service,
// a logged-in user and client, and every record of the open client as bytes.

#include "app/clientconversion/MandantKonvertierung.h"

#include "datamodel/core/DMandant.h"
#include "datamodel/core/DataModelUnits.h"
#include "datamodel/forms/DMandantDienste.h"
#include "datamodel/layouts/DFibuBase.h"
#include "datamodel/layouts/DMandantBase.h"
#include "datamodel/layouts/DSystemBase.h"

#include "base/records/SSMkAccDict.h"
#include "base/records/SSMkAccEngine.h"
#include "base/records/SSMkAccNamed.h"
#include "base/records/SSMkAccPB.h"
#include "platform/SettingsStore.h"
#include "tests/TestSupport.h"

#include <gtest/gtest.h>

#include <QtCore/QBuffer>
#include <QtCore/QStringList>

#include <memory>

namespace mandanttest {

class MandantTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("MKENGINE_SYNC", "0");
        TSettingsStore::SetFolder(tmp.file(QStringLiteral("settings")));
        InitializeDataModelUnits();
        DMandant::ConvertService = MandantKonvertierung::CreateConvertService();
        user = std::make_unique<DSystemBase::TBaseSBenutzer>();
        user->SAnmeldename(QStringLiteral("MAIER"));
        user->fFibu = true;
        mandant = std::make_unique<DFibuBase::TBaseMandant>();
        mandant->fCode = 1;
        mandant->SArt(QString());
        DMandant::AnmeldeKontext.sBenutzer = [this] { return user.get(); };
        DMandant::AnmeldeKontext.mandant = [this] { return mandant.get(); };
    }
    void TearDown() override
    {
        AbortAnyTransaction();
        DMandant::CloseDB();
        nachSchliessen();
        mandant.reset();
        user.reset();
        FinalizeDataModelUnits();
        DMandant::AnmeldeKontext = {};
        DMandant::Dienste = {};
        DMandant::ConvertService.reset();
    }
    // The data model's services installed, logged in as client `code` with this fixture's user
    // (the services bring a log-in of their own).
    void MitDiensten(int32_t code)
    {
        InstallMandantDienste();
        mandant->fCode = code;
        DMandant::AnmeldeKontext.sBenutzer = [this] { return user.get(); };
        DMandant::AnmeldeKontext.mandant = [this] { return mandant.get(); };
    }
    // What a fixture installed beyond these, taken back once the client is closed.
    virtual void nachSchliessen() { }

    // Every record of every table of the open client, as bytes, table by table.
    static QStringList AlleZeilen()
    {
        QStringList out;
        for (int i = 0; i < dbMandant->GetTableCount(); ++i) {
            TTable* t = dbMandant->GetTableI(i);
            if (t->GetDictionary())
                continue;
            TNamedAccess na;
            na.SetDictionary(dbMandant);
            na.SetTable(t);
            TRecord* rec = na.GetDataRec();
            rec->GetPB()->InclStatusFilter({9});
            for (rec->GetPB()->First(); rec->GetPB()->status() == 0; rec->GetPB()->Next()) {
                QBuffer b;
                b.open(QIODevice::WriteOnly);
                rec->Write(b);
                out << t->fName + u':' + QString::fromLatin1(b.data().toHex());
            }
        }
        return out;
    }

    qktest::TempFolder tmp;
    std::unique_ptr<DSystemBase::TBaseSBenutzer> user;
    std::unique_ptr<DFibuBase::TBaseMandant> mandant;
};

} // namespace mandanttest
