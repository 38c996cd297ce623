// Widening an evaluation over cost accounting: columns and rows that ask for the sum lines of a
// cost-centre structure or for its single units become one column or row each, profit centres
// laid across become blocks of columns, and the single-column commands widen and merge. Every
// amount is checked against the cost balances written for the test.

#include "app/evaluation/EAGldAuswResult.h"

#include "app/balancecache/cache/tests/KoreMonatTestdaten.h"
#include "app/booking/dialog/tests/BuchenDFixture.h"
#include "app/evaluation/EAGldResultSystem.h"
#include "app/evaluation/tests/AuswertungsZeilen.h"
#include "app/evaluation/tests/FormatSaetze.h"
#include "app/structures/EAGldFormeln.h"

#include "datamodel/records/DMandantKlEAGliederung.h"

#include <map>

namespace {

// Fixture for the widening tests. SetUp stores one cost type, one profit centre, five cost centres
// with January 2024 balances and the cost-centre structure below wurzel. A test then lays out
// columns over a structure, hangs a selection on the row where it needs one, and calls rechnen
// before it reads the widened columns, rows and amounts.
class EAGldAuswErweitern : public BuchenD {
protected:
    void SetUp() override
    {
        BuchenD::SetUp();
        // A fatal assertion in the base SetUp leaves just that function, so without this check the
        // inserts below would run on a half-prepared database.
        if (HasFatalFailure())
            return;
        // The cost type and the profit centre must exist before the loop, because each balance row
        // below carries their IDs.
        koart = KoreStammAnlegen<TBaseKostenart>("KA1", "Material");
        prf = KoreStammAnlegen<TBaseProfitcenter>("P0", "Zentrale");
        // Cost centres in January 2024; K5 lies in a deleted line only.
        const struct {
            const char* code;
            const char* name;
            // The amounts are chosen so that every combination has its own total: 15 can only be
            // K1 + K2, and the whole structure gives 1115, or 1122 if K5 slipped in. A wrong
            // amount in a failing test therefore tells which cost centre is missing or too many.
            const char* betrag;
        } kst[] = {{"K1", "Büro", "10"}, {"K2", "Lager", "5"}, {"K3", "Außendienst", "100"}, {"K4", "Werkstatt", "1000"}, {"K5", "Alt", "7"}};
        for (const auto& k : kst) {
            const int32_t id = stamm<TBaseKostenstelle>(k.code, k.name);
            einheit[k.code] = id;
            // The first ID is the cost centre and the second the cost object. The 0 means that
            // these balances belong to no cost object, which the test mixing both kinds relies on.
            TKoreMonatTestdaten {id, 0, koart, prf, 2024, 1, C(k.betrag), Currency(), Currency()}.Einfuegen();
        }
        // Root
        //   Verwaltung (sum)  -> Büro-Summe (sum) -> K1; K2
        //   Vertrieb (sum)    -> Außen (sum) -> K3
        //   K4 (data line directly below the root)
        //   a deleted sum line with K5
        wurzel = gld(0, 1, 0, "Kostenstellen");
        // Lines are inserted from the top down, since a child needs the ID its parent got from the
        // insert. The positions 10, 20 and 30 give the order of the lines below the root.
        const int32_t verwaltung = gld(wurzel, 10, 0, "Verwaltung");
        const int32_t buero = gld(verwaltung, 11, 0, "Büro-Summe");
        gld(buero, 1, einheit["K1"]);
        gld(verwaltung, 12, einheit["K2"]);
        const int32_t vertrieb = gld(wurzel, 20, 0, "Vertrieb");
        const int32_t aussen = gld(vertrieb, 21, 0, "Außen");
        gld(aussen, 1, einheit["K3"]);
        gld(wurzel, 30, einheit["K4"]);
        // Only the sum line carries the deleted position. K5's own line below it has the ordinary
        // position 1, so K5 stays out only if the deletion of a parent counts for the lines under
        // it.
        const int32_t weg = gld(wurzel, kGeloeschtePosIndex, 0, "Gelöscht");
        gld(weg, 1, einheit["K5"]);
    }
    template <class R>
    static int32_t stamm(const char* code, const char* name)
    {
        // The code is read as Latin-1 and the name as UTF-8, because names such as Büro contain
        // umlauts. Code passed here must stay plain ASCII.
        return qktest::MandantTestDb::Insert<R>([&](R& r) {
                   r.SCode(QString::fromLatin1(code));
                   r.SBezeichnung(QString::fromUtf8(name));
               })->fID;
    }
    // A line of a cost-centre (or, by feld, profit-centre) structure; a data line with a unit.
    static int32_t gld(int32_t vorgaenger, int32_t pos, int32_t einheit, const char* name = "",
                       int32_t TBaseEAGliederungRow::*feld = &TBaseEAGliederungRow::fKostenstelle_ID)
    {
        return qktest::MandantTestDb::Insert<TBaseEAGliederung>([&](TBaseEAGliederung& r) {
                   r.fVorgaenger_ID = vorgaenger;
                   r.fPosIndex = pos;
                   r.fIstDaten = einheit != 0;
                   r.*feld = einheit;
                   r.SBezeichnung(QString::fromUtf8(name));
                   r.SLinearSort(QStringLiteral("%1%2.%3").arg(feld == &TBaseEAGliederungRow::fKostenstelle_ID ? "KST" : "PRF").arg(vorgaenger).arg(pos));
               })->fID;
    }
    // Builds the structure that the cost tests evaluate, with one line reading the balance of the
    // test's cost type. The callers declare the result before the manager, so it is destroyed
    // after the manager that was loaded from it.
    std::unique_ptr<TEAGliederungEx> kennzahlen()
    {
        auto k = struktur("Kennzahlen");
        // The formula names the cost type by its database ID and not by its code KA1: with ID 12
        // the text is =Saldo("@K12").
        linie(k.get(), "Kosten", QStringLiteral("=Saldo(\"@K%1\")").arg(koart).toLatin1().constData());
        return k;
    }
    // The January cost of the named cost centres.
    static Currency summe(std::initializer_list<const char*> codes)
    {
        // These figures repeat the amounts of SetUp and must change together with them. K5 has no
        // entry, so asking for it throws from at() instead of quietly adding zero.
        static const std::map<QString, Currency> betrag {{"K1", C("10")}, {"K2", C("5")}, {"K3", C("100")}, {"K4", C("1000")}};
        Currency s;
        for (const char* c : codes)
            s += betrag.at(QString::fromLatin1(c));
        return s;
    }
    // The structure as one row with a column reading the row's cost centres, and the row asking
    // for the cost centres of the test's structure down to level (-1: the single cost centres);
    // the row's selection.
    TEAGldAuswSpalteEx& zeilenJeKostenstelle(TEAGldAuswResultMgr& mgr, TEAGliederungEx& k, int level) const
    {
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        spalten.push_back(spalte("ZEILE"));
        // The column has no cost centres of its own and takes them from the row, so widening the
        // row is enough to give each new row its own amount.
        spalten.back()->Rec.SExtKoreAusZeile_Nr(eskAusZeile);
        mgr.LoadGliederung(k, std::move(spalten));
        // A row's selection has the same type as a column, but it is attached to the row and does
        // not join the evaluation's columns.
        auto auswahl = spalte("AUSWAHL");
        auswahl->Rec.SExtKoreAusZeile_Nr(eskKst);
        auswahl->Rec.fExtKstGliederung_ID = wurzel;
        auswahl->Rec.fExtKstDatenLevel = level;
        // The row exists only after LoadGliederung, so the selection cannot be attached earlier. A
        // caller that changes it through the returned reference has to do so before rechnen,
        // because widening gives the rows selections of their own.
        mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(auswahl);
        return *mgr.Auswertung().Zeilen.front()->ZeilenDaten;
    }
    // An evaluation of the stored structure with a description column and a value column "WERT";
    // its row.
    static TEAGldAuswZeileEx& gespeicherteZeile(TEAGldAuswResultMgr& mgr, int32_t gliederungID)
    {
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        spalten.push_back(spalte("BEZ"));
        spalten.back()->Rec.SSpezialspalte_Nr(essBezeichnung);
        spalten.push_back(spalte("WERT"));
        // LoadGliederung wants a structure, though the row is to use a stored one. This empty
        // local serves just to create the row and ends with the function.
        TEAGliederungEx platzhalter;
        mgr.LoadGliederung(platzhalter, std::move(spalten));
        TEAGldAuswZeileEx& zeile = *mgr.Auswertung().Zeilen.front();
        // The row must not keep pointing at the local structure once this function returns. With
        // the pointer cleared, the ID set next names the structure to evaluate.
        zeile.Gliederung = nullptr;
        zeile.EAGliederung_ID = gliederungID;
        return zeile;
    }
    // Runs the steps in the order they need: LoadFromAuswertung widens rows and columns, the date
    // fixes the month that relative periods refer to, and ReCalc fills the cells. Tests call it a
    // second time on the same manager to show that widening is not repeated.
    static void rechnen(TEAGldAuswResultMgr& mgr)
    {
        mgr.LoadFromAuswertung();
        mgr.SetAktuelles_Datum(QDate(2024, 1, 31));
        mgr.ReCalc();
    }
    // The cost-line cell of each evaluation row's result row, in row order.
    static std::vector<const TEAGldAuswResultItm*> kostenJeZeile(const TEAGldAuswResultMgr& mgr, int spalte)
    {
        std::vector<const TEAGldAuswResultItm*> r;
        // With a grand total, the rows hang one level deeper, below the total as the root's first
        // sub row. Without it they lie directly below the root.
        const TEAGldAuswResultRow* oben = mgr.KoreGesamtsummeVorhanden() ? mgr.Root()->SubRows().GetItem(0) : mgr.Root();
        for (int i = 0; i < oben->SubRows().Count(); ++i) {
            const TEAGldAuswResultRow* z = oben->SubRows().GetItem(i);
            // The first sub row is the cost line, as kennzahlen puts it first. A row without lines
            // gives nullptr rather than being left out, so index i still belongs to evaluation row
            // i; callers check for null before reading.
            r.push_back(z->SubRows().Count() > 0 ? z->SubRows().GetItem(0)->Item(spalte) : nullptr);
        }
        return r;
    }

