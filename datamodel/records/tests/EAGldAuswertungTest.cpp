// Key-figure evaluations over a real client database: the combined code and name, the data kind
// with its primary-currency mark, the custom formats of columns and rows (a copied row gets a
// format of its own), the texts a column takes with it and the identity texts.

#include "datamodel/records/DMandantKlEAGldAuswertung.h"

#include "datamodel/records/DMandantKlEAFormat.h"
#include "datamodel/records/DMandantKlEAGliederung.h"
#include "datamodel/records/tests/MandantFixture.h"

#include <set>

namespace {

class EAGldAuswertungTest : public MandantFixture {
protected:
    // Members are initialised in the order of their declaration. The structure must stay ahead of
    // the evaluation, whose initialiser reads its ID and position.
    std::unique_ptr<TEAGliederung> root = qktest::MandantTestDb::Insert<TEAGliederung>([](TEAGliederung& g) {
        g.SArt_Nr(gtGuV);
        g.fPosIndex = 2;
        g.fIstRoot = true;
        g.SBezeichnung(QStringLiteral("GuV"));
    });
    std::unique_ptr<TEAGldAuswertung> auswertung = qktest::MandantTestDb::Insert<TEAGldAuswertung>([this](TEAGldAuswertung& a) {
        a.fCode = 15;
        a.SBezeichnung(QStringLiteral("Ertrag"));
        a.fEAGliederung_ID = root->fID;
        a.fEAGliederung_Code = root->fPosIndex;
    });

