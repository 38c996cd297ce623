// Long texts over a real client database: texts of any length cut into segment rows and read
// back unchanged, the text-head cache, and the translated names of master rows with their
// removal.

#include "datamodel/records/DMandantKlArtikel.h"
#include "datamodel/records/DMandantKlGeo.h"
#include "datamodel/records/DMandantKlRel.h"
#include "datamodel/records/DMandantKlTexte.h"
#include "datamodel/records/tests/FremdtextHelfer.h"

#include "datamodel/records/tests/MandantFixture.h"

#include <functional>

namespace {

// Texts are set on a record, stored by its insert or update, and checked twice: as row sizes taken
// from the segment table, and as text read by a second record object. That second object matters
// because the first still holds its text in memory. For translations the tests add rows by kind,
// number and language code, then look up names or remove rows and count what is left. Numbers are
// shared between tables, so the kind decides which table a translation belongs to.
class TexteTest : public MandantFixture {
protected:
    // This body runs before the base fixture's destructor, so the base is taken down with no
    // display language set.
    ~TexteTest() override { AnzeigeSprache = nullptr; }

    // The segment rows of one master and their payload sizes without padding.
    template <class Seg>
    static std::vector<int> segmentGroessen(void (Seg::*setKey)(int32_t), int32_t masterID)
    {
        // A master without segments is a valid case and gives an empty list, so status 4 is
        // admitted next to 9. The caller passes the key setter, which lets one helper serve
        // segment classes with different masters.
        Seg s;
        s.GetPB()->SetStatusFilter({4, 9});
        (s.*setKey)(masterID);
        std::vector<int> groessen;
        for (RecFirstOfKey(&s); s.GetPB()->status() == 0; s.GetPB()->Next()) {
            const QByteArray d = s.GetData();
            // The payload ends at the first zero byte, which suits texts but not binary data. A
            // full segment has no zero, and its whole size counts.
            const qsizetype used = d.indexOf('\0');
            groessen.push_back(int(used < 0 ? d.size() : used));
        }
        return groessen;
    }