    int32_t koart = 0, wurzel = 0, prf = 0;
    std::map<QString, int32_t> einheit;
};

// The cost centres are asked for in the column itself here, so the row stays one row and the
// widening shows in the number and order of the columns.
TEST_F(EAGldAuswErweitern, ACostColumnWidensIntoTheSumLinesOfItsStructureAsDeepAsItsLevel)
{
    const struct Fall {
        // Level 1 asks for the sum lines below the root and level 2 for their sub-sums as well. At
        // 0 and -2 the column is not widened and reads the whole structure: 10 + 5 + 100 + 1000 =
        // 1115, without the 7 of the deleted line.
        int level;
        std::vector<const char*> namen;
        // At level 2 the columns overlap: Verwaltung shows 15 and its Büro-Summe 10 of the same
        // money, and Vertrieb and Außen both show 100. Adding the columns up would count costs
        // twice.
        std::vector<Currency> werte;
    } faelle[] = {
        {1, {"Verwaltung", "Vertrieb"}, {summe({"K1", "K2"}), summe({"K3"})}},
        // Each sum line followed by its own sum lines; data lines give no column.
        {2, {"Verwaltung", "Büro-Summe", "Vertrieb", "Außen"}, {summe({"K1", "K2"}), summe({"K1"}), summe({"K3"}), summe({"K3"})}},
        {0, {"KST"}, {summe({"K1", "K2", "K3", "K4"})}},
        {-2, {"KST"}, {summe({"K1", "K2", "K3", "K4"})}},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.level);
        auto k = kennzahlen();
        TEAGldAuswResultMgr mgr;
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        spalten.push_back(spalte("KST"));
        spalten.back()->Rec.SExtKoreAusZeile_Nr(eskKst);
        spalten.back()->Rec.fExtKstGliederung_ID = wurzel;
        spalten.back()->Rec.fExtKstDatenLevel = f.level;
        // A plain column behind the widened one shows that the new columns are put in its place
        // and that what follows keeps its position and value.
        spalten.push_back(spalte("DANACH", "=200"));
        mgr.LoadGliederung(*k, std::move(spalten));
        rechnen(mgr);
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
        const auto& s = mgr.Auswertung().Spalten;
        // The count is asserted before the loop because the columns are indexed below; a shorter
        // list would be read past its end.
        ASSERT_EQ(s.size(), f.namen.size() + 1);
        const TEAGldAuswResultRow* kosten = mgr.Root()->SubRows().GetItem(0);
        for (size_t c = 0; c < f.namen.size(); ++c) {
            SCOPED_TRACE(f.namen[c]);
            EXPECT_EQ(kosten->Item(int(c))->Wert, f.werte[c]);
            if (f.level >= 1) {
                // The line's name goes into the two display fields, while the name in the record
                // is left as it was. At levels 0 and -2 there is no such line to name, hence the
                // condition above.
                EXPECT_EQ(s[c]->Bezeichnung2, QString::fromUtf8(f.namen[c]));
                EXPECT_EQ(s[c]->KoreBezeichnung, QString::fromUtf8(f.namen[c]));
                EXPECT_EQ(s[c]->Rec.LBezeichnung(), QStringLiteral("KST")) << "the stored name stays";
            }
        }
        EXPECT_EQ(s.back()->Rec.LMatchcode(), QStringLiteral("DANACH"));
        EXPECT_EQ(kosten->Item(int(f.namen.size()))->Wert, C("200"));
        if (f.level == 2) {
            // The original column was replaced, so a pointer back to it would dangle; the columns
            // of the first level therefore have no parent. Büro-Summe at index 1 points to
            // Verwaltung at index 0, which is still in the list.
            EXPECT_EQ(s[0]->ErweitertVonParent, nullptr) << "the widened column is gone";
            EXPECT_EQ(s[1]->ErweitertVonParent, s[0].get()) << "a sub-sum is widened from its sum";
        }
        // Built again, the widened columns stay as they are.
        rechnen(mgr);
        // Level 2, for example, must still have 4 + 1 = 5 columns after the second run.
        EXPECT_EQ(mgr.Auswertung().Spalten.size(), f.namen.size() + 1);
        EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->Item(0)->Wert, f.werte[0]);
        if (f.level == 0) {
            // The extra cent lies in February and stays in the database for the case that follows.
            // That case is calculated for the end of January, so it still expects 1115 and not
            // 1115.01.
            TKoreMonatTestdaten {einheit["K2"], 0, koart, prf, 2024, 2, C("0.01"), Currency(), Currency()}.Einfuegen();
            mgr.LoadFromAuswertung();
            // The steps of rechnen are written out because that helper always sets the January
            // date. The expected 1115.01 also shows that January's costs still count at the end of
            // February.
            mgr.SetAktuelles_Datum(QDate(2024, 2, 29));
            mgr.ReCalc();
            EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->Item(0)->Wert, f.werte[0] + C("0.01")) << "a cost balance written afterwards shows";
        }
    }
}