    // Returning the IDs and not a count lets a test notice when one format was deleted and another
    // created in its place.
    static std::set<int32_t> formate()
    {
        std::set<int32_t> ids;
        TBaseEAFormatierung f;
        f.GetPB()->SetStatusFilter({9});
        for (f.GetPB()->First(); f.GetPB()->status() == 0; f.GetPB()->Next())
            ids.insert(f.fID);
        return ids;
    }
    static int texte()
    {
        TEAFormelDaten d;
        d.GetPB()->SetStatusFilter({9});
        int n = 0;
        for (d.GetPB()->First(); d.GetPB()->status() == 0; d.GetPB()->Next())
            ++n;
        return n;
    }
    // Reads a record into a new object, so that the checks see what was stored and not what an
    // earlier object still holds. The status is checked with EXPECT because ASSERT cannot be used
    // in a function that returns a value.
    template <class R>
    static std::unique_ptr<R> lesen(int32_t id)
    {
        auto r = std::make_unique<R>();
        r->SetKeyID(id);
        r->GetPB()->Curr();
        EXPECT_EQ(r->GetPB()->status(), 0);
        return r;
    }
    // Inserts a row of the evaluation at the given position. With custom set, the insert also
    // creates a format record for the row and stores its ID there.
    std::unique_ptr<TEAGldAuswZeile> zeile(int32_t pos, bool custom)
    {
        return qktest::MandantTestDb::Insert<TEAGldAuswZeile>([&](TEAGldAuswZeile& z) {
            z.fEAGldAuswertung_ID = auswertung->fID;
            z.fEAGliederung_ID = root->fID;
            z.fPosIndex = pos;
            z.SHasCustomEAFormatierungAusw(custom);
        });
    }
};

TEST_F(EAGldAuswertungTest, CombinedCodeAndNameNameTheMainStructure)
{
    // The part before the slash is the position of the main structure, the part behind it the
    // evaluation's own code: 2 and 15 give "2/15". Without a structure the prefix and the slash
    // are both left out, as the second object shows.
    EXPECT_EQ(auswertung->LCombCode(), QStringLiteral("2/15"));
    EXPECT_EQ(auswertung->LCombBezeichnung(), QStringLiteral("GuV / Ertrag"));
    TEAGldAuswertung ohne;
    ohne.Init();
    ohne.fCode = 15;
    ohne.SBezeichnung(QStringLiteral("Ertrag"));
    EXPECT_EQ(ohne.LCombCode(), QStringLiteral("15"));
    EXPECT_EQ(ohne.LCombBezeichnung(), QStringLiteral("Ertrag"));
    EXPECT_TRUE(ohne.fFilterAktiv) << "a new evaluation filters";
    EXPECT_EQ(auswertung->IdText(), QStringLiteral("Kennzahlenauswertung 15 Ertrag"));
}

TEST_F(EAGldAuswertungTest, TheDataKindCarriesThePrimaryCurrencyMark)
{
    struct Fall {
        const char* gespeichert;
        const char* art;
        bool primaer;
    };
    // The mark is a "$" at the end of the stored text. The last case holds nothing but the mark,
    // so it reads as an empty kind with the primary currency set.
    const Fall faelle[] = {{"SALDO$", "SALDO", true}, {"SALDO", "SALDO", false}, {"", "", false}, {"$", "", true}};
    for (const Fall& f : faelle) {
        TEAGldAuswSpalte s;
        s.Init();
        // The setter of the base class stores the text as it is, mark included. The setter of the
        // derived class treats its argument as the kind alone and keeps the mark that is already
        // there.
        s.TBaseEAGldAuswSpalte::SDatenArt(QString::fromLatin1(f.gespeichert));
        EXPECT_EQ(s.LDatenArt(), QString::fromLatin1(f.art)) << f.gespeichert;
        EXPECT_EQ(s.LWaehrung_Primaer(), f.primaer) << f.gespeichert;
        // Writing the kind keeps the mark; writing the mark keeps the kind.
        s.SDatenArt(QStringLiteral("UMSATZ"));
        // Traced for "SALDO$": writing the kind gives "UMSATZ$", and taking the mark away then
        // gives "UMSATZ". For "SALDO" it runs the other way, from "UMSATZ" to "UMSATZ$".
        EXPECT_EQ(s.TBaseEAGldAuswSpalte::LDatenArt(), f.primaer ? QStringLiteral("UMSATZ$") : QStringLiteral("UMSATZ"));
        s.SWaehrung_Primaer(!f.primaer);
        EXPECT_EQ(s.TBaseEAGldAuswSpalte::LDatenArt(), f.primaer ? QStringLiteral("UMSATZ") : QStringLiteral("UMSATZ$"));
        EXPECT_EQ(s.LDatenArt(), QStringLiteral("UMSATZ"));
    }
}

TEST_F(EAGldAuswertungTest, AColumnCreatesAndRemovesItsCustomFormatAsFlagged)
{
    const std::set<int32_t> vorher = formate();
    auto s = qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = auswertung->fID;
        r.fPosIndex = 1;
    });
    // A column stored without the flag creates no format; its reference stays empty until the flag
    // is set and the column saved.
    EXPECT_EQ(formate(), vorher);
    auto r = lesen<TEAGldAuswSpalte>(s->fID);
    EXPECT_FALSE(r->LHasCustomEAFormatierung());
    r->SHasCustomEAFormatierung(true);
    // The flag takes effect with the update: the format is created along with it, and the column
    // then refers to it.
    r->GetPB()->Update();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_EQ(formate().size(), vorher.size() + 1);
    ASSERT_NE(r->LEACustomFormatierung(), nullptr);
    EXPECT_EQ(r->LEACustomFormatierung()->LMatchcode(), QStringLiteral("Custom Spaltenformat").toUpper()) << "stored upper-case";
    EXPECT_EQ(r->LEACustomFormatierung()->LFormatGruppe_Nr(), eafSpalte);

    auto wieder = lesen<TEAGldAuswSpalte>(s->fID);
    EXPECT_TRUE(wieder->LHasCustomEAFormatierung());
    // The flag is still set here but a format exists already, so the update has to keep it. A
    // second one would be left without any column referring to it.
    wieder->GetPB()->Update();
    EXPECT_EQ(formate().size(), vorher.size() + 1) << "a second save creates none";

    wieder->SHasCustomEAFormatierung(false);
    wieder->GetPB()->Update();
    ASSERT_EQ(wieder->GetPB()->status(), 0);
    // The unary plus turns the field into a plain number, which the comparison macro can take and
    // print.
    EXPECT_EQ(+wieder->fEACstFormatierung_ID, 0);
    EXPECT_EQ(formate(), vorher);
}

