// Purpose-text options over a real client database: the formula records created, changed and
// removed with the option, and the own formula records of a copied option.

#include "datamodel/records/DMandantKlVZOptionen.h"

#include "datamodel/records/tests/MandantFixture.h"

namespace {

// The helpers look at an option from two sides: lesen and option go through the option record,
// while formelRecords and formelText go straight to the formula table. A test can thus tell a
// wrong reference from a wrong or leftover formula record.
class VZOptionenTest : public MandantFixture {
protected:
    // Counts the formula records of the whole table, not those of one option, so expected numbers
    // add up over the options a test has created.
    static int formelRecords()
    {
        TBaseVZFormelDaten d;
        d.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            ++n;
        return n;
    }
    static QByteArray formelText(int32_t id)
    {
        TBaseVZFormelDaten d;
        d.SetKeyID(id);
        d.GetPB()->Curr();
        // Cuts at the first zero byte, or keeps the full length if there is none; otherwise the
        // comparison with "A2" would include whatever follows the terminator in the field.
        QByteArray text = d.LText();
        // The note field holds a zero-terminated text.
        text.truncate(text.indexOf('\0') < 0 ? text.size() : text.indexOf('\0'));
        return text;
    }
    // Hands out a fresh record, so formulas are seen as stored and not as left in the object that
    // wrote them.
    static std::unique_ptr<TVZOptionen> lesen(int32_t id)
    {
        auto o = std::make_unique<TVZOptionen>();
        o->SetKeyID(id);
        o->GetPB()->Curr();
        EXPECT_EQ(o->GetPB()->status(), 0);
        return o;
    }
    static std::unique_ptr<TVZOptionen> option(int32_t code, const QString& formel, const QString& opFormel)
    {
        return qktest::MandantTestDb::Insert<TVZOptionen>([&](TVZOptionen& o) {
            o.fCode = code;
            o.SFormel(formel);
            o.SOP_Formel(opFormel);
        });
    }
};

TEST_F(VZOptionenTest, FormulasAreWrittenToTheirOwnRecords)
{
    auto o = option(1, QStringLiteral("Rechnung ") + QStringLiteral("ÄÖÜ"), QString());
    ASSERT_EQ(o->GetPB()->status(), 0);
    EXPECT_NE(+o->fFormel_ID, 0);
    // An empty formula gets no record: its ID stays 0 and the count is 1, not 2.
    EXPECT_EQ(+o->fOP_Formel_ID, 0);
    EXPECT_EQ(formelRecords(), 1);
    EXPECT_EQ(lesen(o->fID)->LFormel(), QStringLiteral("Rechnung ÄÖÜ"));
    EXPECT_EQ(lesen(o->fID)->LOP_Formel(), QString());
}

TEST_F(VZOptionenTest, EmptyingAFormulaRemovesItsRecordAfterTheUpdate)
{
    auto o = option(1, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(formelRecords(), 2);
    auto r = lesen(o->fID);
    r->SOP_Formel(QString());
    r->SFormel(QStringLiteral("A2"));
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_EQ(+lesen(o->fID)->fOP_Formel_ID, 0);
    EXPECT_EQ(formelRecords(), 1);
    // The ID comes from the record as first inserted. Finding "A2" under it shows that a changed
    // formula is rewritten in its existing record, not stored in a new one.
    EXPECT_EQ(formelText(o->fFormel_ID), QByteArray("A2"));
}

TEST_F(VZOptionenTest, AnUpdateWithoutFormulasLeavesThemAlone)
{
    auto o = option(1, QStringLiteral("A"), QStringLiteral("B"));
    auto r = lesen(o->fID);
    // The formulas of r are neither read nor set before the update. The update has to tell "not
    // touched" from "emptied", or it would delete both formula records here.
    r->SBezeichnung(QStringLiteral("neu"));
    r->GetPB()->Update();
    EXPECT_EQ(formelRecords(), 2);
    EXPECT_EQ(+lesen(o->fID)->fFormel_ID, +o->fFormel_ID);
    EXPECT_EQ(lesen(o->fID)->LOP_Formel(), QStringLiteral("B"));
}

TEST_F(VZOptionenTest, RemovingAnOptionRemovesBothFormulaRecords)
{
    // A bystander with one formula. The count goes from 1 + 2 = 3 back to 1, and its text must
    // still be readable after the other option is gone.
    auto bleibt = option(2, QStringLiteral("X"), QString());
    auto o = option(1, QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_EQ(formelRecords(), 3);
    auto r = lesen(o->fID);
    r->GetPB()->Remove();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_EQ(formelRecords(), 1);
    EXPECT_EQ(lesen(bleibt->fID)->LFormel(), QStringLiteral("X"));
}

TEST_F(VZOptionenTest, ACopyGetsItsOwnFormulaRecords)
{
    auto quelle = option(1, QStringLiteral("A"), QStringLiteral("B"));
    auto q = lesen(quelle->fID);
    TVZOptionen kopie;
    kopie.Init();
    // Assign takes over the contents of an option that already has formula records. The insert
    // must create new ones, giving 2 + 2 = 4; with shared IDs, removing or changing one option
    // would damage the other.
    kopie.Assign(q.get());
    kopie.fCode = 2;
    kopie.GetPB()->Insert();
    ASSERT_EQ(kopie.GetPB()->status(), 0);
    EXPECT_EQ(formelRecords(), 4);
    EXPECT_NE(+kopie.fFormel_ID, +quelle->fFormel_ID);
    EXPECT_NE(+kopie.fOP_Formel_ID, +quelle->fOP_Formel_ID);
    EXPECT_EQ(lesen(kopie.fID)->LFormel(), QStringLiteral("A"));
    EXPECT_EQ(lesen(kopie.fID)->LOP_Formel(), QStringLiteral("B"));
    EXPECT_EQ(formelText(quelle->fFormel_ID), QByteArray("A"));
}

TEST_F(VZOptionenTest, OptionsAreEqualOnlyWithEqualFormulas)
{
    auto a = option(1, QStringLiteral("A"), QStringLiteral("B"));
    auto q = lesen(a->fID);
    struct Fall {
        const char* formel;
        const char* opFormel;
        bool gleich;
    };
    const Fall faelle[] = {{"A", "B", true}, {"A", "C", false}, {"X", "B", false}, {"", "B", false}};
    for (const Fall& f : faelle) {
        // Reads the same row again for each case and does not store the changes, so the formulas
        // are the sole difference. The last case sets an empty first formula, which must count as
        // different from "A".
        auto r = lesen(a->fID);
        r->SFormel(QString::fromLatin1(f.formel));
        r->SOP_Formel(QString::fromLatin1(f.opFormel));
        EXPECT_EQ(q->Equals(r.get()), f.gleich) << f.formel << "/" << f.opFormel;
    }
}

} // namespace