// The selection now lies in the row, and the rows it becomes are gathered under a grand total.
// What a row covers depends on the level: the totals are 15 + 100 = 115 for the sum lines, 10 +
// 100 = 110 for the sub-sums and 1115 for the single cost centres.
TEST_F(EAGldAuswErweitern, RowsAskingForTheCostCentresOfAStructureBecomeOneRowPerSumLineOrUnit)
{
    const struct Fall {
        const char* name;
        int level;
        std::vector<const char*> zeilen;
        std::vector<Currency> werte;
        // The row's own code moves up to the profit-centre sum; a sub-sum row names its sum there.
        std::vector<const char*> summe;
    } faelle[] = {
        {"sum lines", 1, {"Verwaltung", "Vertrieb"}, {summe({"K1", "K2"}), summe({"K3"})}, {"P9", "P9"}},
        // A sum line with sum lines below gives way to them.
        {"sub-sums", 2, {"Büro-Summe", "Außen"}, {summe({"K1"}), summe({"K3"})}, {"Verwaltung", "Vertrieb"}},
        {"single cost centres",
         -1,
         {"Büro", "Lager", "Außendienst", "Werkstatt"},
         {summe({"K1"}), summe({"K2"}), summe({"K3"}), summe({"K4"})},
         {"P9", "P9", "P9", "P9"}},
    };
    // The format is attached to the rows' structure and is looked for again on the grand total,
    // which has to take it over from there.
    const int32_t format = formatSatz(eafReihe, 41, {{95, eaftFont_Bold, QStringLiteral("J")}});
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.name);
        auto k = kennzahlen();
        k->Rec().fEAFormatierung_ID = format;
        TEAGldAuswResultMgr mgr;
        // The flag is set through the returned reference before the calculation, so it is part of
        // the selection that OrigZeilenDaten must hand back unchanged further down.
        zeilenJeKostenstelle(mgr, *k, f.level).Rec.fKore_Umlegen = true;
        // P9 is the code the row has before widening. Each new row needs its own code field, so P9
        // is expected in the field for the profit-centre sum.
        mgr.Auswertung().Zeilen.front()->KoreCode = QStringLiteral("P9");
        rechnen(mgr);
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();

        const auto& z = mgr.Auswertung().Zeilen;
        ASSERT_EQ(z.size(), f.zeilen.size());
        ASSERT_TRUE(mgr.KoreGesamtsummeVorhanden());
        const auto zellen = kostenJeZeile(mgr, 0);
        ASSERT_EQ(zellen.size(), f.zeilen.size());
        Currency gesamt;
        for (size_t i = 0; i < z.size(); ++i) {
            SCOPED_TRACE(f.zeilen[i]);
            EXPECT_EQ(z[i]->KoreBezeichnung, QString::fromUtf8(f.zeilen[i]));
            // A row for a single cost centre carries that unit's code, while a sum line has a name
            // but no code.
            EXPECT_EQ(z[i]->KoreCode.isEmpty(), f.level != -1);
            // Level 2 is checked by name, because there the sum line above takes the place:
            // Büro-Summe stands under Verwaltung. The other levels are checked by code and find
            // P9.
            EXPECT_EQ(f.level == 2 ? z[i]->ProfitcenterSummeBezeichnung : z[i]->ProfitcenterSummeCode, QString::fromUtf8(f.summe[i]));
            // The first row is the model of the others and has none itself; the later rows point
            // to it.
            EXPECT_EQ(z[i]->VorbildZeile, i == 0 ? nullptr : z[0].get());
            ASSERT_NE(zellen[i], nullptr);
            EXPECT_EQ(zellen[i]->Wert, f.werte[i]);
            gesamt += f.werte[i];
        }
        // The expected total is added up from the table and not from the cells, so it fails if a
        // row is missing from the grand total or counted twice.
        EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->Item(0)->Wert, gesamt) << "the grand total of the rows";
        EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->gld()->Rec().fEAFormatierung_ID, format) << "in the format of the rows' structure";
        // Widening replaces the selections of the rows, so the one originally set is kept apart.
        // It must still name the structure's root and not one of the lines the rows were made
        // from.
        ASSERT_NE(mgr.Auswertung().OrigZeilenDaten, nullptr);
        EXPECT_EQ(mgr.Auswertung().OrigZeilenDaten->Rec.fExtKstGliederung_ID, wurzel) << "the selection as the caller gave it";
        EXPECT_TRUE(mgr.Auswertung().OrigZeilenDaten->Rec.fKore_Umlegen);
        // Built again, nothing is widened twice.
        rechnen(mgr);
        EXPECT_EQ(mgr.Auswertung().Zeilen.size(), f.zeilen.size());
        EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->Item(0)->Wert, gesamt);
    }
}