TEST_F(EAGldAuswertungTest, RemovingAColumnRemovesItsTextsAndFormat)
{
    const std::set<int32_t> vorher = formate();
    const int texteVorher = texte();
    auto s = qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& r) {
        r.fEAGldAuswertung_ID = auswertung->fID;
        r.fPosIndex = 1;
        r.SFormel(QStringLiteral("[1]-[2]"));
        r.SUeberschrift1(QStringLiteral("Monat"));
        r.SUeberschrift4(QStringLiteral("Summe"));
        r.SHasCustomEAFormatierung(true);
    });
    // The formula and the two headings give three text records. Texts that were not set add none.
    EXPECT_EQ(texte(), texteVorher + 3);
    EXPECT_EQ(formate().size(), vorher.size() + 1);
    auto r = lesen<TEAGldAuswSpalte>(s->fID);
    EXPECT_EQ(r->LUeberschrift4(), QStringLiteral("Summe"));
    // The column is read again first, so the removal starts from a fresh object that has to find
    // the texts and the format through the stored references.
    r->GetPB()->Remove();
    ASSERT_EQ(r->GetPB()->status(), 0);
    EXPECT_EQ(texte(), texteVorher);
    EXPECT_EQ(formate(), vorher);
}

TEST_F(EAGldAuswertungTest, ACopiedRowGetsAFormatOfItsOwn)
{
    const std::set<int32_t> vorher = formate();
    auto quelle = zeile(1, true);
    ASSERT_NE(+quelle->fEACstAuswFormat_ID, 0);
    auto q = lesen<TEAGldAuswZeile>(quelle->fID);
    EXPECT_TRUE(q->LHasCustomEAFormatierungAusw());
    ASSERT_NE(q->LEACustomAuswFormatierung(), nullptr);
    EXPECT_EQ(q->LEACustomAuswFormatierung()->LMatchcode(), QStringLiteral("Custom Zeilenformat (Textspalte)").toUpper());

    TEAGldAuswZeile kopie;
    kopie.Init();
    // Assign takes over the row including its wish for a custom format. The position is changed
    // afterwards, which sets the copy apart from its source.
    kopie.Assign(q.get());
    kopie.fPosIndex = 2;
    ASSERT_EQ(einfuegen(kopie), 0);
    EXPECT_NE(+kopie.fEACstAuswFormat_ID, 0);
    // With a shared format, removing one row would delete the format the other one still uses. The
    // copy therefore receives a new record when it is inserted.
    EXPECT_NE(+kopie.fEACstAuswFormat_ID, +quelle->fEACstAuswFormat_ID);
    EXPECT_EQ(formate().size(), vorher.size() + 2);

    // Removing the copy leaves the source's format alone.
    auto k = lesen<TEAGldAuswZeile>(kopie.fID);
    k->GetPB()->Remove();
    ASSERT_EQ(k->GetPB()->status(), 0);
    // Two formats were added, one for each row, and one of them goes with the copy. The next
    // checks make sure that the one left belongs to the source.
    EXPECT_EQ(formate().size(), vorher.size() + 1);
    EXPECT_TRUE(formate().count(quelle->fEACstAuswFormat_ID));
    ASSERT_NE(lesen<TEAGldAuswZeile>(quelle->fID)->LEACustomAuswFormatierung(), nullptr);
}

