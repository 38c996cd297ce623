/*
 * Checks the table that lets formulas refer to structure lines by readable names. The table is
 * built from the matchcodes of a tree, each name leading to an identifier derived from the line's
 * GUID, a description and that GUID. Formula text is then translated by replacing names with
 * identifiers, and before a formula is offered names, those of its own line and of lines computed
 * later are taken out by GUID. Both later steps work on the finished table, so names without a
 * line can be added to it by hand.
 */
#include "app/structures/EAGldFormeln.h"
#include "app/structures/EAGldNamensliste.h"
#include "app/structures/EAGliederungEx.h"
#include "base/utils/Rtl.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The kind is read from the parent, so the root must be initialised before the first line is
// added. An empty matchcode means the line has no name of that sign.
TEAGliederungEx* zeile(TEAGliederungEx* parent, const char* bez, const char* mc, const char* negMc, TEAGliederungSubAllowed side)
{
    auto* n = new TEAGliederungEx(parent);
    n->InitAsNewSumme(parent->Art());
    n->Rec().SBezeichnung(QString::fromUtf8(bez));
    n->Rec().SMatchcode(QString::fromUtf8(mc));
    n->Rec().SNegativMatchcode(QString::fromUtf8(negMc));
    n->Rec().SSubAllowed_Nr(side);
    return n;
}

// Three naming situations in one tree: an asset line with only a positive matchcode, an expense
// line below it with only a negative one, and a line with neither.
struct Sammlung {
    std::unique_ptr<TEAGliederungEx> root = std::make_unique<TEAGliederungEx>();
    TEAGliederungEx* kassa;
    TEAGliederungEx* miete;
    TEAGliederungEx* ohne;
    Sammlung()
    {
        root->InitAsNewSumme(gtFormeln);
        kassa = zeile(root.get(), "Kassa", "KASSA", "", gaAktiv);
        miete = zeile(kassa, "Miete", "", "MIETE", gaAufwand);
        ohne = zeile(root.get(), "Ohne Namen", "", "", gaAktiv);
    }
};

TEST(EAGldNamensliste, EveryNameOfALineLeadsToItsIdentifierAndBalanceLinesGetOpeningAndChange)
{
    Sammlung s;
    const TEAGldNamensliste l = EAGldNamensliste(*s.root);
    const QString k = EAGldGUIDIdentifier(s.kassa->MyGUID());
    const QString m = EAGldGUIDIdentifier(s.miete->MyGUID());
    // The sign that has its own matchcode uses it bare; the other sign is named by adding
    // "_Negativ" or "_Positiv" to it. In the identifier the negative sign is "_N" and comes before
    // the value suffix, so KASSA_Negativ_A ends in "_N_A".
    const struct {
        const char* name;
        QString identifier;
        const char* bezeichnung;
    } faelle[] = {
        {"KASSA", k, "Kassa"},
        {"KASSA_A", k + "_A", "Anfangswert von Kassa"},
        {"KASSA_V", k + "_V", "Veränderung von Kassa"},
        {"KASSA_ID", k + "_ID", "Matchcode von Kassa"},
        {"KASSA_Negativ", k + "_N", "Kassa"},
        {"KASSA_Negativ_A", k + "_N_A", "Anfangswert von Kassa"},
        {"KASSA_Negativ_ID", k + "_N_ID", "Matchcode von Kassa"},
        {"MIETE_Positiv", m, "Miete"},
        {"MIETE", m + "_N", "Miete"},
        {"MIETE_ID", m + "_N_ID", "Matchcode von Miete"},
    };
    for (const auto& f : faelle) {
        // Has to stop the test on a missing name, since the next checks dereference the iterator.
        const auto it = l.constFind(QString::fromUtf8(f.name));
        ASSERT_NE(it, l.constEnd()) << f.name;
        EXPECT_EQ(it->identifier, f.identifier) << f.name;
        EXPECT_EQ(it->bezeichnung, QString::fromUtf8(f.bezeichnung)) << f.name;
    }
    EXPECT_EQ(l.value(QStringLiteral("MIETE")).guid, s.miete->MyGUID());
    EXPECT_FALSE(l.contains(QStringLiteral("MIETE_A"))) << "an expense line has no opening value";
    // Eight names for Kassa, four value forms in both signs, and four for Miete, which has only
    // the value and "_ID" forms. The count also catches surplus names that the table above would
    // not notice.
    EXPECT_EQ(l.size(), 8 + 4) << "a line without matchcode has no names";
}

// The message starts with the line met second, here Bank, and names the earlier holder of the
// matchcode after a blank line.
TEST(EAGldNamensliste, ANameUsedTwiceNamesBothLines)
{
    Sammlung s;
    zeile(s.root.get(), "Bank", "KASSA", "", gaAktiv);
    try {
        EAGldNamensliste(*s.root);
        FAIL() << "a duplicate name was accepted";
    } catch (const Exception& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("Matchcode doppelt bei: Bank"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QStringLiteral("\n\nKassa"))) << e.Message().toStdString();
    }
}