// The selection names two kinds of unit at once, by code ranges instead of a structure. The rows
// are put one after the other, 2 cost centres + 1 cost object = 3, and not combined with each
// other, which would give 2 x 1 = 2.
TEST_F(EAGldAuswErweitern, ARowOfCostCentresAndCostObjectsBecomesTheCostCentreRowsThenTheCostObjectRows)
{
    const int32_t t1 = KoreStammAnlegen<TBaseKostentraeger>("T1", "Auftrag");
    // This balance has a cost object and no cost centre, the reverse of the fixture's balances. No
    // stored balance names both, so a row asking for both together would find nothing.
    TKoreMonatTestdaten {0, t1, koart, KoreStammAnlegen<TBaseProfitcenter>("P8"), 2024, 1, C("-40"), Currency(), Currency()}.Einfuegen();
    auto k = kennzahlen();
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("ZEILE"));
    spalten.back()->Rec.SExtKoreAusZeile_Nr(eskAusZeile);
    mgr.LoadGliederung(*k, std::move(spalten));
    auto auswahl = spalte("AUSWAHL");
    auswahl->Rec.SExtKoreAusZeile_Nr(eskKst);
    auswahl->Auswahl_KstVonCode = QStringLiteral("K3");
    auswahl->Auswahl_KstBisCode = QStringLiteral("K4");
    auswahl->Rec.fExtKstDatenLevel = -1;
    // A range with the same code at both ends selects exactly one cost object.
    auswahl->Auswahl_KtrVonCode = auswahl->Auswahl_KtrBisCode = QStringLiteral("T1");
    auswahl->Rec.fExtKtrDatenLevel = -1;
    mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(auswahl);
    rechnen(mgr);
    const auto& z = mgr.Auswertung().Zeilen;
    ASSERT_EQ(z.size(), 3u);
    const char* codes[] = {"K3", "K4", "T1"};
    const auto zellen = kostenJeZeile(mgr, 0);
    ASSERT_EQ(zellen.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(z[i]->KoreCode, QString::fromLatin1(codes[i]));
        ASSERT_NE(zellen[i], nullptr);
        // The cost object's balance was written as -40 and is expected as 40, while the cost
        // centres keep the sign they were stored with.
        EXPECT_EQ(zellen[i]->Wert, i == 0 ? summe({"K3"}) : i == 1 ? summe({"K4"}) : C("40")) << "cost objects carry the credit sign the cache keeps";
    }
    // The row was made from a selection by cost centre, so its kind has to be switched to cost
    // object and its list of cost centres emptied, or it would still be limited to K3 and K4.
    EXPECT_EQ(z[2]->ZeilenDaten->Rec.LExtKoreAusZeile_Nr(), eskKtr);
    EXPECT_TRUE(z[2]->ZeilenDaten->KstIDListe.isEmpty()) << "no cross product";
}

// K1 and K2 also have the fixture's 10 and 5 under the profit centre P0, which is not in the
// structure used here. The expected 20 and 3 thus show that each row is limited to its own profit
// centre; otherwise the total would be 38 instead of 23.
TEST_F(EAGldAuswErweitern, ARowAskingForItsProfitCentresBecomesOneRowPerProfitCentreOrSumLine)
{
    const int32_t p1 = stamm<TBaseProfitcenter>("P1", "Nord");
    const int32_t p2 = stamm<TBaseProfitcenter>("P2", "Süd");
    TKoreMonatTestdaten {einheit["K1"], 0, koart, p1, 2024, 1, C("20"), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {einheit["K2"], 0, koart, p2, 2024, 1, C("3"), Currency(), Currency()}.Einfuegen();
    const auto prfGld = [](int32_t vorgaenger, int32_t pos, int32_t prf, const char* name) {
        return gld(vorgaenger, pos, prf, name, &TBaseEAGliederungRow::fProfitcenter_ID);
    };
    const int32_t prfWurzel = prfGld(0, 1, 0, "Alle Regionen");
    const int32_t nord = prfGld(prfWurzel, 1, 0, "Nordgruppe");
    // The data lines have no name of their own, so the label Nord expected for single units must
    // come from the profit centre itself.
    prfGld(nord, 1, p1, "");
    const int32_t sued = prfGld(prfWurzel, 2, 0, "Südgruppe");
    prfGld(sued, 1, p2, "");
    const struct Fall {
        int level;
        const char* zeilen[2];
        // Single profit centres bring their code into the row. The sum lines have none, so the
        // code is expected to be empty.
        const char* codes[2];
    } faelle[] = {{-1, {"Nord", "Süd"}, {"P1", "P2"}}, {1, {"Nordgruppe", "Südgruppe"}, {"", ""}}};
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.level);
        auto k = kennzahlen();
        TEAGldAuswResultMgr mgr;
        std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
        // The row's cost centres and its profit centres.
        spalten.push_back(spalte("ZEILE"));
        spalten.back()->Rec.SExtKoreAusZeile_Nr(eskAusZeile);
        // Without this flag the column would not look at the row's profit centres, and the widened
        // rows could not differ in their amounts.
        spalten.back()->Rec.fExtPrfAusZeile = true;
        mgr.LoadGliederung(*k, std::move(spalten));
        auto auswahl = spalte("AUSWAHL");
        auswahl->Rec.SExtKoreAusZeile_Nr(eskKst);
        auswahl->Auswahl_KstVonCode = QStringLiteral("K1");
        auswahl->Auswahl_KstBisCode = QStringLiteral("K2");
        auswahl->Rec.fExtPrfGliederung_ID = prfWurzel;
        auswahl->Rec.fExtPrfDatenLevel = f.level;
        mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(auswahl);
        rechnen(mgr);
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
        const auto& z = mgr.Auswertung().Zeilen;
        ASSERT_EQ(z.size(), 2u);
        const auto zellen = kostenJeZeile(mgr, 0);
        ASSERT_EQ(zellen.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            SCOPED_TRACE(f.zeilen[i]);
            EXPECT_EQ(z[i]->KoreBezeichnung, QString::fromUtf8(f.zeilen[i]));
            EXPECT_EQ(z[i]->KoreCode, QString::fromLatin1(f.codes[i]));
            // Both cases expect the same IDs, because each sum line contains exactly one profit
            // centre; only labels and codes differ between them.
            EXPECT_EQ(z[i]->ZeilenDaten->PrfIDListe, QStringList {QString::number(i == 0 ? p1 : p2)});
            ASSERT_NE(zellen[i], nullptr);
            EXPECT_EQ(zellen[i]->Wert, C(i == 0 ? "20" : "3"));
        }
        EXPECT_EQ(z[1]->VorbildZeile, z[0].get());
        EXPECT_EQ(mgr.Root()->SubRows().GetItem(0)->Item(0)->Wert, C("23"));
    }
}

