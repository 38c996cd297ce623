// The code tables of business partners and the document types over a real client database:
// translated names of shipping kinds and delivery terms, the removal of their own translations
// only, identification texts and the codes of document types.

#include "datamodel/records/DMandantKlCodes.h"

#include "datamodel/records/DMandantKlGeo.h"

#include "FremdtextHelfer.h"
#include "MandantFixture.h"

namespace {

class Codes : public MandantFixture {
protected:
    void TearDown() override
    {
        AnzeigeSprache = nullptr;
        MandantFixture::TearDown();
    }
    int32_t belegart(int32_t code, const QString& bez, bool numerisch = false)
    {
        TBelegart b;
        b.Init();
        b.fCode = code;
        b.SBezeichnung(bez);
        b.fBelegnummerNumerisch = numerisch;
        EXPECT_EQ(einfuegen(b), 0);
        return b.fID;
    }
};

TEST_F(Codes, DeliveryTermNameInTheLanguage)
{
    TLieferbedingung l;
    l.Init();
    l.fCode = 1;
    l.SBezeichnung(QStringLiteral("frei Haus"));
    ASSERT_EQ(einfuegen(l), 0);
    fremdtexttest::Einfuegen(fsLieferbedingungBez, l.fID, QStringLiteral("EN"), QStringLiteral("free delivery"));
    fremdtexttest::Einfuegen(fsVersandartBez, l.fID, QStringLiteral("FR"), QStringLiteral("colis"));

    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("frei Haus")); // no language at all
    TBaseSprache en, fr;
    en.SSprache(QStringLiteral("EN"));
    fr.SSprache(QStringLiteral("FR"));
    l.fSprache = &fr; // only a shipping-kind text in French
    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("frei Haus"));
    l.fSprache = nullptr;
    AnzeigeSprache = &en;
    EXPECT_EQ(l.LBezeichnungInSprache(), QStringLiteral("free delivery"));
}

TEST_F(Codes, RemovingAShippingKindRemovesOnlyItsOwnTranslations)
{
    TVersandart v;
    v.Init();
    v.fCode = 1;
    v.SBezeichnung(QStringLiteral("Post"));
    ASSERT_EQ(einfuegen(v), 0);
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID, QStringLiteral("EN"), QStringLiteral("Mail"));
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID, QStringLiteral("IT"), QStringLiteral("Posta"));
    fremdtexttest::Einfuegen(fsLieferbedingungBez, v.fID, QStringLiteral("EN"), QStringLiteral("ex works"));
    fremdtexttest::Einfuegen(fsVersandartBez, v.fID + 1, QStringLiteral("EN"), QStringLiteral("Courier"));

    v.GetPB()->Remove();
    ASSERT_EQ(v.GetPB()->status(), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsVersandartBez, v.fID), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsLieferbedingungBez, v.fID), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsVersandartBez, v.fID + 1), 1);
}

TEST_F(Codes, IdTexts)
{
    TGebiet g;
    g.Init();
    g.SBezeichnung(QStringLiteral("Wien"));
    TGruppe gr;
    gr.Init();
    gr.SBezeichnung(QStringLiteral("Handel"));
    TTour t;
    t.Init();
    t.SBezeichnung(QStringLiteral("Nord"));
    TVersandart v;
    v.Init();
    v.SBezeichnung(QStringLiteral("Post"));
    TLieferbedingung l;
    l.Init();
    l.SBezeichnung(QStringLiteral("ab Werk"));
    TVertreter ve;
    ve.Init();
    ve.SMatchcode(QStringLiteral("MAIER"));
    TBranche b;
    b.Init();
    b.SBezeichnung(QStringLiteral("Bau"));
    EXPECT_EQ(g.IdText(), QStringLiteral("Gebiet 'Wien'"));
    EXPECT_EQ(gr.IdText(), QStringLiteral("Gruppe 'Handel'"));
    EXPECT_EQ(t.IdText(), QStringLiteral("Tour 'Nord'"));
    EXPECT_EQ(v.IdText(), QStringLiteral("Versandart 'Post'"));
    EXPECT_EQ(l.IdText(), QStringLiteral("Lieferbedingung 'ab Werk'"));
    EXPECT_EQ(ve.IdText(), QStringLiteral("Vertreter 'MAIER'"));
    EXPECT_EQ(b.IdText(), QStringLiteral("Branche 'Bau'"));
}

TEST_F(Codes, NextCodeOfDocumentTypes)
{
    TBelegart neu;
    neu.Init();
    EXPECT_EQ(neu.LNextCode(), 1);
    belegart(3, QStringLiteral("ER"));
    belegart(7, QStringLiteral("AR"));
    EXPECT_EQ(neu.LNextCode(), 8);

    struct Fall {
        int32_t wunsch;
        const char* bez;
        int32_t erwartet;
    } faelle[] = {
        {5, "XX", 5}, // free
        {3, "AR", 7}, // taken; a type of this name has code 7
        {3, "KA", 8}, // taken; no type of this name
    };
    for (const Fall& f : faelle) {
        TBelegart b;
        b.Init();
        b.SBezeichnung(QString::fromLatin1(f.bez));
        b.SNextCode(f.wunsch);
        EXPECT_EQ(b.fCode, f.erwartet) << f.wunsch << " " << f.bez;
    }
}

TEST_F(Codes, UpdateNotesASwitchOfTheNumbering)
{
    const int32_t id = belegart(1, QStringLiteral("ER"), true);
    TBelegart b;
    b.SetKeyID(id);
    b.GetPB()->Curr();
    b.SBeschreibung(QStringLiteral("Eingangsrechnungen"));
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_FALSE(b.fChangeBelgenummer);
    b.fBelegnummerNumerisch = false;
    b.GetPB()->Update();
    ASSERT_EQ(b.GetPB()->status(), 0);
    EXPECT_TRUE(b.fChangeBelgenummer);
}

} // namespace
