// Batch functions of key-figure and formula lines: their two lists, the shown names of codes and
// the formulas they stand for; and the data an evaluation layout lets the user select.

#include "app/structures/EAGldBatchFunc.h"
#include "app/structures/EAGliederungEx.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// A throw-away tree for one case: the constructor gives the root its structure kind, and each
// added line takes that kind over. The kind matters because the functions tested here choose by it
// as well as by the line's side.
struct Baum {
    std::unique_ptr<TEAGliederungEx> root;
    // Without a parent the line hangs directly below the root. The returned plain pointer is only
    // for the test to reach the line again; the root has to outlive its use.
    TEAGliederungEx* zeile(TEAGliederungSubAllowed seite, TEAGliederungEx* parent = nullptr)
    {
        auto* n = new TEAGliederungEx(parent ? parent : root.get());
        n->InitAsNewSumme(root->Art());
        n->Rec().SSubAllowed_Nr(seite);
        return n;
    }
    explicit Baum(TEAGliederungArt art) : root(std::make_unique<TEAGliederungEx>())
    {
        root->InitAsNewSumme(art);
    }
};

// An id has meaning only within its list: 2 is the quantity function for expense and income, while
// 1 exists there but not in the asset and liability list. A lookup that finds nothing answers
// null.
TEST(EABatchFunc, TheTwoListsHoldTheirFunctionsByIdNameAndPattern)
{
    const TEABatchFuncList& ae = EABatchFuncListAufwandErtrag();
    const TEABatchFuncList& ap = EABatchFuncListAktivPassiv();
    ASSERT_EQ(ae.Items().size(), 2u);
    ASSERT_EQ(ap.Items().size(), 21u);
    EXPECT_EQ(ae.GetItemByID(2)->Func, QStringLiteral("MengeGld(@GUID@, \"\")"));
    EXPECT_EQ(ap.GetItemByID(4)->Bezeichnung, QStringLiteral("(End)Wert"));
    EXPECT_EQ(ap.GetItemByFunc(QStringLiteral("Saldo(@GUID@)"))->ID, 4);
    EXPECT_EQ(ap.GetItemByBezeichnung(QStringLiteral("Afa Zugang"))->ID, 22);
    EXPECT_EQ(ap.GetItemByID(9)->Func, QStringLiteral("AFA_AFA_GWG(@GUID@)"));
    EXPECT_EQ(ap.GetItemByID(1), nullptr);
    EXPECT_EQ(ae.GetItemByBezeichnung(QStringLiteral("Anfangswert")), nullptr);

    // Positions follow the current order, not the order of adding: inserting A at 0 pushes B from
    // 0 to 1, and removing A brings B back to 0.
    TEABatchFuncList eigene;
    TEABatchFunc* b = eigene.Add(QStringLiteral("B"), QStringLiteral("b(@GUID@)"), 2);
    TEABatchFunc* a = eigene.Insert(0, QStringLiteral("A"), QStringLiteral("a(@GUID@)"), 1);
    EXPECT_EQ(eigene.IndexOf(a), 0);
    EXPECT_EQ(eigene.IndexOf(b), 1);
    eigene.Remove(a);
    EXPECT_EQ(eigene.IndexOf(b), 0);
    EXPECT_EQ(eigene.IndexOf(a), -1);
}

TEST(EABatchFunc, CodesGiveTheNameOfTheLinesListAndTheirSign)
{
    Baum k(gtKennzahlen);
    TEAGliederungEx* passiv = k.zeile(gaPassiv);
    TEAGliederungEx* aufwand = k.zeile(gaAufwand);
    Baum guv(gtGuV);
    TEAGliederungEx* guvZeile = guv.zeile(gaAufwand);
    // A known code gives its display name, a code the line's list lacks gives an empty text, and
    // text that is no numeric code comes back unchanged. So "@4@" is "(End)Wert" on a liability
    // line but empty on an expense line.
    struct Fall {
        TEAGliederungEx* zeile;
        const char* formel;
        const char* name;
        bool vorzeichen;
    } const faelle[] = {
        {passiv, "@4@ * -1", "(End)Wert", true},
        {passiv, "@3@", "Veränderung", false},
        {passiv, "@22@", "Afa Zugang", false},
        {aufwand, "@1@", "Wert", false},
        {aufwand, "@4@", "", false},
        {aufwand, "Saldo(\"12\")", "Saldo(\"12\")", false},
        {aufwand, "@x@", "@x@", false},
        {guvZeile, "@1@", "", false},
    };
    for (const Fall& f : faelle) {
        // Starts as the opposite of the expected sign, so a call that leaves the output parameter
        // untouched fails.
        bool vz = !f.vorzeichen;
        EXPECT_EQ(BatchFunctionToString(*f.zeile, QString::fromUtf8(f.formel), vz), QString::fromUtf8(f.name)) << f.formel;
        EXPECT_EQ(vz, f.vorzeichen) << f.formel;
    }
    // A P&L structure has no list even for an expense line, and a key-figure line open to all
    // sides has none either.
    EXPECT_EQ(BatchFunctionList(*guvZeile), nullptr);
    EXPECT_EQ(BatchFunctionList(*k.zeile(gaAlle)), nullptr);
}