// Rows widened from one row share its structure: a line whose formula names another line by its
// GUID reads that line of its own row, computed over the row's own cost centre.
TEST_F(EAGldAuswErweitern, ALineNamingAnotherByItsGUIDReadsItInItsOwnWidenedRow)
{
    auto k = kennzahlen();
    TEAGliederungEx* kosten = k->Lebende().front();
    // The formula below is put together from this GUID, so an empty one would make a formula that
    // names no line.
    ASSERT_FALSE(kosten->MyGUID().isEmpty());
    linie(k.get(), "Doppelt", (QStringLiteral("=") + EAGldGUIDIdentifier(kosten->MyGUID()) + QStringLiteral(" * 2")).toLatin1().constData());
    TEAGldAuswResultMgr mgr;
    zeilenJeKostenstelle(mgr, *k, -1);
    rechnen(mgr);
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    const auto& z = mgr.Auswertung().Zeilen;
    // The four rows use the same structure, so the same GUID occurs once in each of them. If the
    // reference were resolved in the first row, K2 would show 10 * 2 = 20 instead of its own 5 * 2
    // = 10.
    ASSERT_EQ(z.size(), 4u);
    const TEAGldAuswResultRow* oben = mgr.KoreGesamtsummeVorhanden() ? mgr.Root()->SubRows().GetItem(0) : mgr.Root();
    ASSERT_EQ(oben->SubRows().Count(), 4);
    const char* codes[] = {"K1", "K2", "K3", "K4"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(codes[i]);
        EXPECT_EQ(z[size_t(i)]->VorbildZeile, i == 0 ? nullptr : z[0].get());
        const TEAGldAuswResultRow* zeile = oben->SubRows().GetItem(i);
        // Two lines are expected per row: the cost line first, then the line doubling it.
        ASSERT_EQ(zeile->SubRows().Count(), 2);
        EXPECT_EQ(zeile->SubRows().GetItem(0)->Item(0)->Wert, summe({codes[i]}));
        EXPECT_EQ(zeile->SubRows().GetItem(1)->Item(0)->Wert, summe({codes[i]}) * 2);
    }
}

