// Cost-accounting formulas over a real client database: the formula text kept in a text record of
// its own, created, replaced, removed and copied together with the formula.

#include "datamodel/records/DMandantKlKoreFormel.h"

#include "MandantFixture.h"

#include <memory>

namespace {

// Exercises TKoreFormel together with the text record it points to through fFormel_ID. The tests
// insert a formula with formel, change it, and read it back with lesen into a fresh object, so
// that no text cached in the writing object can answer for the database. Text rows are also
// counted, or looked up by an ID noted beforehand. Where a test writes to TBaseKoreFormelDaten
// directly, it shows when a formula object loads its text and when it writes that text back.
class KoreFormel : public MandantFixture {
protected:
    static std::unique_ptr<TKoreFormel> formel(const QString& text)
    {
        return qktest::MandantTestDb::Insert<TKoreFormel>([&](TKoreFormel& f) {
            f.SBezeichnung(QStringLiteral("Umlage"));
            f.fMonat = 4;
            f.fJahr = 2026;
            f.SetFormel(text);
        });
    }

    static int anzahlTexte()
    {
        int n = 0;
        TBaseKoreFormelDaten d;
        // Status 9 is the end of the table. It is let through so that status() can end the loop;
        // an empty table gives 0.
        d.GetPB()->SetStatusFilter({9});
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            ++n;
        return n;
    }

    static bool textVorhanden(int32_t id)
    {
        TBaseKoreFormelDaten d;
        d.SetKeyID(id);
        // A missing row is an expected answer here: status 4 makes the result false.
        d.GetPB()->SetStatusFilter({4});
        d.GetPB()->Curr();
        return d.GetPB()->status() == 0;
    }

    // A fresh object of the stored formula.
    static std::unique_ptr<TKoreFormel> lesen(int32_t id)
    {
        auto f = std::make_unique<TKoreFormel>();
        f->SetKeyID(id);
        f->GetPB()->Curr();
        // EXPECT, because gtest's ASSERT macros need a function that returns void. The object is
        // returned even after a failed read.
        EXPECT_EQ(f->GetPB()->status(), 0);
        return f;
    }
};

TEST_F(KoreFormel, TextIsWrittenWithTheFormulaAndReadBack)
{
    const QString text = QStringLiteral("(A + B) * 0,5 // Büro");
    auto f = formel(text);
    ASSERT_NE(int32_t(f->fFormel_ID), 0);
    EXPECT_EQ(anzahlTexte(), 1);
    EXPECT_EQ(lesen(f->fID)->GetFormel(), text);
}

TEST_F(KoreFormel, EmptyTextCreatesNoTextRecord)
{
    auto f = formel(QString());
    EXPECT_EQ(int32_t(f->fFormel_ID), 0);
    EXPECT_EQ(anzahlTexte(), 0);
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QString());
}

TEST_F(KoreFormel, ChangedTextReplacesTheStoredOne)
{
    auto f = formel(QStringLiteral("A"));
    auto g = lesen(f->fID);
    g->SetFormel(QStringLiteral("A + B"));
    g->GetPB()->Update();
    ASSERT_EQ(g->GetPB()->status(), 0);
    // f still holds the ID from the insert, so equal IDs and a count of 1 prove that the text row
    // was rewritten in place.
    EXPECT_EQ(int32_t(g->fFormel_ID), int32_t(f->fFormel_ID));
    EXPECT_EQ(anzahlTexte(), 1);
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QStringLiteral("A + B"));
}

TEST_F(KoreFormel, EmptyingTheTextRemovesTheTextRecordAfterTheUpdate)
{
    auto f = formel(QStringLiteral("A"));
    // Noted before the update, which sets the reference to 0 and leaves no other way to look for
    // the old row.
    const int32_t alt = f->fFormel_ID;
    auto g = lesen(f->fID);
    g->SetFormel(QString());
    g->GetPB()->Update();
    ASSERT_EQ(g->GetPB()->status(), 0);
    EXPECT_EQ(int32_t(g->fFormel_ID), 0);
    EXPECT_EQ(int32_t(lesen(f->fID)->fFormel_ID), 0);
    EXPECT_FALSE(textVorhanden(alt));
}

TEST_F(KoreFormel, AnUpdateWithoutLoadedTextLeavesTheTextRecordAlone)
{
    auto f = formel(QStringLiteral("A"));
    // Another writer changes the text record behind the formula's back.
    TBaseKoreFormelDaten d;
    d.SetKeyID(f->fFormel_ID);
    d.GetPB()->Curr();
    d.SText(QByteArray("B"));
    d.GetPB()->Update();

    // g never calls GetFormel, so its Update must not touch the text row, and the B written
    // through d survives.
    auto g = lesen(f->fID);
    g->SBezeichnung(QStringLiteral("anders"));
    g->GetPB()->Update();
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QStringLiteral("B"));

    // Once loaded, the text is written back with the formula.
    auto h = lesen(f->fID);
    EXPECT_EQ(h->GetFormel(), QStringLiteral("B"));
    d.GetPB()->Curr();
    d.SText(QByteArray("C"));
    d.GetPB()->Update();
    // Nothing was changed in h, yet its loaded B goes back over the C that d has just stored.
    h->GetPB()->Update();
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QStringLiteral("B"));
}