TEST(EABatchFunc, FillingACodeGivesTheFormulaOverTheNamedLine)
{
    Baum f(gtFormeln);
    TEAGliederungEx* aktiv = f.zeile(gaAktiv);
    TEAGliederungEx* passiv = f.zeile(gaPassiv);
    TEAGliederungEx* ertrag = f.zeile(gaErtrag);
    TEAGliederungEx* alle = f.zeile(gaAlle);
    // An unquoted name gets "_ID" appended, so G becomes G_ID, while a quoted account number is
    // inserted as it stands. An empty formula becomes the balance function if the side has a list,
    // and stays empty for gaAlle. A code unknown to the list is kept, as "@4@" on the income line
    // shows.
    struct Fall {
        TEAGliederungEx* zeile;
        const char* formel;
        const char* guid;
        const char* ergebnis;
    } const faelle[] = {
        {passiv, "@4@", "G", "Saldo(G_ID)"},
        {ertrag, "@4@", "G", "@4@"},
        {aktiv, "", "G", "Saldo(G_ID)"},
        {ertrag, "", "G", "Saldo(G_ID)"},
        {alle, "", "G", ""},
        {ertrag, "@2@", "G", "MengeGld(G_ID, \"\")"},
        {aktiv, "@9@ * -1", "G", "AFA_AFA_GWG(G_ID) * -1"},
        {aktiv, "@2@ - @3@", "\"-4711\"", "Anfangswert(\"-4711\") - Veraenderung(\"-4711\")"},
        {aktiv, "@4@", "", "Saldo(_ID)"},
    };
    for (const Fall& c : faelle)
        EXPECT_EQ(FillBatchFunctionToString(*c.zeile, QString::fromUtf8(c.formel), QString::fromUtf8(c.guid)),
                  QString::fromUtf8(c.ergebnis))
            << c.formel << " / " << c.guid;
}

TEST(EAAuswertungErlaubt, BalanceSheetLinesForbidCostAccountingAndCostTypeLinesTheLedger)
{
    // Formula and text lines restrict nothing. The restrictions add up over the lines, so a
    // balance-sheet line together with a cost-type structure line leaves neither kind of data.
    struct Fall {
        std::vector<TEAGliederungExtArt> arten;
        bool kore, sachkonto;
    } const faelle[] = {
        {{eaaFormel, eaaText}, true, true},
        {{eaaFormel, eaaBilanz}, false, true},
        {{eaaKonto}, false, true},
        {{eaaSaGuV}, false, true},
        {{eaaKoart}, true, false},
        {{eaaSuKst}, true, false},
        {{eaaBilanz, eaaKoartGld}, false, false},
    };
    for (const Fall& f : faelle) {
        // A fresh tree per case keeps one case's restrictions out of the next; the lines sit below
        // a group, so the check has to descend beyond the root's children.
        Baum l(gtAuswertung);
        TEAGliederungEx* gruppe = l.zeile(gaAlle);
        for (TEAGliederungExtArt a : f.arten)
            l.zeile(gaAlle, gruppe)->Rec().SExtDatenArt_Nr(a);
        const TAuswertungErlaubt e = AuswertungErlaubt(*l.root);
        EXPECT_EQ(e.Kore, f.kore) << f.arten.size() << " lines, last " << int(f.arten.back());
        EXPECT_EQ(e.Sachkonto, f.sachkonto) << int(f.arten.back());
    }

    // A balance-sheet line in the deleted-lines group restricts nothing; other kinds allow both.
    Baum l(gtAuswertung);
    // The group is recognised by its position index alone, and its child must be skipped with it.
    TEAGliederungEx* geloescht = l.zeile(gaAlle);
    geloescht->Rec().fPosIndex = kGeloeschtePosIndex;
    l.zeile(gaAlle, geloescht)->Rec().SExtDatenArt_Nr(eaaBilanz);
    EXPECT_TRUE(AuswertungErlaubt(*l.root).Kore);
    Baum k(gtKennzahlen);
    k.zeile(gaAlle)->Rec().SExtDatenArt_Nr(eaaBilanz);
    EXPECT_TRUE(AuswertungErlaubt(*k.root).Kore);
}

} // namespace