// The profit centres are spread over columns here, so the row stays single and the column list is
// multiplied. The columns are checked after loading, before any amount exists, and the amounts
// after the calculation.
TEST_F(EAGldAuswErweitern, ARowWithItsProfitCentresAcrossMakesOneBlockOfColumnsPerProfitCentreAndASumBlock)
{
    const int32_t p1 = stamm<TBaseProfitcenter>("P1", "Nord");
    const int32_t p2 = stamm<TBaseProfitcenter>("P2", "Süd");
    TKoreMonatTestdaten {einheit["K1"], 0, koart, p1, 2024, 1, C("20"), Currency(), Currency()}.Einfuegen();
    TKoreMonatTestdaten {einheit["K2"], 0, koart, p2, 2024, 1, C("3"), Currency(), Currency()}.Einfuegen();
    const auto prfGld = [](int32_t vorgaenger, int32_t pos, int32_t prf, const char* name) {
        return gld(vorgaenger, pos, prf, name, &TBaseEAGliederungRow::fProfitcenter_ID);
    };
    const int32_t prfWurzel = prfGld(0, 1, 0, "Alle Regionen");
    // The second profit centre is inserted first. The blocks must still come out as Nord, then
    // Süd, which ties their order to the position in the structure and not to the order of the
    // inserts.
    prfGld(prfWurzel, 2, p2, "");
    prfGld(prfWurzel, 1, p1, "");

    auto k = kennzahlen();
    TEAGldAuswResultMgr mgr;
    std::vector<std::unique_ptr<TEAGldAuswSpalteEx>> spalten;
    spalten.push_back(spalte("BEZ"));
    spalten.back()->Rec.SSpezialspalte_Nr(essBezeichnung);
    // The first two cost centres, the profit centres from the row.
    const auto kore = [&](const char* mc, const char* formel) {
        spalten.push_back(spalte(mc, formel));
        spalten.back()->Rec.SExtKoreAusZeile_Nr(eskKst);
        spalten.back()->Auswahl_KstVonCode = QStringLiteral("K1");
        spalten.back()->Auswahl_KstBisCode = QStringLiteral("K2");
        spalten.back()->Rec.fExtPrfAusZeile = true;
    };
    kore("WERT", "");
    // The label is joined to the profit centre's name, giving Nord Ist. A column without a label,
    // such as DOPPELT, keeps it empty and does not receive the bare name.
    spalten.back()->Bezeichnung2 = QStringLiteral("Ist");
    spalten.push_back(spalte("WERTX", "=1"));
    // WERT inside WERTX is no reference to the column WERT.
    kore("DOPPELT", "=WERT * 2 + WERTX");
    mgr.LoadGliederung(*k, std::move(spalten));
    auto auswahl = spalte("AUSWAHL");
    auswahl->Rec.SExtKoreAusZeile_Nr(eskKoart);
    auswahl->Rec.fExtPrfGliederung_ID = prfWurzel;
    auswahl->Rec.fExtPrfDatenLevel = -1;
    // The first flag lays the profit centres across, the second asks for the additional block over
    // the whole structure.
    auswahl->Rec.fExtPrfQuer = auswahl->Rec.fExtPrfMitSumme = true;
    mgr.Auswertung().Zeilen.front()->ZeilenDaten = std::move(auswahl);
    // Only the loading step runs here, as the blocks are already complete after it. Calculation
    // follows further down.
    mgr.LoadFromAuswertung();
    const auto& s = mgr.Auswertung().Spalten;
    const struct {
        const char* mc;
        const char* bez2;
        const char* kore;
        const char* formel;
    } erwartet[] = {{"BEZ_1", "", "", ""},
                    {"WERT_1", "Nord Ist", "Nord", ""},
                    {"WERTX_1", "", "", "=1"},
                    {"DOPPELT_1", "", "Nord", "=WERT_1 * 2 + WERTX_1"},
                    {"WERT_2", "Süd Ist", "Süd", ""},
                    {"WERTX_2", "", "", "=1"},
                    {"DOPPELT_2", "", "Süd", "=WERT_2 * 2 + WERTX_2"},
                    {"WERT_3", "Alle Regionen Ist", "Alle Regionen", ""},
                    {"WERTX_3", "", "", "=1"},
                    {"DOPPELT_3", "", "Alle Regionen", "=WERT_3 * 2 + WERTX_3"}};
    // The description column occurs once and the other three columns once per block: 1 + 3 * 3 =
    // 10.
    ASSERT_EQ(s.size(), std::size(erwartet));
    for (size_t c = 0; c < s.size(); ++c) {
        SCOPED_TRACE(erwartet[c].mc);
        EXPECT_EQ(s[c]->Rec.LMatchcode(), QString::fromLatin1(erwartet[c].mc));
        EXPECT_EQ(s[c]->Bezeichnung2, QString::fromUtf8(erwartet[c].bez2));
        EXPECT_EQ(s[c]->KoreBezeichnung, QString::fromUtf8(erwartet[c].kore));
        // References inside a formula must move to the same block. If WERT were replaced as bare
        // text, WERTX would be damaged, so whole names have to be matched and each gets its own
        // suffix.
        EXPECT_EQ(s[c]->Formel, QString::fromLatin1(erwartet[c].formel));
        // The profit centres are now fixed in the column, so it must no longer ask the row for
        // them.
        EXPECT_FALSE(s[c]->Rec.fExtPrfAusZeile);
    }
    EXPECT_EQ(s[1]->PrfIDListe, QStringList {QString::number(p1)});
    EXPECT_EQ(s[7]->PrfIDListe, QStringList({QString::number(p1), QString::number(p2)})) << "the sum block reads the whole line";
    EXPECT_EQ(mgr.Auswertung().Zeilen.size(), 1u) << "the row stays";

    mgr.SetAktuelles_Datum(QDate(2024, 1, 31));
    mgr.ReCalc();
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    const TEAGldAuswResultRow* kosten = mgr.Root()->SubRows().GetItem(0);
    // Two values per block, WERT and DOPPELT: 20 and 20 * 2 + 1 = 41, 3 and 3 * 2 + 1 = 7, 23 and
    // 23 * 2 + 1 = 47. The sum block applies the formula to its own 23; adding the other blocks
    // would give 41 + 7 = 48.
    const char* werte[] = {"20", "41", "3", "7", "23", "47"};
    for (size_t b = 0; b < 3; ++b) {
        SCOPED_TRACE(b + 1);
        // Column 0 is the description and each block is three columns wide, so WERT stands at 1, 4
        // and 7 and DOPPELT at 3, 6 and 9.
        EXPECT_EQ(kosten->Item(int(1 + 3 * b))->Wert, C(werte[2 * b]));
        EXPECT_EQ(kosten->Item(int(3 + 3 * b))->Wert, C(werte[2 * b + 1]));
    }
    // Built again, the blocks stay as they are.
    rechnen(mgr);
    EXPECT_EQ(mgr.Auswertung().Spalten.size(), std::size(erwartet));
}