    static std::unique_ptr<TBaseSprache> sprache(const QString& code, const QString& bezeichnung)
    {
        return qktest::MandantTestDb::Insert<TBaseSprache>([&](TBaseSprache& s) {
            s.SSprache(code);
            s.SBezeichnung(bezeichnung);
        });
    }
};

// A text of every byte value the code page maps, repeated to n bytes.
QString texteMuster(int n)
{
    // n counts characters. They equal bytes in the stored text because each character of the
    // sample takes one byte in the code page. For n = 0 the loop does not run and the text is
    // empty.
    QString t;
    const QString zeichen = QStringLiteral("Grüße aus Österreich – 100 € {\\rtf1 \\par} ");
    while (t.size() < n)
        t += zeichen;
    t.truncate(n);
    return t;
}

TEST_F(TexteTest, TextHeadsKeepTextsOfAnyLengthInSegmentsOfTheirSize)
{
    struct Fall {
        int laenge;
        std::vector<int> segmente;
    };
    // Segments of 16384 bytes; the Euro sign and the dash are one byte each in the code page.
    for (const Fall& f : {Fall {40000, {16384, 16384, 7232}}, Fall {16384, {16384}}, Fall {1, {1}}, Fall {0, {}}}) {
        // 40000 splits into 16384 + 16384 + 7232. A text of exactly 16384 fills one segment with
        // no empty one after it, and an empty text has no row at all.
        SCOPED_TRACE(f.laenge);
        const QString text = texteMuster(f.laenge);
        auto k = std::make_unique<TTextkopf>();
        k->Init();
        k->SText(text);
        ASSERT_EQ(einfuegen(*k), 0);
        EXPECT_EQ(segmentGroessen(&TTextsegment::SetKeyRTextkopf, k->fID), f.segmente);

        TTextkopf frisch;
        frisch.SetKeyID(k->fID);
        frisch.GetPB()->Curr();
        ASSERT_EQ(frisch.GetPB()->status(), 0);
        EXPECT_EQ(frisch.LText(), text);
    }
}

TEST_F(TexteTest, TextHeadWritesItsSegmentsOnlyOnceItsTextWasReadOrSet)
{
    auto k = qktest::MandantTestDb::Insert<TTextkopf>([](TTextkopf& r) { r.SRef_Info(QStringLiteral("Notiz 1")); });
    // Rows written past the class: an update that never touched the text keeps them.
    SegmentTextSchreiben(*k, TTextsegment::StaticClass(), QStringLiteral("fremd"));
    // This object has never read or set the text, so its update must not write an empty text over
    // the five bytes of the foreign row.
    TTextkopf frisch;
    frisch.SetKeyID(k->fID);
    frisch.GetPB()->Curr();
    frisch.SRef_Info(QStringLiteral("Notiz 2"));
    frisch.GetPB()->Update();
    ASSERT_EQ(frisch.GetPB()->status(), 0);
    EXPECT_EQ(segmentGroessen(&TTextsegment::SetKeyRTextkopf, k->fID), std::vector<int> {5});

    // An empty text removes every segment.
    frisch.SText(QString());
    frisch.GetPB()->Update();
    ASSERT_EQ(frisch.GetPB()->status(), 0);
    EXPECT_TRUE(segmentGroessen(&TTextsegment::SetKeyRTextkopf, k->fID).empty());
    EXPECT_EQ(frisch.IdText(), QStringLiteral("Textkopf: Notiz 2"));
}

TEST_F(TexteTest, CopiedTextHeadInsertsItsTextAnew)
{
    auto k = qktest::MandantTestDb::Insert<TTextkopf>([](TTextkopf& r) { r.SText(QStringLiteral("Original")); });
    TTextkopf kopie;
    kopie.Init();
    k->AssignTo(&kopie);
    // InitAfterCopy comes between the copy and the insert, so that the copy is stored as a row of
    // its own. The text lives in rows of the original, so the insert has to write it again under
    // the new id.
    kopie.InitAfterCopy();
    ASSERT_EQ(einfuegen(kopie), 0);
    ASSERT_NE(kopie.fID, k->fID);
    TTextkopf frisch;
    frisch.SetKeyID(kopie.fID);
    frisch.GetPB()->Curr();
    EXPECT_EQ(frisch.LText(), QStringLiteral("Original"));
}

TEST_F(TexteTest, CharactersOutsideTheCodePageDoNotSurvive)
{
    auto k = qktest::MandantTestDb::Insert<TTextkopf>([](TTextkopf& r) { r.SText(QStringLiteral("a\u4e2db")); });
    TTextkopf frisch;
    frisch.SetKeyID(k->fID);
    frisch.GetPB()->Curr();
    // The character in the middle is outside the code page and comes back as a single other one,
    // so the length stays 3. Which one it becomes is left open here.
    EXPECT_EQ(frisch.LText().size(), 3);
    EXPECT_NE(frisch.LText(), QStringLiteral("a\u4e2db"));
}

TEST_F(TexteTest, ForeignTextKeepsItsLongTextInSegments)
{
    auto en = sprache(QStringLiteral("EN"), QStringLiteral("Englisch"));
    const QString lang = texteMuster(1500);
    auto ft = qktest::MandantTestDb::Insert<TFremdsprachenText>([&](TFremdsprachenText& r) {
        r.SArt_Nr(fsArtikelZusatztext);
        r.STab_ID(7);
        r.SSprache(en.get());
        r.SetVarText(lang);
    });
    EXPECT_EQ(ft->LSprache_Sprache(), QStringLiteral("EN"));
    // Foreign texts use segments of 1024 bytes: 1500 = 1024 + 476.
    EXPECT_EQ(segmentGroessen(&TFremdsprachenVarText::SetKeyRFremdsprachenText, ft->fID), (std::vector<int> {1024, 476}));
    TFremdsprachenText frisch;
    frisch.SetKeyID(ft->fID);
    frisch.GetPB()->Curr();
    EXPECT_EQ(frisch.GetVarText(), lang);
    EXPECT_EQ(frisch.IdText(), QStringLiteral("Text für %1 in 'Englisch'").arg(frisch.LArt()->GetText()));

    // A text that was never stored has no segments to read and must give an empty result.
    TFremdsprachenText ohne;
    ohne.Init();
    EXPECT_TRUE(ohne.GetVarText().isEmpty());
}

TEST_F(TexteTest, NameInDisplayLanguage)
{
    auto en = sprache(QStringLiteral("EN"), QStringLiteral("Englisch"));
    auto fr = sprache(QStringLiteral("FR"), QStringLiteral("Französisch"));
    fremdtexttest::Einfuegen(fsArtikelBezeichnung, 7, QStringLiteral("EN"), QStringLiteral("Screw"));
    const QString name = QStringLiteral("Schraube");
    // The given name is the fallback: it comes back without a language, for a language with no
    // translation (FR) and for a kind with no translation.
    EXPECT_EQ(TFremdsprachenText::GetBezeichnungInSprache(name, nullptr, 7, fsArtikelBezeichnung), name);
    EXPECT_EQ(TFremdsprachenText::GetBezeichnungInSprache(name, en.get(), 7, fsArtikelBezeichnung), QStringLiteral("Screw"));
    EXPECT_EQ(TFremdsprachenText::GetBezeichnungInSprache(name, fr.get(), 7, fsArtikelBezeichnung), name);
    // Another kind of the same number is not a translation of this name.
    EXPECT_EQ(TFremdsprachenText::GetBezeichnungInSprache(name, en.get(), 7, fsArtikelBezeichnung2), name);
}

TEST_F(TexteTest, RemovingATextRemovesTheOtherKindsOfItsTableInItsLanguageOnly)
{
    fremdtexttest::Einfuegen(fsArtikelBezeichnung, 7, QStringLiteral("EN"), QStringLiteral("Screw"));
    fremdtexttest::Einfuegen(fsArtikelBezeichnung2, 7, QStringLiteral("EN"), QStringLiteral("zinc-plated"));
    fremdtexttest::Einfuegen(fsArtikelBezeichnung2, 7, QStringLiteral("FR"), QStringLiteral("zingué"));
    // A payment term and a country that happen to have the same number.
    fremdtexttest::Einfuegen(fsZahlungsbedingungBez, 7, QStringLiteral("EN"), QStringLiteral("30 days net"));
    fremdtexttest::Einfuegen(fsNationBez, 7, QStringLiteral("EN"), QStringLiteral("Austria"));

    TFremdsprachenText ft;
    // The whole key of kind, number and language code finds one row. Curr must succeed before
    // Remove, since Remove works on the row the record stands on.
    ft.SetKeyArtTabIDSpracheSprache(fsArtikelBezeichnung, 7, QStringLiteral("EN"));
    ft.GetPB()->Curr();
    ASSERT_EQ(ft.GetPB()->status(), 0);
    ft.GetPB()->Remove();
    ASSERT_EQ(ft.GetPB()->status(), 0);

    // Removing the English name takes the English second name with it, as both kinds belong to the
    // same table. The French row and the rows of other tables with number 7 stay.
    EXPECT_EQ(fremdtexttest::Anzahl(fsArtikelBezeichnung, 7), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsArtikelBezeichnung2, 7), 1); // FR stays
    EXPECT_EQ(fremdtexttest::Anzahl(fsZahlungsbedingungBez, 7), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, 7), 1);

    // The kind only tells which table is meant: no additional text is stored, yet the remaining
    // article text goes. Without a language the removal covers all languages, so the French row is
    // removed too.
    TFremdsprachenText::DeleteAll(7, QString(), fsArtikelZusatztext);
    EXPECT_EQ(fremdtexttest::Anzahl(fsArtikelBezeichnung2, 7), 0);
    EXPECT_EQ(fremdtexttest::Anzahl(fsZahlungsbedingungBez, 7), 1);
    EXPECT_EQ(fremdtexttest::Anzahl(fsNationBez, 7), 1);
}