// Order matters for a name like KASSA_Negativ: if KASSA were replaced first, "_Negativ" would
// remain behind the identifier where "_N" belongs.
TEST(EAGldNamensliste, AFormulaIsTranslatedLongestNamesFirstAndShortPiecesStay)
{
    Sammlung s;
    TEAGldNamensliste l = EAGldNamensliste(*s.root);
    // ABC has an identifier and still stays in the formula because it is too short, whereas Wert
    // stays because its identifier is empty. The initialisers give description, identifier and
    // GUID, in that order.
    l.insert(QStringLiteral("ABC"), {QStringLiteral("kurz"), QStringLiteral("XYZ"), QString()});
    l.insert(QStringLiteral("Wert"), {QStringLiteral("Aktueller Wert"), QString(), QString()});
    const QString k = EAGldGUIDIdentifier(s.kassa->MyGUID());
    const QString m = EAGldGUIDIdentifier(s.miete->MyGUID());
    const struct {
        const char* formel;
        QString erwartet;
    } faelle[] = {
        {"= KASSA_A + KASSA", "= " + k + "_A + " + k},
        {"=(MIETE*2)-KASSA_V", "=(" + m + "_N*2)-" + k + "_V"},
        {"= ABC + Wert", "= ABC + Wert"},
        {"= MengeGld(KASSA_ID, \"\")", "= MengeGld(" + k + "_ID, \"\")"},
        {"= UNBEKANNT>0", "= UNBEKANNT>0"},
    };
    for (const auto& f : faelle)
        EXPECT_EQ(EAGldNamenZuIdentifiern(QString::fromUtf8(f.formel), l), f.erwartet) << f.formel;
}

// Lines are computed children first: a formula names only what is computed before its line.
TEST(EAGldNamensliste, AFormulaOffersOnlyTheLinesComputedBeforeItsLine)
{
    // Root: A (with A1, A2), B (with B1), C; a copy of B1 in another structure.
    auto root = std::make_unique<TEAGliederungEx>();
    // The computing order of this tree is A1, A2, A, B1, B, C; every expectation below is the part
    // of it before the boundary line.
    root->InitAsNewSumme(gtKennzahlen);
    TEAGliederungEx* a = zeile(root.get(), "A", "AAAA", "", gaAlle);
    zeile(a, "A1", "AAA1", "", gaAlle);
    zeile(a, "A2", "AAA2", "", gaAlle);
    TEAGliederungEx* b = zeile(root.get(), "B", "BBBB", "", gaAlle);
    TEAGliederungEx* b1 = zeile(b, "B1", "BBB1", "", gaAlle);
    zeile(root.get(), "C", "CCCC", "", gaAlle);
    const TEAGldNamensliste alle = EAGldNamensliste(*root);
    // The table is taken by value, so each call starts from the full set of names.
    const auto uebrig = [&](TEAGldNamensliste l, const TEAGliederungEx& grenze) {
        EAGldNamenAbGrenzeEntfernen(l, grenze);
        QStringList r;
        // The result follows this fixed order, not the computing order, which is why AAAA stands
        // before AAA1 in the expectations.
        for (const QString& n : {"AAAA", "AAA1", "AAA2", "BBBB", "BBB1", "CCCC", "KOPIE"})
            if (l.contains(n))
                r << n;
        return r;
    };
    EXPECT_EQ(uebrig(alle, *b), QStringList({"AAAA", "AAA1", "AAA2", "BBB1"})) << "its children and the lines before, not itself";
    EXPECT_EQ(uebrig(alle, *b1), QStringList({"AAAA", "AAA1", "AAA2"})) << "not its parent";
    EXPECT_EQ(uebrig(alle, *a->Lebende()[0]), QStringList()) << "the first line computed sees none";
    // A copy of a later line carries its GUID behind a prefix and goes as well; names without a
    // line stay.
    TEAGldNamensliste mitKopie = alle;
    // With B as boundary the copy stays, because B1 is computed before B; with B1 itself as
    // boundary it goes. Wert has an empty GUID, matches no line and survives both calls.
    mitKopie.insert(QStringLiteral("KOPIE"), {QStringLiteral("Kopie"), QStringLiteral("x"), QStringLiteral("~0000~") + b1->MyGUID()});
    mitKopie.insert(QStringLiteral("Wert"), {QStringLiteral("Aktueller Wert"), QString(), QString()});
    EAGldNamenAbGrenzeEntfernen(mitKopie, *b);
    EXPECT_TRUE(mitKopie.contains(QStringLiteral("KOPIE")));
    EAGldNamenAbGrenzeEntfernen(mitKopie, *b1);
    EXPECT_FALSE(mitKopie.contains(QStringLiteral("KOPIE")));
    EXPECT_TRUE(mitKopie.contains(QStringLiteral("Wert")));
}

} // namespace
