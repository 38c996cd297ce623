// Articles over a real client database: their search entries kept in step with number and
// description, their VAT, their additional text and what their removal takes along.

#include "datamodel/posting/ArtikelSuchMgr.h"
#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/tests/FremdtextHelfer.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <map>

namespace {

// Inserting, updating and removing a TArtikel maintains its search entries, and the tests read
// these back in two ways: by article with eintraege and by search word with gefunden. No test
// calls the upkeep directly. Articles are handed out as live record objects, so a test changes one
// and passes it to aendern. They share the tax rate satz20, which is created anew for each test.
class ArtikelTest : public MandantFixture {
protected:
    // One test points AnzeigeSprache at a record that lives only as long as the test body.
    // Resetting it here also works when a test is left early, so no pointer to a destroyed record
    // remains.
    ~ArtikelTest() override { AnzeigeSprache = nullptr; }

    // The base class is constructed before this member, and the insert relies on that.
    std::unique_ptr<TBaseMwstProzent> satz20 = qktest::MandantTestDb::Insert<TBaseMwstProzent>([](TBaseMwstProzent& m) {
        m.fCode = 20;
        m.fProzentsatz = Currency(20);
    });

    std::unique_ptr<TArtikel> artikel(const QString& nummer, const QString& bez, const QString& bez2 = QString())
    {
        return qktest::MandantTestDb::Insert<TArtikel>([&](TArtikel& a) {
            a.SNummer(nummer);
            a.SBezeichnung(bez);
            a.SBezeichnung_2(bez2);
            a.fMwst_Prozent_ID = satz20->fID;
        });
    }

