// Value filters that name the open client's objects through "System".

#include "app/masterdata/FilterSytem.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/records/Filters.h"
#include "datamodel/core/DFibuKl.h"
#include "datamodel/core/DFibuKlInfo.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "datamodel/records/DMandantKlFirma.h"
#include "datamodel/services/SharedMandantKl.h"

#include <gtest/gtest.h>

namespace {

// Fixture for filters that compare a record with global objects reached through "System". The
// tests set those objects first and evaluate expressions afterwards; TearDown lets go of the
// filter side before the year, the company record and the databases.
class FilterSytemTest : public shelltest::ShellDatabases {
protected:
    void TearDown() override
    {
        TFilterSytem::FinalizeFilterSytem();
        AktBuchungsJahr = nullptr;
        FreeFirmenStamm();
        ShellDatabases::TearDown();
    }
};

TEST_F(FilterSytemTest, FiltersSeeTheCurrentYearAndTheSavedCompanyRecord)
{
    // Three years with the middle one current, so a filter that merely took the first or the last
    // record would be noticed.
    std::vector<int32_t> ids;
    for (int y = 2021; y <= 2023; ++y) {
        TBuchungsjahr r;
        r.Init();
        r.SVon_Datum(TDateTime::FromDate(QDate(y, 1, 1)));
        r.SBis_Datum(TDateTime::FromDate(QDate(y, 12, 31)));
        r.SatBJEditor(true);
        r.GetPB()->Insert();
        ids.push_back(r.fID);
    }
    TBuchungsjahr akt;
    akt.SetKeyID(ids[1]);
    akt.GetPB()->Get(5);
    AktBuchungsJahr = &akt;
    TFilterSytem::SetupFilterSytem();
    TValueFilter vf;
    // The left side is the year being filtered, the right side the current year; only 2022 has the
    // same ID.
    vf.SetExpression(QStringLiteral("=Buchungsjahr.ID = System.Buchungsjahr.ID"));
    std::vector<int32_t> durch;
    TBuchungsjahr r;
    r.GetPB()->SetStatusFilter({9});
    // Walks all stored years until the status is no longer 0, which ends the loop after the last
    // record.
    for (r.GetPB()->First(); r.GetPB()->status() == 0; r.GetPB()->Next())
        if (vf.Filter(&r))
            durch.push_back(r.fID);
    EXPECT_EQ(durch, std::vector<int32_t> {ids[1]});

    // The company record as last saved, which the client holds in memory.
    TFirma f;
    f.Init();
    f.fID = 0;
    f.SName_1(QStringLiteral("Muster"));
    f.GetPB()->Insert();
    // Called after the insert, so the copy in memory starts with the name "Muster".
    CreateFirmenStamm();
    TValueFilter name;
    name.SetExpression(QStringLiteral("=System.FirmenStamm.Name_1 = \"Muster\""));
    // The expression names nothing but "System", so the record handed in is only a carrier and its
    // content does not matter.
    EXPECT_TRUE(name.Filter(&r));
    f.SName_1(QStringLiteral("Anders"));
    f.GetPB()->Update();
    EXPECT_TRUE(name.Filter(&r)) << "not saved through the company master: the copy in memory still says Muster";
}

TEST_F(FilterSytemTest, FiltersSeeTheOpenClient)
{
    DFibuKl::TMandant m;
    m.Init();
    m.fCode = 7;
    m.SMatchcode(QStringLiteral("MUSTER"));
    m.GetPB()->Insert();
    ASSERT_NE(FibuInfo, nullptr);
    FibuInfo->SMandant(&m);
    TFilterSytem::SetupFilterSytem();
    struct Fall {
        const char* ausdruck;
        bool durch;
    };
    // The case with code 8 must fail; it shows that the value is really compared and not that
    // every expression passes.
    for (Fall f : {Fall {"=System.Mandant.Code = 7", true}, Fall {"=System.Mandant.Code = 8", false},
                   Fall {"=System.Mandant.Matchcode = \"MUSTER\"", true}}) {
        TValueFilter vf;
        vf.SetExpression(QString::fromLatin1(f.ausdruck));
        EXPECT_EQ(vf.Filter(&m), f.durch) << f.ausdruck;
    }
    // The client information was given the address of a local record, so it is cleared before that
    // record goes out of scope.
    FibuInfo->SMandant(nullptr);
}

} // namespace
