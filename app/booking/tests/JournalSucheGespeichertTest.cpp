// The journal search's saved value filters kept in the client database for the logged-in user.

#include "JournalSucheFixture.h"

#include "app/booking/JournalSucheFilterDB.h"
#include "app/services/ValFilter.h"
#include "base/forms/ProfileMgr.h"
#include "datamodel/services/FilterProfiles.h"

#include <QtCore/QLocale>

namespace {

class JournalSucheGespeichertTest : public JournalSucheFixture {
protected:
    void SetUp() override
    {
        JournalSucheFixture::SetUp();
        // Comes after the fixture's SetUp, so the client database is there before the program
        // parts are installed.
        jsgFilter.emplace();
    }
    void TearDown() override
    {
        // Ends the environment before the base class tears down what it was built on.
        jsgFilter.reset();
        JournalSucheFixture::TearDown();
    }
    std::optional<JournalSucheFilterDBUmgebung> jsgFilter;
};

TEST_F(JournalSucheGespeichertTest, TheUsersSavedHeaderFilterSelectsTheVouchers)
{
    TJournalList jl;
    const QStringList alle = suche(nullptr);
    // Guards the comparison at the end: with an empty list there, an unfiltered search would prove
    // nothing.
    ASSERT_EQ(alle.size(), 4);

    // The range starts on 1 February 2024, so V1 of 10 January and V4 of 31 December 2023 drop
    // out, while V2 and V3 remain.
    auto f = makeValFilterX(JournalSucheFilterKlasse(TJournalList::FilterName(2)),
                            {{QStringLiteral("Belegdatum"), QStringLiteral("01.02.2024"), QStringLiteral("31.12.2024")}});
    SaveValFilterToDB(42, TJournalList::FilterName(2), f.get());
    EXPECT_TRUE(jl.FilterAvailable(2));
    EXPECT_FALSE(jl.FilterAvailable(3));
    jl.SUseFilter(2, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), (QStringList {QStringLiteral("V2"), QStringLiteral("V3")}));

    // Another user has no such filter: the box asks for one that is not there, nothing is left out.
    CurrentUserID = 43;
    EXPECT_FALSE(jl.FilterAvailable(2));
    // The same list searches again, and headers already examined are skipped until it is cleared.
    jl.Clear();
    jl.SUseFilter(2, true);
    jl.ErstelleListe();
    EXPECT_EQ(gefunden(jl), alle);
}

TEST_F(JournalSucheGespeichertTest, StandardFiltersAreStoredAndRemovedAgain)
{
    TJournalList jl;
    jl.CreateStdFilter();
    // Of the possible filters only 2 to 4 have a standard version; the others must stay absent.
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_EQ(jl.FilterAvailable(i), i >= 2 && i <= 4) << i;

    jl.FilterLoeschen();
    for (int i = 1; i <= TJournalList::FilterAnzahl; ++i)
        EXPECT_FALSE(jl.FilterAvailable(i)) << i;
}

} // namespace
