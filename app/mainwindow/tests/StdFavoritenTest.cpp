// The standard favourites a client gets once.

#include "app/mainwindow/FMainFibuStdFavoriten.h"
#include "app/shell/ProgProfiles.h"
#include "app/shell/ProgUtilsUI.h"
#include "app/shell/tests/ShellDatabases.h"

#include "base/forms/ProfileMgr.h"

#include <gtest/gtest.h>

namespace {

// Sets up a user with loaded favourites. The hooks are global and one of them captures this
// fixture, so TearDown clears them before the databases go; a hook left behind would write into a
// destroyed flag.
class StdFavoriten : public shelltest::ShellDatabases {
protected:
    void SetUp() override
    {
        ShellDatabases::SetUp();
        CurrentUserID = AddUser("ANNA");
        ProgProfiles::FavoritenLaden();
        ProgUtilsUI::SetFavoritUmschalten([](const QString& text, TFavoritenart art, int32_t id, bool global) {
            int index = -1;
            ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten(ProgUtilsUI::MenuPunktKennung(text, art, id), art, index, global, id);
            // The state after the toggle: true when the entry was added, false when it was
            // removed.
            return ProgProfiles::MenuFavoritenProxy()->IsChecked(ProgUtilsUI::MenuPunktKennung(text, art, id), global);
        });
        FMainFibuStdFavoriten::SetToolbarInitFlag({[this] { return flag; }, [this] { flag = true; }});
    }
    void TearDown() override
    {
        FMainFibuStdFavoriten::SetToolbarInitFlag({});
        ProgUtilsUI::SetFavoritUmschalten({});
        ProgProfiles::FavoritenFreigeben();
        CurrentUserID = 0;
        ShellDatabases::TearDown();
    }
    QStringList client() const
    {
        QStringList names;
        const TMenuFavoriten* f = ProgProfiles::Favoriten(psCurrent);
        for (int i = 0; i < f->Count(); ++i)
            names << f->Name(i);
        return names;
    }
    bool flag = false;
};

// One of the two entries made beforehand, miEnde, is also in the standard list. The order counts
// too: existing entries keep their places, then the standard ones follow in list order with the
// prefix "MF".
TEST_F(StdFavoriten, ExistingEntriesStayOnceAndTheOthersAreAppended)
{
    int index = -1;
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiEnde", faMenu, index, false, 0);
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiEigenes", faMenu, index, false, 0);
    EXPECT_TRUE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
    EXPECT_TRUE(flag);
    QStringList expected {"MFmiEnde", "MFmiEigenes"};
    for (const QString& n : FMainFibuStdFavoriten::StandardEintraege())
        if (n != "miEnde")
            expected << "MF" + n;
    EXPECT_EQ(client(), expected);
}

// The first run sets flag, so the second returns false although an entry has gone. The toggle
// removes MFmiEnde because the first run added it.
TEST_F(StdFavoriten, RemovedStandardFavouritesDoNotComeBack)
{
    EXPECT_TRUE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
    int index = -1;
    ProgProfiles::MenuFavoritenProxy()->ToggleFavoriten("MFmiEnde", faMenu, index, false, 0);
    const QStringList before = client();
    EXPECT_FALSE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
    EXPECT_EQ(client(), before);
    EXPECT_FALSE(client().contains("MFmiEnde"));
}

// Empty hooks leave no way to tell whether the set-up has already run; the call then returns false
// and adds nothing.
TEST_F(StdFavoriten, WithoutTheClientSettingNothingIsSetUp)
{
    FMainFibuStdFavoriten::SetToolbarInitFlag({});
    EXPECT_FALSE(FMainFibuStdFavoriten::StandardFavoritenEinrichten());
    EXPECT_TRUE(client().isEmpty());
}

} // namespace
