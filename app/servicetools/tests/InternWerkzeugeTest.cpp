// The menu "Intern" is the only gate of the service tools: outside the service mode none of its
// entries can be chosen and nothing they would change changes; in the service mode "Interner
// Admin" switches the internal administrator on.

#include "app/servicetools/tests/InternWerkzeugeFixture.h"

#include "datamodel/records/DMandantKlJournalZeile.h"

namespace {

class OhneServicemodus : public InternWerkzeuge_ {
protected:
    OhneServicemodus() { servicemodus = false; }
};

TEST_F(OhneServicemodus, NoEntryOfTheMenuInternCanBeChosenAndNoToolRuns)
{
    EXPECT_FALSE(InternerAdmin);
    QMenu* intern = main->HauptMenue(QStringLiteral("Intern"));
    ASSERT_NE(intern, nullptr);
    EXPECT_FALSE(intern->menuAction()->isVisible());
    EXPECT_FALSE(intern->menuAction()->isEnabled());
    // a booking text the tool "Buchungstext CRLF" would empty
    int32_t zeile = 0;
    gebucht([&] {
        TBaseJournalZeile z;
        z.Init();
        z.SBuchungstext(QStringLiteral("\r\n"));
        z.GetPB()->Insert();
        zeile = z.fID;
    });
    int versteckt = 0;
    std::function<void(QMenu*)> pruefen = [&](QMenu* m) {
        for (QAction* a : m->actions()) {
            if (a->menu()) {
                pruefen(a->menu());
                continue;
            }
            SCOPED_TRACE(a->objectName().toStdString());
            EXPECT_FALSE(a->isVisible());
            EXPECT_FALSE(a->isEnabled());
            ++versteckt;
        }
    };
    pruefen(intern);
    EXPECT_GT(versteckt, 20);
    for (const char* name : {"miBuchungstextCRLF", "miInternerAdmin", "miSucheSaldendiff", "miAdressnummerablgeich"})
        EXPECT_FALSE(main->Aktion(QString::fromLatin1(name))->isEnabled()) << name;
    main->Aktion(QStringLiteral("miBuchungstextCRLF"))->trigger();
    main->Aktion(QStringLiteral("miInternerAdmin"))->trigger();
    EXPECT_TRUE(ui.services.Log().isEmpty()) << ui.services.Log().join(u'\n').toStdString();
    EXPECT_FALSE(InternerAdmin);
    TBaseJournalZeile z;
    z.SetKeyID(zeile);
    z.GetPB()->Get(5);
    EXPECT_EQ(z.LBuchungstext(), QStringLiteral("\r\n"));
    // the release of switched-off questions is for every user
    QAction* fragen = main->Aktion(QStringLiteral("miExtrasSonstigesAlleFragenwiederfreischalten"));
    ASSERT_NE(fragen, nullptr);
    EXPECT_TRUE(fragen->isVisible() && fragen->isEnabled());
}

using InternerAdminEintrag = InternWerkzeuge_;

TEST_F(InternerAdminEintrag, SwitchesTheInternalAdministratorOnAndSaysTheArchiveCheckIsNotAvailableYet)
{
    ASSERT_TRUE(InternerAdmin) << "the service mode sets it";
    InternerAdmin = false;
    ui.services.ExpectMessage(QStringLiteral("\"Belegarchiv prüfen\" ist in dieser Version noch nicht verfügbar."), mrOk);
    waehlen("miInternerAdmin");
    EXPECT_EQ(ui.services.Pending(), 0);
    EXPECT_TRUE(InternerAdmin);
}

} // namespace