// Works on the evaluation alone, without a manager or amounts. Each command names a column by its
// index, so the order of the steps matters: every widening is merged again before the next one,
// which brings the list back to three columns.
TEST_F(EAGldAuswErweitern, TheColumnCommandsWidenByPeriodAndCostAccountingAndMergeAgain)
{
    TEAGldAuswertungEx a;
    const auto neu = [&](const char* mc) {
        a.Spalten.push_back(spalte(mc));
        // The raw pointer stays valid while the list grows, because the list holds owning pointers
        // and the columns themselves do not move. It ends when the column is removed.
        return a.Spalten.back().get();
    };
    TEAGldAuswSpalteEx* zeit = neu("ZEIT");
    zeit->Rec.fRelMonat_Von = -2;
    zeit->Rec.fRelMonat_Bis = 0;
    zeit->KoartIDListe = {QStringLiteral("7")};
    TEAGldAuswSpalteEx* kst = neu("KST");
    kst->Rec.SExtKoreAusZeile_Nr(eskKst);
    kst->Rec.fExtKstGliederung_ID = wurzel;
    TEAGldAuswSpalteEx* einfach = neu("EINFACH");

    // By months: the answer alone, then one column per month behind the column.
    EXPECT_TRUE(a.SpalteErweitern(0, false, true));
    // The last argument true asks whether widening is possible and must leave the list unchanged.
    EXPECT_EQ(a.Spalten.size(), 3u);
    EXPECT_FALSE(a.SpalteErweitern(2, false, false)) << "a single month widens not";
    ASSERT_TRUE(a.SpalteErweitern(0, false, false));
    ASSERT_EQ(a.Spalten.size(), 6u);
    for (int i = 0; i < 3; ++i) {
        const TEAGldAuswSpalteEx& s = *a.Spalten[size_t(i + 1)];
        // The period from -2 to 0 gives one column per month, in the order -2, -1, 0.
        EXPECT_EQ(s.Rec.fRelMonat_Von, i - 2);
        EXPECT_EQ(s.Rec.fRelMonat_Bis, i - 2);
        EXPECT_EQ(s.ErweitertVonParent, zeit);
        // The copies have no matchcode, so the name ZEIT still belongs to one column. The rest of
        // the selection, such as the list of cost types, is carried over.
        EXPECT_TRUE(s.Rec.LMatchcode().isEmpty());
        EXPECT_EQ(s.KoartIDListe, zeit->KoartIDListe);
    }
    EXPECT_EQ(a.Spalten[0].get(), zeit) << "the column stays";
    // Merged from one of them: the widened ones go, the column stays.
    EXPECT_FALSE(a.SpalteZusammenfuehren(0, false));
    // Index 2 is one of the widened columns, and any of them can stand for its group. Index 0 is
    // the source column and was refused above. As with widening, true only asks.
    EXPECT_TRUE(a.SpalteZusammenfuehren(2, true));
    EXPECT_EQ(a.Spalten.size(), 6u);
    EXPECT_TRUE(a.SpalteZusammenfuehren(2, false));
    ASSERT_EQ(a.Spalten.size(), 3u);
    // Accumulated from the fixed start.
    ASSERT_TRUE(a.SpalteErweitern(0, true, false));
    // When accumulated, the start stays at -2 and only the end moves on, so the third column
    // covers all three months where it covered one before.
    EXPECT_EQ(a.Spalten[3]->Rec.fRelMonat_Von, -2);
    EXPECT_EQ(a.Spalten[3]->Rec.fRelMonat_Bis, 0);
    a.SpalteZusammenfuehren(1, false);
    ASSERT_EQ(a.Spalten.size(), 3u);

    // By cost accounting: sum lines, or the single cost centres; the column stays.
    EXPECT_TRUE(a.SpalteErweiternKore(1, false, true));
    EXPECT_FALSE(a.SpalteErweiternKore(2, true, true)) << "no cost-centre structure";
    // Unlike the widening during loading, the command keeps the source column and puts the new
    // ones behind it, which is what makes merging possible.
    ASSERT_TRUE(a.SpalteErweiternKore(1, false, false));
    ASSERT_EQ(a.Spalten.size(), 5u);
    EXPECT_EQ(a.Spalten[1].get(), kst);
    EXPECT_EQ(a.Spalten[2]->KoreBezeichnung, QStringLiteral("Verwaltung"));
    EXPECT_EQ(a.Spalten[3]->KoreBezeichnung, QStringLiteral("Vertrieb"));
    EXPECT_EQ(a.Spalten[4].get(), einfach);
    EXPECT_TRUE(a.SpalteZusammenfuehren(2, false));
    ASSERT_EQ(a.Spalten.size(), 3u);
    ASSERT_TRUE(a.SpalteErweiternKore(1, true, false));
    // With the second argument true the single cost centres are used: 3 + 4 = 7 columns. K5 from
    // the deleted line gets none.
    ASSERT_EQ(a.Spalten.size(), 7u);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(a.Spalten[size_t(i + 2)]->KoreCode, QStringLiteral("K%1").arg(i + 1));
    EXPECT_EQ(a.Spalten[2]->KstIDListe, QStringList {QString::number(einheit["K1"])});
    a.SpalteZusammenfuehren(3, false);
    ASSERT_EQ(a.Spalten.size(), 3u);

    // Every day: 366 copies at the end.
    ASSERT_TRUE(a.CreateSpalte365(2));
    // 3 + 366 = 369. The copies go behind the last column, so they start at index 3 and the one
    // numbered 365 lies at index 368.
    ASSERT_EQ(a.Spalten.size(), 369u);
    EXPECT_EQ(a.Spalten[3]->Rec.LMatchcode(), QStringLiteral("µ0"));
    EXPECT_EQ(a.Spalten[368]->Rec.LMatchcode(), QStringLiteral("µ365"));
    EXPECT_EQ(a.Spalten[368]->ErweitertVonParent, einfach);
    // A removed column leaves no column pointing at it.
    a.SpalteEntfernen(2);
    // Index 2 is now the first of the daily copies, which has moved up. Its pointer led to the
    // column just removed and would dangle if it were not cleared.
    EXPECT_EQ(a.Spalten[2]->ErweitertVonParent, nullptr);
}

