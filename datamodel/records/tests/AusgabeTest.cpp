// Output media and mass-sending output settings over a real client database: the codes of new
// media, the level of a setting and what a setting of each level lays over another.

#include "datamodel/records/DMandantKlAusgabe.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// The three values of a print option. ausgabeUnv is the undecided one: a level 30 or 40 source
// leaves the target's option alone with it, while a level 20 source copies it like the other two.
constexpr int8_t ausgabeNein = 0, ausgabeJa = 1, ausgabeUnv = 2;

class AusgabeTest : public MandantFixture {
protected:
    // InitCode runs in the callback that fills the record, so the code is chosen from the media
    // stored so far. The flag selects between the reserved and the normal range.
    static std::unique_ptr<TAusgabemedium> medium(bool reserviert)
    {
        return qktest::MandantTestDb::Insert<TAusgabemedium>([&](TAusgabemedium& m) { m.InitCode(reserviert); });
    }
    // Stores a medium with a fixed code, which lets a test move the highest used code to where it
    // needs it.
    static std::unique_ptr<TAusgabemedium> mediumMitCode(int32_t code, const QString& name = QString())
    {
        return qktest::MandantTestDb::Insert<TAusgabemedium>([&](TAusgabemedium& m) {
            m.fCode = code;
            m.SBezeichnung(name);
        });
    }
    // A setting of the given level (without storing it): 10, 20, 30, 40 or 0.
    static std::unique_ptr<TAusgabe> einstellung(int level)
    {
        auto a = std::make_unique<TAusgabe>();
        a->Init();
        // The level isn't stored but follows from these four fields. Level 20 has only medium 7,
        // level 30 only address 3, and level 40 address 3 with the active contact 5. Level 0 has
        // the same IDs as 40 but an inactive contact, and level 10 has none of them.
        a->fAusgabemedium_ID = level == 20 ? 7 : 0;
        a->fAdresse_ID = level >= 30 || level == 0 ? 3 : 0;
        a->fAnsprechpartner_ID = level == 40 || level == 0 ? 5 : 0;
        a->fAnsprechpartnerAktiv = level == 40;
        return a;
    }
};

TEST_F(AusgabeTest, NewMediaGetTheNextCodeOfTheirRange)
{
    // The order of the inserts matters, as each stored medium counts for the next code. Reserved
    // media get 1 and 2, and after 99 is taken the next reserved one gets 100. A normal one then
    // gets 101, and after 250 it gets 251.
    EXPECT_EQ(+medium(true)->fCode, 1);
    EXPECT_EQ(+medium(true)->fCode, 2);
    mediumMitCode(99);
    EXPECT_EQ(+medium(true)->fCode, 100);
    EXPECT_EQ(+medium(false)->fCode, 101);
    mediumMitCode(250);
    EXPECT_EQ(+medium(false)->fCode, 251);
}

TEST_F(AusgabeTest, TheFirstNormalMediumGetsCode100)
{
    medium(true);
    // Only code 1 is taken, so counting on would give 2; a normal medium starts at 100
    // nevertheless.
    EXPECT_EQ(+medium(false)->fCode, 100);
}

TEST_F(AusgabeTest, TheLevelFollowsAddressContactAndMedium)
{
    for (int level : {10, 20, 30, 40, 0})
        EXPECT_EQ(einstellung(level)->GetLevel(), level) << level;
}