    // Search word -> (number, number entry) of every search entry of the article.
    static std::map<QString, std::pair<QString, bool>> eintraege(int32_t artikelID)
    {
        std::map<QString, std::pair<QString, bool>> m;
        TArtikelsuche s;
        // An article without entries is an expected outcome, so the statuses for nothing found and
        // end of table simply end the loop and leave the map empty.
        s.GetPB()->SetStatusFilter({4, 9});
        s.SetKeyRArtikel(artikelID);
        for (RecFirstOfKey(&s); s.GetPB()->status() == 0; s.GetPB()->Next())
            m[s.LMatchcode()] = {s.LNummer(), bool(s.fNummer_Satz)};
        return m;
    }
    // The articles found by one search word, by their numbers.
    static QStringList gefunden(const QString& wort)
    {
        QStringList nummern;
        TArtikelsuche s;
        s.GetPB()->SetStatusFilter({4, 9});
        // The key's second part is 0, so the search starts ahead of the word's entries. Next would
        // run on into the following word, which is why the loop compares the word each time.
        s.SetKeyAlle(wort, 0);
        for (s.GetPB()->Get(9); s.GetPB()->status() == 0 && s.LMatchcode() == wort; s.GetPB()->Next())
            nummern << s.LNummer();
        return nummern;
    }
    static void aendern(TArtikel& a) 
    {
        a.GetPB()->Update();
        ASSERT_EQ(a.GetPB()->status(), 0);
    }
};

// Needs no database, so it uses no fixture. An empty result means the word gets no search entry.
TEST(ArtikelSuchwort, CleaningKeepsWordsOfEnoughLettersThatAreNoStopWords)
{
    struct Fall {
        const char16_t* wort;
        bool lang;
        const char16_t* ergebnis;
    };
    // Only letters count towards the minimum: "[ab]@" passes the short rule with two, "M8" fails
    // with one. Slash and full stop are dropped, while the hyphen stays. The ß is kept, where
    // QString's own upper-casing would make SS of it.
    for (const Fall& f : {
             Fall {u"Schraube", false, u"SCHRAUBE"},
             Fall {u"M8", false, u""},          // one letter
             Fall {u"4711", false, u""},        // no letter
             Fall {u"A.B.C", false, u"ABC"},    // full stops dropped
             Fall {u"3/4-Zoll", false, u"34-ZOLL"},
             Fall {u"Größe", false, u"GRÖßE"},
             Fall {u"GmbH", false, u""},
             Fall {u"und", false, u""},
             Fall {u"GNBR", false, u""},
             Fall {u"für", false, u""},
             Fall {u"Rot", true, u""},          // the long rule wants four letters
             Fall {u"Rost", true, u"ROST"},
             Fall {u"[ab]@", false, u"[AB]@"},
         }) {
        SCOPED_TRACE(QString::fromUtf16(f.wort).toStdString());
        EXPECT_EQ(McCleanString(QString::fromUtf16(f.wort), f.lang), QString::fromUtf16(f.ergebnis));
    }
}

// "Schraube" occurs in both descriptions but gives one entry, and "M8" gives none. The number 4711
// has no letters either, yet it is entered, because number entries do not pass the word rule.
TEST_F(ArtikelTest, ANewArticleIsFoundByItsNumberAndTheWordsOfItsDescription)
{
    auto a = artikel(QStringLiteral("4711"), QStringLiteral("Schraube M8"), QStringLiteral("verzinkt Schraube"));
    const std::map<QString, std::pair<QString, bool>> erwartet = {
        {QStringLiteral("4711"), {QStringLiteral("4711"), true}},
        {QStringLiteral("SCHRAUBE"), {QStringLiteral("4711"), false}},
        {QStringLiteral("VERZINKT"), {QStringLiteral("4711"), false}},
    };
    EXPECT_EQ(eintraege(a->fID), erwartet);
    artikel(QStringLiteral("4712"), QStringLiteral("Schraube GmbH und Co"));
    EXPECT_EQ(gefunden(QStringLiteral("SCHRAUBE")), (QStringList {QStringLiteral("4711"), QStringLiteral("4712")}));
    EXPECT_TRUE(gefunden(QStringLiteral("GMBH")).isEmpty());
}

// Update has to remove entries of dropped words, add the new ones and leave the rest single. FARBE
// is checked because it is in both descriptions and must not appear twice.
TEST_F(ArtikelTest, UpdateKeepsTheEntriesInStepWithDescriptionAndNumber)
{
    auto a = artikel(QStringLiteral("100"), QStringLiteral("Rote Farbe"));
    a->SBezeichnung(QStringLiteral("Blaue Farbe"));
    aendern(*a);
    EXPECT_EQ(gefunden(QStringLiteral("ROTE")), QStringList());
    EXPECT_EQ(gefunden(QStringLiteral("BLAUE")), QStringList {QStringLiteral("100")});
    EXPECT_EQ(gefunden(QStringLiteral("FARBE")), QStringList {QStringLiteral("100")});

    // Each entry carries the article number, so a new number touches the word entries too and not
    // only the number entry.
    a->SNummer(QStringLiteral("200"));
    aendern(*a);
    const std::map<QString, std::pair<QString, bool>> erwartet = {
        {QStringLiteral("200"), {QStringLiteral("200"), true}},
        {QStringLiteral("BLAUE"), {QStringLiteral("200"), false}},
        {QStringLiteral("FARBE"), {QStringLiteral("200"), false}},
    };
    EXPECT_EQ(eintraege(a->fID), erwartet);

    // A deleted article is no longer found at all.
    a->fGeloescht = true;
    aendern(*a);
    EXPECT_TRUE(eintraege(a->fID).empty());
}

TEST_F(ArtikelTest, RemovalTakesSearchEntriesAndOnlyTheArticlesTranslations)
{
    auto a = artikel(QStringLiteral("4711"), QStringLiteral("Schraube"));
    fremdtexttest::Einfuegen(fsArtikelBezeichnung, a->fID, QStringLiteral("EN"), QStringLiteral("Screw"));
    fremdtexttest::Einfuegen(fsArtikelZusatztext, a->fID, QStringLiteral("FR"), QStringLiteral("Vis"));
    // A payment term with the same number keeps its translation.
    fremdtexttest::Einfuegen(fsZahlungsbedingungBez, a->fID, QStringLiteral("EN"), QStringLiteral("30 days"));
    // The ID is kept aside so the checks do not depend on the record object after its removal.
    const int32_t id = a->fID;
    a->GetPB()->Remove();
    ASSERT_EQ(a->GetPB()->status(), 0);
    EXPECT_TRUE(eintraege(id).empty());
    EXPECT_EQ(fremdtexttest::Anzahl(fsArtikelBezeichnung, id), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsArtikelZusatztext, id), 0);
    // Translations are told apart by kind as well as ID. A removal that went by ID alone would
    // take this one along.
    EXPECT_EQ(fremdtexttest::Anzahl(fsZahlungsbedingungBez, id), 1);
}

