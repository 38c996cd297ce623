// The donors' list from the main menu: its columns, and the donor's detail that another part of
// the program brings.

#include "StammFenster.h"

#include "app/masterdata/FSpenderB.h"

#include "datamodel/records/DMandantKlSpender.h"
#include "tests/MandantTestDb.h"

namespace {

using stammtest::StammFenster;

// Opens the donors' list through its menu command and checks header, cells and the reaction to
// Enter on the live widget. The StammFenster fixture supplies the main window, the MDI host and
// the scripted message boxes. The one donor is stored before the command runs, so a single row is
// expected.
class SpenderListe : public StammFenster { };

TEST_F(SpenderListe, TheListShowsTheDonorsAndSaysTheirDetailIsNotThereYet)
{
    qktest::MandantTestDb::Insert<TBaseSpender>([](TBaseSpender& s) {
        s.SRefNr(QStringLiteral("R1"));
        s.SVorname(QStringLiteral("Anna"));
        s.SNachname(QStringLiteral("Berger"));
        s.SGeburtsdatum(TDateTime::EncodeDate(1970, 5, 17));
    });
    auto* b = Befehl<TfmSpenderB>("miStammdatenSpender");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->windowTitle(), QStringLiteral("Spender"));
    ASSERT_EQ(b->lvData->topLevelItemCount(), 1);
    const QStringList kopf = {QStringLiteral("RefNr"), QStringLiteral("Vorname"), QStringLiteral("Nachname"), QStringLiteral("Geburtsdatum")};
    const QStringList zeile = {QStringLiteral("R1"), QStringLiteral("Anna"), QStringLiteral("Berger")};
    for (int c = 0; c < 4; ++c)
        EXPECT_EQ(b->lvData->headerItem()->text(c), kopf[c]);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(Spalte(b, c).value(0), zeile[c]);
    // The date in the list's own date display.
    EXPECT_TRUE(Spalte(b, 3).value(0).contains(QStringLiteral("1970"))) << Spalte(b, 3).value(0).toStdString();
    // Queued before the keys are sent, because the box comes up while Enter is handled. Home first
    // makes the only row current; Pending() at 0 then shows that the box really appeared.
    ui.services.ExpectMessage(QStringLiteral("\"Spender\" ist in dieser Version noch nicht verfügbar."), mrOk);
    Taste(b->lvData, Qt::Key_Home);
    Taste(b->lvData, Qt::Key_Return);
    EXPECT_EQ(ui.services.Pending(), 0);
}

} // namespace