TEST_F(TexteTest, MasterRowOfAForeignTextReadsAsNoneOnceRemoved)
{
    auto zb = qktest::MandantTestDb::Insert<TBaseZahlungsbedingung>([](TBaseZahlungsbedingung& z) { z.fCode = 99; });
    TFremdsprachenText ft;
    ft.Init();
    ft.SZahlungsbedingung(zb.get());
    ASSERT_NE(ft.LZahlungsbedingung(), nullptr);
    // The getter has already returned the row once. After the removal it must look again and not
    // return the object it had found before.
    zb->GetPB()->Remove();
    ASSERT_EQ(zb->GetPB()->status(), 0);
    EXPECT_EQ(ft.LZahlungsbedingung(), nullptr);
    // Number 0 stands for no master row.
    ft.STab_ID(0);
    EXPECT_EQ(ft.LZahlungsbedingung(), nullptr);
    // Without a language the record layer's identification stands.
    EXPECT_EQ(ft.IdText(), ft.TBaseFremdsprachenText::IdText());
}

TEST_F(TexteTest, LanguageSettersCopyTheLanguageCode)
{
    auto en = sprache(QStringLiteral("EN"), QStringLiteral("Englisch"));
    TMahnungText m;
    m.Init();
    // The dunning text keeps both the id and the code of its language, and the setter has to
    // change them together, also when it is given null.
    m.SSprache(en.get());
    EXPECT_EQ(m.fSprache_ID, en->fID);
    EXPECT_EQ(m.LSprache_Code(), QStringLiteral("EN"));
    m.SSprache(nullptr);
    EXPECT_EQ(m.fSprache_ID, 0);
    EXPECT_EQ(m.LSprache_Code(), QString());

    TFremdsprachenText ft;
    ft.Init();
    ft.SSprache(en.get());
    EXPECT_EQ(ft.LSprache_Sprache(), QStringLiteral("EN"));
    ASSERT_NE(ft.LSprache(), nullptr);
    EXPECT_EQ(ft.LSprache()->fID, en->fID);
    // Without a language the code is empty and no language row may be found, although one was
    // returned just before.
    ft.SSprache(nullptr);
    EXPECT_EQ(ft.LSprache_Sprache(), QString());
    EXPECT_EQ(ft.LSprache(), nullptr);
}

} // namespace