TEST_F(AusgabeTest, OverlayByTheLevelOfTheSource)
{
    // OverlayWith changes its target, so each case below starts from a new one with the same known
    // values.
    auto basis = [] {
        auto z = einstellung(10);
        z->SBezeichnung(QStringLiteral("Ziel"));
        z->fFormular_ID = 1;
        z->SFormulardrucker(QStringLiteral("Drucker A"));
        z->fSchacht_Erste_Seite = 1;
        z->fBriefkopfDrucken = ausgabeJa;
        z->fZahlscheinDrucken = ausgabeNein;
        z->SDateiname(QStringLiteral("alt.pdf"));
        return z;
    };

    // Level 10: everything but the own name.
    auto z = basis();
    auto s = einstellung(10);
    s->SBezeichnung(QStringLiteral("Quelle"));
    s->SDateiname(QStringLiteral("neu.pdf"));
    s->fFormular_ID = 9;
    // Both settings are level 10. The file name and form change to those of the source, while the
    // name stays "Ziel".
    z->OverlayWith(s.get());
    EXPECT_EQ(z->LBezeichnung(), QStringLiteral("Ziel"));
    EXPECT_EQ(z->LDateiname(), QStringLiteral("neu.pdf"));
    EXPECT_EQ(+z->fFormular_ID, 9);

    // Level 20: the form only when set, the rest unconditionally.
    z = basis();
    s = einstellung(20);
    s->fAusgabemedium_Code = 101;
    s->fBriefkopfDrucken = ausgabeUnv;
    // The source has a medium but no form, printer or file name. Form 1 therefore survives, but
    // the printer and file name of the target are emptied, and the undecided letterhead option
    // replaces ausgabeJa.
    z->OverlayWith(s.get());
    EXPECT_EQ(+z->fFormular_ID, 1);
    EXPECT_EQ(+z->fAusgabemedium_ID, 7);
    EXPECT_EQ(+z->fAusgabemedium_Code, 101);
    EXPECT_EQ(z->LFormulardrucker(), QString());
    // The unary plus turns the int8_t into an int, so that a failure prints a number and not a
    // character.
    EXPECT_EQ(+z->fBriefkopfDrucken, ausgabeUnv);
    EXPECT_EQ(z->LDateiname(), QString());

    // Level 30 with all options undecided and no printer: only form and form formula.
    z = basis();
    s = einstellung(30);
    s->fFormular_ID = 4;
    s->SFormular_Formel(QStringLiteral("IF(1,2,3)"));
    s->fSchacht_Erste_Seite = 3;
    // Goes through pointers to the option fields to set all five to undecided. A single decided
    // one would take part in the overlay.
    for (int8_t* o : {&s->fBriefkopfDrucken, &s->fBrieffussDrucken, &s->fNichtGemahnteDrucken, &s->fZahlscheinDrucken,
                      &s->fArchivBelegeDrucken})
        *o = ausgabeUnv;
    // Tray 3 of the source has no effect because the source names no printer: tray 1 stays
    // together with "Drucker A".
    z->OverlayWith(s.get());
    EXPECT_EQ(+z->fFormular_ID, 4);
    EXPECT_EQ(z->LFormular_Formel(), QStringLiteral("IF(1,2,3)"));
    EXPECT_EQ(z->LFormulardrucker(), QStringLiteral("Drucker A"));
    EXPECT_EQ(+z->fSchacht_Erste_Seite, 1);
    EXPECT_EQ(+z->fBriefkopfDrucken, ausgabeJa);
    EXPECT_EQ(+z->fZahlscheinDrucken, ausgabeNein);

    // Level 40: a printer brings its non-zero trays, decided options win.
    z = basis();
    s = einstellung(40);
    s->SFormulardrucker(QStringLiteral("Drucker B"));
    // Zero means no tray given, so the target keeps its first tray 1, while the following-pages
    // tray 2 is taken over with the printer.
    s->fSchacht_Erste_Seite = 0;
    s->fSchacht_Folgeseite = 2;
    s->fZahlscheinDrucken = ausgabeJa;
    s->fBriefkopfDrucken = ausgabeUnv;
    z->OverlayWith(s.get());
    EXPECT_EQ(z->LFormulardrucker(), QStringLiteral("Drucker B"));
    EXPECT_EQ(+z->fSchacht_Erste_Seite, 1);
    EXPECT_EQ(+z->fSchacht_Folgeseite, 2);
    EXPECT_EQ(+z->fZahlscheinDrucken, ausgabeJa);
    EXPECT_EQ(+z->fBriefkopfDrucken, ausgabeJa);

    // Level 0 (inactive contact person) lays nothing over.
    z = basis();
    // Address and contact are the same as for level 40 and only the active flag differs, so the
    // flag alone keeps the printer and form 8 from being laid over.
    s = einstellung(0);
    s->SFormulardrucker(QStringLiteral("Drucker C"));
    s->fFormular_ID = 8;
    z->OverlayWith(s.get());
    EXPECT_EQ(z->LFormulardrucker(), QStringLiteral("Drucker A"));
    EXPECT_EQ(+z->fFormular_ID, 1);
}

TEST_F(AusgabeTest, IdTexts)
{
    auto m = mediumMitCode(120, QStringLiteral("Post"));
    EXPECT_EQ(m->IdText(), QStringLiteral("Ausgabemedium: 120 Post"));
    auto a = einstellung(10);
    a->SBezeichnung(QStringLiteral("X"));
    // With this ID no list supplies a text, and IdText gives that of the medium, not the setting's
    // own name "X".
    a->fListen_ID = -32000; // no list of that identifier
    // Assigning the medium also copies its code 120 into the setting, which is checked before the
    // text is built.
    a->SAusgabemedium(m.get());
    EXPECT_EQ(+a->fAusgabemedium_Code, 120);
    EXPECT_EQ(a->IdText(), QStringLiteral("Ausgabemedium: 120 Post"));
}

} // namespace