// Built as a cost-centre evaluation by cost type, a layout pulling in the sum of a G/L P&L
// structure reads the cost type of each account's number in place of the account, over the cost
// centres of the selection asked for, in the G/L column through the row's selection; built as it
// is, the same column reads the ledger.
TEST_F(EAGldAuswErweitern, TranslatedToCostTypesALayoutReadsTheCostCentresAskedForInPlaceOfItsAccounts)
{
    const int32_t werbung = konto("7600", saAufwand);
    // The cost type has the same number as the account, and this number is what links the two when
    // the layout is translated.
    const int32_t werbungKoart = stamm<TBaseKostenart>("7600", "Werbung");
    const struct {
        const char* kst;
        const char* betrag;
    } kosten[] = {{"K1", "3.50"}, {"K3", "40"}, {"K4", "500"}};
    for (const auto& k : kosten)
        TKoreMonatTestdaten {einheit[k.kst], 0, werbungKoart, prf, 2024, 1, C(k.betrag), Currency(), Currency()}.Einfuegen();
    // The ledger gets 77, an amount that no combination of the costs gives, so each value shows
    // whether it came from the ledger or from cost accounting.
    belegBuchen(rechnungArt, "W1", datum(2024, 1, 10), 0, {{werbung, bank, "77"}});
    // The cost of the cost type over the cost centres K1 to K3, from the table alone.
    Currency werbungBisK3;
    // Compares the codes as text: K1 and K3 come before K4, so the sum is 3.50 + 40 = 43.50. With
    // K4 it would be 543.50.
    for (const auto& k : kosten)
        if (qstrcmp(k.kst, "K4") < 0)
            werbungBisK3 += C(k.betrag);

    TEAGliederungEx saGuV, layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().SBezeichnung(QStringLiteral("Aufwand je Kostenart"));
    ASSERT_TRUE(LayoutZiehtSachkontenGuV(saGuV, layout, werbung));

    // The cost type's line reads in the sign its account's line had.
    int64_t vorzeichen = 0;
    // The order of the passes matters: the untranslated one finds the sign of the account's line,
    // which the translated one needs. The other way round the sign would still be 0 and the
    // expected cost would be zero.
    for (const bool nachKoart : {false, true}) {
        SCOPED_TRACE(nachKoart ? "by cost type" : "as built");
        TEAGldAuswResultMgr mgr;
        TEAGldAuswZeileEx& zeile = gespeicherteZeile(mgr, layout.Rec().fID);
        // The selection asked for: by cost type, over the cost centres K1 to K3.
        auto auswahl = spalte("AUSWAHL");
        auswahl->Rec.SExtKoreAusZeile_Nr(eskKoart);
        auswahl->Rec.fKore_Umlegen = true;
        auswahl->Auswahl_KstVonCode = QStringLiteral("K1");
        auswahl->Auswahl_KstBisCode = QStringLiteral("K3");
        zeile.ZeilenDaten = std::move(auswahl);
        // Has to be set before rechnen, since the columns and the row's selection are changed
        // while the evaluation is loaded.
        mgr.TranslateToKoartMode = nachKoart;
        rechnen(mgr);
        EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();

        EXPECT_EQ(mgr.Auswertung().Spalten[0]->Rec.LExtKoreAusZeile_Nr(), eskSachkonto) << "the description column stays";
        EXPECT_EQ(mgr.Auswertung().Spalten[1]->Rec.LExtKoreAusZeile_Nr(), nachKoart ? eskAusZeile : eskSachkonto);
        ASSERT_NE(mgr.Auswertung().Zeilen.front()->ZeilenDaten, nullptr);
        // After the translation the lines themselves name the cost types, so the row's selection
        // changes from cost type to cost centre and supplies the range K1 to K3 to the value
        // column.
        EXPECT_EQ(mgr.Auswertung().Zeilen.front()->ZeilenDaten->Rec.LExtKoreAusZeile_Nr(), nachKoart ? eskKst : eskKoart);
        int kontoZeilen = 0, koartZeilen = 0, werbungZeilen = 0, werbungKonten = 0;
        // Visits the sub rows first and then the row itself. It is a std::function because it
        // calls itself, and it returns nothing because the fatal assertions inside require that;
        // such an assertion ends only the current call.
        const std::function<void(const TEAGldAuswResultRow*)> pruefe = [&](const TEAGldAuswResultRow* r) {
            for (int i = 0; i < r->SubRows().Count(); ++i)
                pruefe(r->SubRows().GetItem(i));
            const TEAGliederungEx* g = r->gld();
            // Sum lines and rows without a structure line are skipped, so the counters cover data
            // lines alone.
            if (!g || !g->Rec().fIstDaten)
                return;
            SCOPED_TRACE(g->BezeichnungEff().toStdString());
            const TEAGldAuswResultItm* wert = r->Item(1);
            ASSERT_NE(wert, nullptr);
            if (g->Rec().fKonto_ID) {
                ++kontoZeilen;
                // The ledger's posting, in the sign of the structure's side.
                if (g->Rec().fKonto_ID == werbung) {
                    ++werbungKonten;
                    // Either sign is accepted, as it depends on the side of the structure the
                    // account stands on. It is recorded for the second pass.
                    ASSERT_TRUE(wert->Wert == C("77") || wert->Wert == -C("77")) << wert->Wert.ToString().toStdString();
                    vorzeichen = wert->Wert < Currency() ? -1 : 1;
                }
            } else if (g->Rec().fKostenart_ID) {
                ++koartZeilen;
                // The cost types made for the other accounts have no cost; K4 stays out.
                werbungZeilen += g->Rec().fKostenart_ID == werbungKoart;
                // The expected value is 43.50 in the recorded sign for the advertising cost type,
                // and zero for every other one.
                EXPECT_EQ(wert->Wert, g->Rec().fKostenart_ID == werbungKoart ? werbungBisK3 * vorzeichen : Currency());
            }
        };
        pruefe(mgr.Root());
        EXPECT_EQ(werbungZeilen, nachKoart ? 1 : 0) << "the account's line reads its cost type";
        // Exactly one line for the account is expected before the translation and none after it; a
        // second one would count its amount twice.
        EXPECT_EQ(werbungKonten, nachKoart ? 0 : 1) << "a copied account line is not added again from the ids";
        EXPECT_EQ(kontoZeilen == 0, nachKoart) << "no account line is left";
        EXPECT_EQ(koartZeilen == 0, !nachKoart);
    }
}

// A line of a layout names a line of the structure the layout pulls in by the GUID of that line's
// copy (the first additional structure's prefix): the evaluation computes it from the copy's value.
TEST_F(EAGldAuswErweitern, ALayoutLineReadsALineOfThePulledInStructureByItsGUID)
{
    const int32_t werbung = konto("7600", saAufwand);
    belegBuchen(rechnungArt, "W1", datum(2024, 1, 10), 0, {{werbung, bank, "77"}});
    TEAGliederungEx saGuV, layout;
    layout.InitAsNewSumme(gtAuswertung);
    layout.Rec().SBezeichnung(QStringLiteral("Aufwand"));
    ASSERT_TRUE(LayoutZiehtSachkontenGuV(saGuV, layout, werbung));
    TEAGliederungEx* summe = nullptr;
    // Takes the first line directly below the structure that contains the account somewhere
    // beneath it.
    for (TEAGliederungEx* k : saGuV.Lebende())
        if (!summe && k->SearchByKontoID(werbung))
            summe = k;
    ASSERT_NE(summe, nullptr);
    // The new line is created with the layout as its parent, so saving the layout below includes
    // it.
    auto* doppelt = new TEAGliederungEx(&layout);
    doppelt->InitAsNewSumme(gtAuswertung);
    doppelt->Rec().SBezeichnung(QStringLiteral("Doppelt"));
    // The prefix for additional structure 0 goes in front of the original line's GUID, and the
    // identifier is made from both together. The bare GUID would name the line in its own
    // structure and not the copy in the layout.
    doppelt->Formel = QStringLiteral("=%1 * 2").arg(EAGldGUIDIdentifier(TEAGliederungEx::ZusatzGUIDPraefix(0) + summe->MyGUID()));
    // The evaluation loads the layout by its ID, so the new line has to be stored before the
    // manager is loaded.
    layout.Speichern();

    TEAGldAuswResultMgr mgr;
    gespeicherteZeile(mgr, layout.Rec().fID);
    rechnen(mgr);
    EXPECT_TRUE(mgr.Fehler().isEmpty()) << mgr.Fehler().join(u'\n').toStdString();
    const TEAGldAuswResultItm* wert = nullptr;
    // Searches the whole result tree for the line by its label and keeps its value column; wert
    // stays null if the line is missing, which is asserted before it is read.
    const std::function<void(const TEAGldAuswResultRow*)> suche = [&](const TEAGldAuswResultRow* r) {
        for (int i = 0; i < r->SubRows().Count(); ++i)
            suche(r->SubRows().GetItem(i));
        if (r->gld() && r->gld()->BezeichnungEff() == QLatin1String("Doppelt"))
            wert = r->Item(1);
    };
    suche(mgr.Root());
    ASSERT_NE(wert, nullptr);
    // 77 * 2 = 154, again in either sign, because the sign follows the side of the structure.
    EXPECT_TRUE(wert->Wert == C("154") || wert->Wert == -C("154")) << wert->Wert.ToString().toStdString();
}

} // namespace