TEST_F(KoreFormel, ACopyGetsItsOwnTextRecord)
{
    auto f = formel(QStringLiteral("X * 2"));
    auto original = lesen(f->fID);
    TKoreFormel kopie;
    kopie.Init();
    original->AssignTo(&kopie);
    kopie.GetPB()->Insert();
    ASSERT_EQ(kopie.GetPB()->status(), 0);
    EXPECT_NE(int32_t(kopie.fFormel_ID), int32_t(f->fFormel_ID));
    EXPECT_EQ(anzahlTexte(), 2);

    kopie.SetFormel(QStringLiteral("Y"));
    kopie.GetPB()->Update();
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QStringLiteral("X * 2"));
    EXPECT_EQ(lesen(kopie.fID)->GetFormel(), QStringLiteral("Y"));
}

TEST_F(KoreFormel, TextEndsAtTheFirstZeroByte)
{
    auto f = formel(QStringLiteral("A"));
    TBaseKoreFormelDaten d;
    d.SetKeyID(f->fFormel_ID);
    d.GetPB()->Curr();
    // The length is given because the text holds a zero byte: without it QByteArray would stop
    // after "A+B". Seven bytes go in, three characters come back.
    d.SText(QByteArray("A+B\0C+D", 7));
    d.GetPB()->Update();
    EXPECT_EQ(lesen(f->fID)->GetFormel(), QStringLiteral("A+B"));
}

TEST_F(KoreFormel, TheLongestTextFitsAndALongerOneIsRefused)
{
    // The limit counts bytes. An 'a' takes one, so here characters and bytes agree.
    const QString voll(TKoreFormel::MaxFormelBytes, QLatin1Char('a'));
    auto f = formel(voll);
    EXPECT_EQ(lesen(f->fID)->GetFormel(), voll);
    auto g = lesen(f->fID);
    EXPECT_THROW(g->SetFormel(voll + QLatin1Char('b')), ERangeError);
    EXPECT_EQ(g->GetFormel(), voll);
}

TEST_F(KoreFormel, RemovingTheFormulaRemovesItsTextAndVariables)
{
    auto f = formel(QStringLiteral("A + B"));
    auto andere = formel(QStringLiteral("C"));
    // Inserted as B, then A, so the order A, B found below comes from the key over the names.
    for (const char* name : {"B", "A"})
        qktest::MandantTestDb::Insert<TKoreFormelVariable>([&](TKoreFormelVariable& v) {
            v.fKore_Formel_ID = f->fID;
            v.SVariablenname(QString::fromLatin1(name));
        });
    std::vector<QString> namen;
    for (TKoreFormelVariable* v = f->LKore_Formel_Variable_Kore_Formel_Variablenname(); v && v->GetPB()->status() == 0;
         v->GetPB()->Next())
        namen.push_back(v->LVariablenname());
    EXPECT_EQ(namen, (std::vector<QString> {QStringLiteral("A"), QStringLiteral("B")}));

    const int32_t text = f->fFormel_ID;
    auto g = lesen(f->fID);
    g->GetPB()->Remove();
    ASSERT_EQ(g->GetPB()->status(), 0);
    EXPECT_FALSE(textVorhanden(text));
    EXPECT_TRUE(textVorhanden(andere->fFormel_ID));
    TBaseKoreFormelVariable v;
    v.GetPB()->SetStatusFilter({9});
    v.GetPB()->First();
    EXPECT_EQ(v.GetPB()->status(), 9);
}

TEST_F(KoreFormel, EqualsComparesTheTexts)
{
    auto f = formel(QStringLiteral("A"));
    auto a = lesen(f->fID);
    auto b = lesen(f->fID);
    EXPECT_TRUE(a->Equals(b.get()));
    // b is not saved: Equals has to see the text held in the object, not the stored one.
    b->SetFormel(QStringLiteral("B"));
    EXPECT_FALSE(a->Equals(b.get()));
}

TEST_F(KoreFormel, MovingToAnotherRowForgetsTheCachedText)
{
    auto f1 = formel(QStringLiteral("eins"));
    auto f2 = formel(QStringLiteral("zwei"));
    auto r = lesen(f1->fID);
    // This read fills the cache; without it there would be nothing to forget when r moves to the
    // second formula.
    EXPECT_EQ(r->GetFormel(), QStringLiteral("eins"));
    r->SetKeyID(f2->fID);
    r->GetPB()->Curr();
    EXPECT_EQ(r->GetFormel(), QStringLiteral("zwei"));
    EXPECT_EQ(r->GetMonatAsDateTime(), datum(2026, 4, 1));
    EXPECT_EQ(int32_t(r->LKore_Formel_Daten()->LKore_Formel_Kore_Formel_Daten()->fID), int32_t(f2->fID));
}

} // namespace