TEST_F(ArtikelTest, VatFromNetAndRate)
{
    auto a = artikel(QStringLiteral("1"), QStringLiteral("Teil"));
    struct Fall {
        Currency netto, mwst;
    };
    // 20 % of 0.125 is 0.025: rounded half away from zero to cents.
    for (const Fall& f : {Fall {Currency(100), Currency(20)}, Fall {Currency::FromString(QStringLiteral("0,125")), Currency::FromString(QStringLiteral("0,03"))},
                          Fall {Currency::FromString(QStringLiteral("-0,125")), Currency::FromString(QStringLiteral("-0,03"))}}) {
        a->fNetto = f.netto;
        a->BerechneMwst();
        EXPECT_EQ(Currency(a->fMwst), f.mwst);
        // The gross amount adds the rounded tax to the unrounded net: 0.125 + 0.03 = 0.155.
        EXPECT_EQ(a->LBrutto(), f.netto + f.mwst);
    }
    // Without a rate the tax becomes 0; the -0.03 of the last case must not remain.
    a->fMwst_Prozent_ID = 0;
    a->BerechneMwst();
    EXPECT_EQ(Currency(a->fMwst), Currency(0));
}

TEST_F(ArtikelTest, ArticleTextIsStoredInSegmentsAndOnlyRewrittenOnceSet)
{
    QString text;
    // Whole phrases are appended until the text is long enough, then it is cut to exactly 2000
    // characters, which takes two segments.
    while (text.size() < 2000)
        text += QStringLiteral("Zusatztext äöü € ");
    text.truncate(2000);
    auto a = qktest::MandantTestDb::Insert<TArtikel>([&](TArtikel& r) {
        r.SNummer(QStringLiteral("9"));
        r.fMwst_Prozent_ID = satz20->fID;
        r.SArtikelText(text);
    });
    TArtikel frisch;
    frisch.SetKeyID(a->fID);
    frisch.GetPB()->Curr();
    EXPECT_EQ(frisch.LArtikelText(), text);
    int segmente = 0;
    // The pointer is tested because an article may have no segment. Next moves the same object,
    // and the numbers must run 1, 2 without a gap.
    for (TArtikelZusatztext* s = frisch.LArtikelZusatztext_Artikel_Segment(); s && s->GetPB()->status() == 0; s->GetPB()->Next())
        EXPECT_EQ(s->GetSegNo(), ++segmente);
    EXPECT_EQ(segmente, 2);

    // Read only: the next update leaves the segments as another writer left them.
    SegmentTextSchreiben(frisch, TArtikelZusatztext::StaticClass(), QStringLiteral("anders"));
    frisch.SBezeichnung(QStringLiteral("Neu"));
    aendern(frisch);
    EXPECT_EQ(frisch.LArtikelText(), QStringLiteral("anders"));
}

TEST_F(ArtikelTest, DescriptionInDisplayLanguage)
{
    auto en = qktest::MandantTestDb::Insert<TBaseSprache>([](TBaseSprache& s) { s.SSprache(QStringLiteral("EN")); });
    auto a = artikel(QStringLiteral("1"), QStringLiteral("Schraube"), QStringLiteral("verzinkt"));
    fremdtexttest::Einfuegen(fsArtikelBezeichnung, a->fID, QStringLiteral("EN"), QStringLiteral("Screw"));
    // With no display language set, the article's own description is returned.
    EXPECT_EQ(a->LBezeichnungInSprache(), QStringLiteral("Schraube"));
    AnzeigeSprache = en.get();
    EXPECT_EQ(a->LBezeichnungInSprache(), QStringLiteral("Screw"));
    // The second description has no translation, so the original text is returned and not an empty
    // one.
    EXPECT_EQ(a->LBezeichnung_2InSprache(), QStringLiteral("verzinkt"));
}

} // namespace