TEST_F(EAGldAuswertungTest, EvaluationsDifferingOnlyInTheGrandTotalTextAreEqual)
{
    auto a = lesen<TEAGldAuswertung>(auswertung->fID);
    a->SGesamtsummeText(QStringLiteral("Gesamt"));
    a->SUeberschrift1(QStringLiteral("Kopf"));
    a->GetPB()->Update();
    ASSERT_EQ(a->GetPB()->status(), 0);
    auto b = lesen<TEAGldAuswertung>(auswertung->fID);
    // The changes to b are never saved. They are compared with a fresh copy of the stored
    // evaluation, in which the total text is still "Gesamt" and the heading "Kopf".
    b->SGesamtsummeText(QStringLiteral("anders"));
    EXPECT_TRUE(lesen<TEAGldAuswertung>(auswertung->fID)->Equals(b.get()));
    // The counterpart to the check above: a different heading does make the evaluations unequal,
    // so Equals leaves out the total text and not all long texts.
    b->SUeberschrift1(QStringLiteral("anderer Kopf"));
    EXPECT_FALSE(lesen<TEAGldAuswertung>(auswertung->fID)->Equals(b.get()));
}

TEST_F(EAGldAuswertungTest, IdentityTextsOfColumnsAndReportLines)
{
    TEAGldAuswSpalte s;
    s.Init();
    s.fPosIndex = 3;
    s.SBezeichnung(QStringLiteral("Umsatz"));
    EXPECT_EQ(s.IdText(), QStringLiteral("Spalte 3 Umsatz"));
    // With an evaluation set, the column's text is followed by that of the evaluation, looked up
    // through the ID. Two spaces stand before "von", and the comparison is exact.
    s.fEAGldAuswertung_ID = auswertung->fID;
    EXPECT_EQ(s.IdText(), QStringLiteral("Spalte 3 Umsatz  von Kennzahlenauswertung 15 Ertrag"));

    auto bericht = qktest::MandantTestDb::Insert<TEAGldBericht>([](TEAGldBericht& b) {
        b.fCode = 1;
        b.SBezeichnung(QStringLiteral("Monat"));
    });
    EXPECT_EQ(bericht->IdText(), QStringLiteral("Bericht 1 Monat"));
    TEAGldBerichtZeile z;
    z.Init();
    z.fSortierung = 2;
    EXPECT_EQ(z.IdText(), QStringLiteral("Zeile 2"));
    z.fEAGldBericht_ID = bericht->fID;
    EXPECT_EQ(z.IdText(), QStringLiteral("Zeile 2 Bericht 1 Monat"));
}

TEST_F(EAGldAuswertungTest, RowsAndReportLinesInTheirOrder)
{
    std::vector<int32_t> ids;
    // The rows are stored with positions 3, 1, 2, so ids[0] has position 3. Read by position, the
    // order is ids[1], ids[2], ids[0], which differs from the order of insertion.
    for (int pos : {3, 1, 2})
        ids.push_back(zeile(pos, false)->fID);
    std::vector<int32_t> gelesen;
    for (TEAGldAuswZeile* z = auswertung->LEAGldAuswZeilen_PosIndex_ID(); z && z->GetPB()->status() == 0; z->GetPB()->Next())
        gelesen.push_back(z->fID);
    EXPECT_EQ(gelesen, (std::vector<int32_t> {ids[1], ids[2], ids[0]}));
    auto r = lesen<TEAGldAuswZeile>(ids[0]);
    EXPECT_EQ(r->LEAGldAuswSpalte(), nullptr);
    // The link is stored in the column, not in the row. The row's getter returned null before and
    // finds the column now, although the row itself was neither changed nor read again.
    auto auswahl = qktest::MandantTestDb::Insert<TEAGldAuswSpalte>([&](TEAGldAuswSpalte& s) { s.fEAGldAuswZeile_ID = ids[0]; });
    ASSERT_NE(r->LEAGldAuswSpalte(), nullptr);
    EXPECT_EQ(+r->LEAGldAuswSpalte()->fID, +auswahl->fID);
}

} // namespace
