// The line numbers of the structure editor: own numbers of sums, fixed numbers, data lines,
// deleted lines and subtotals, and the number text over several levels by the format level of
// each step.

#include "app/structureeditors/EAGliederungNummer.h"

#include <gtest/gtest.h>

#include <map>

namespace {

struct Baum {
    TEAGliederungEx root;
    std::map<QString, TEAGliederungEx*> z;

    TEAGliederungEx* neu(const QString& name, TEAGliederungEx* p, bool zwischensumme = false, int fix = 0, bool daten = false)
    {
        auto* g = new TEAGliederungEx(p);
        g->Rec().fZwischensumme = zwischensumme;
        g->Rec().fFixeNummer = fix;
        g->Rec().fIstDaten = daten;
        z[name] = g;
        return g;
    }

    // root
    //   A: A1, A2 (S subtotal: S1, S2; A2b)
    //   B fixed 7   (X deleted)   C
    //   Z subtotal: Z1, Z2
    //   D: data lines d0, d1, (dx deleted) d2
    Baum()
    {
        auto* a = neu("A", &root);
        neu("A1", a);
        auto* a2 = neu("A2", a);
        auto* s = neu("S", a2, true);
        neu("S1", s);
        neu("S2", s);
        neu("A2b", a2);
        neu("B", &root, false, 7);
        neu("X", &root)->Delete();
        neu("C", &root);
        auto* zs = neu("Z", &root, true);
        neu("Z1", zs);
        neu("Z2", zs);
        auto* d = neu("D", &root);
        neu("d0", d, false, 0, true);
        neu("d1", d, false, 0, true);
        neu("dx", d, false, 0, true)->Delete();
        neu("d2", d, false, 0, true);
    }
};

TEST(EAGliederungNummer, OwnNumbersFollowTheSiblingsFixedNumbersAndSubtotals)
{
    Baum b;
    const std::pair<const char*, int> faelle[] = {
        {"A", 1}, {"A1", 1}, {"A2", 2},
        // A subtotal first among its siblings starts its lines at 1 and follows them.
        {"S1", 1}, {"S2", 2}, {"S", 3}, {"A2b", 4},
        {"B", 7}, {"C", 8},
        // The lines under a subtotal go on after the subtotal's previous sibling.
        {"Z1", 9}, {"Z2", 10}, {"Z", 11}, {"D", 12},
        // Data lines count their place among the alive lines.
        {"d0", 1}, {"d1", 2}, {"d2", 3},
    };
    EXPECT_EQ(EAGldEigeneNummer(b.root), 1);
    for (const auto& [name, nummer] : faelle)
        EXPECT_EQ(EAGldEigeneNummer(*b.z.at(QString::fromLatin1(name))), nummer) << name;
}

TEST(EAGliederungNummer, TheNumberTextWalksUpByTheFormatOfEachLevel)
{
    Baum b;
    // Format levels: root 0, top lines 1, their lines 2, and so on (a subtotal's lines stay on
    // its level); levels 2 and deeper share a format and a count.
    const TEAGldNummerierung arabisch {0, 0, QStringLiteral(".")}, roemisch {0, 3, QStringLiteral(". ")}, klein {0, 1, QStringLiteral(")")};
    const struct {
        const char* zeile;
        int anzahlLevel1, anzahlLevel2;
        const char* erwartet;
    } faelle[] = {
        {"A1", 3, 3, "1.I. a)"},
        {"A1", 3, 2, "I. a)"},
        {"A1", 3, 1, "a)"},
        // The count is the one at the line's own level, not at its parent's.
        {"A1", 1, 3, "1.I. a)"},
        {"A1", 3, 0, ""},
        {"A2b", 3, 5, "1.I. b)d)"},
        {"A2b", 3, 2, "b)d)"},
        // A subtotal's line passes over the subtotal to its own parent.
        {"S2", 3, 3, "I. b)b)"},
        {"Z1", 2, 2, "1.IX. "},
        {"Z", 1, 3, "XI. "},
        {"C", 4, 4, "1.VIII. "},
        {"C", -1, 4, ""},
    };
    for (const auto& f : faelle) {
        auto format = [&](int level) {
            TEAGldNummerierung n = level == 0 ? arabisch : level == 1 ? roemisch : klein;
            n.Anzahl = level == 0 ? 0 : level == 1 ? f.anzahlLevel1 : f.anzahlLevel2;
            return n;
        };
        EXPECT_EQ(EAGldNummerText(*b.z.at(QString::fromLatin1(f.zeile)), format), QString::fromUtf8(f.erwartet))
            << f.zeile << " " << f.anzahlLevel1 << "/" << f.anzahlLevel2;
    }
    EXPECT_EQ(EAGldNummerText(b.root, [](int) { return TEAGldNummerierung {3, 0, QStringLiteral(".")}; }), QString()) << "the root shows no number";
}

} // namespace
