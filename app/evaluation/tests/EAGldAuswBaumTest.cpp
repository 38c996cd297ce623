// The result tree: format levels of rows, numbering texts and numbers, davon rows and the
// look-ups that skip rows the zero filter marked.

#include "app/evaluation/EAGldAuswResult.h"
#include "app/program/Programm.h"

#include "app/evaluation/tests/FormatSaetze.h"

namespace {

// Each test builds a small result tree by hand under `root`, with `linie` making the lines and
// `zeile` hanging rows on them, and then asks the rows for levels, numbers and texts. No
// evaluation is calculated. All rows share the one `mgr`, so a numbering set through
// `nummerierung` or a flag set on `mgr` changes what rows made earlier answer.
class EAGldAuswBaum : public MandantFixture {
protected:
    void SetUp() override { Programm::Installieren(); }
    // Sets how the basic format numbers rows (the client has no stored basic format here).
    void nummerierung(int anzahl, const char* format, const char* delimiter)
    {
        // The options are set on level 1 of the default format and are read again at each query,
        // so a test can switch the numbering between two expectations without building a new tree.
        TEAFormatOptionList* l = mgr.DefaultFormat()->Level().GetItemsByLevel(1);
        // An option that is already there is overwritten and a missing one is added. Tests call
        // `nummerierung` several times, and adding blindly would leave two options of the same
        // type in the list.
        const auto setze = [&](TEAFormatOptionType typ, const QString& wert) {
            for (int i = 0; i < l->Count(); ++i)
                if (l->Items(i)->formatOptionType() == typ) {
                    l->Items(i)->SetWertAsString(wert);
                    return;
                }
            l->New(typ)->SetWertAsString(wert);
        };
        setze(eaftNummerierung_Anzahl, QString::number(anzahl));
        setze(eaftNummerierung_Format, QString::fromLatin1(format));
        setze(eaftNummerierung_Delimiter, QString::fromLatin1(delimiter));
    }
    // The level is counted from the parent, so rows have to be made from the top down. With no
    // line given the row stays without one.
    TEAGldAuswResultRow* zeile(TEAGldAuswResultRow* parent, TEAGliederungEx* gld = nullptr)
    {
        auto* r = parent->SubRows().Add(std::make_unique<TEAGldAuswResultRow>(parent, &mgr));
        r->SetGld(gld);
        r->Level = parent->Level + 1;
        return r;
    }
    // Each line gets the next number as its ID, starting at 1. The IDs must differ and not be 0,
    // because davon lines name their sum line by this ID.
    TEAGliederungEx* linie(const char* bez)
    {
        auto* g = new TEAGliederungEx(&struktur);
        g->Rec().SBezeichnung(QString::fromLatin1(bez));
        g->Rec().fID = ++id;
        return g;
    }
    TEAGldAuswResultMgr mgr;
    TEAGliederungEx struktur;
    TEAGldAuswResultRow root {nullptr, &mgr};
    int32_t id = 0;
};

TEST_F(EAGldAuswBaum, FormatLevelsOfRows)
{
    TEAGldAuswResultRow frei(nullptr, &mgr);
    EXPECT_EQ(frei.FormatLevel(), 0) << "a row without line";
    TEAGliederungEx* summe = linie("Summe");
    summe->Rec().fFormatLevel = 3;
    frei.SetGld(summe);
    EXPECT_EQ(frei.FormatLevel(), -1) << "a line but no parent list";
    // The same line now sits on a row that is in a parent's list, and so the line's own level 3
    // counts where the free row gave -1.
    TEAGldAuswResultRow* s = zeile(&root, summe);
    EXPECT_EQ(s->FormatLevel(), 3);
    TEAGliederungEx* daten = linie("Konto");
    daten->Rec().fIstDaten = true;
    daten->Rec().fFormatLevel = 2;
    EXPECT_EQ(zeile(s, daten)->FormatLevel(), 99) << "a data line whatever its own level";
    TEAGliederungEx* davon = linie("davon");
    davon->Rec().fDavonVonGld_ID = summe->Rec().fID;
    TEAGldAuswResultRow* d = zeile(s, davon);
    EXPECT_EQ(d->FormatLevel(), 98);
    // With this flag the davon link no longer gives 98 and the line's own level is used, which was
    // never set here and is 0.
    davon->Rec().fExtDatenDavonIgnor = true;
    EXPECT_EQ(d->FormatLevel(), 0);
    d->OverrideFormatLevel(95);
    EXPECT_EQ(d->FormatLevel(), 95) << "a fixed level wins";
}

TEST_F(EAGldAuswBaum, NumbersInTheFormatsAndTheirDelimiter)
{
    // Letters count without a zero digit: 26 is z, 27 is 26 + 1 and gives aa, 53 is 2 * 26 + 1 and
    // gives ba, 702 is 26 * 26 + 26 and gives ZZ, and 703 starts the three-letter texts. The
    // delimiter @_ comes out as a space. An unknown format such as 7 gives an empty text, without
    // even the delimiter.
    struct Fall {
        int format, nummer;
        const char* delimiter;
        const char* text;
    } const faelle[] = {{0, 12, ".", "12."}, {1, 1, ")", "a)"}, {1, 26, "", "z"},  {1, 27, "", "aa"},    {1, 28, "", "ab"},
                        {1, 53, "", "ba"},   {2, 702, "", "ZZ"}, {2, 703, "", "AAA"}, {3, 4, "@_", "IV "}, {3, 1994, "", "MCMXCIV"},
                        {7, 5, ".", ""}};
    for (const Fall& f : faelle) {
        TEAGldNummerierung n;
        n.Format = f.format;
        n.Delimiter = QString::fromLatin1(f.delimiter);
        EXPECT_EQ(EAGldFormatNummer(n, f.nummer), QString::fromLatin1(f.text)) << f.format << " " << f.nummer;
    }
}

TEST_F(EAGldAuswBaum, NumberingTextsFollowTheLevelsAndTheDepth)
{
    TEAGldAuswResultRow* a = zeile(&root, linie("A"));
    TEAGldAuswResultRow* b1 = zeile(a, linie("B1"));
    TEAGldAuswResultRow* b2 = zeile(a, linie("B2"));
    zeile(b1, linie("C1"));
    TEAGldAuswResultRow* c2 = zeile(b1, linie("C2"));
    // The first value limits how many levels, counted from the row upwards, enter the text. C2 is
    // the second row under B1, which is the first under A: two levels give 1.2., one level gives
    // 2. and none gives an empty text. The delimiter follows each number, the last one included.
    nummerierung(2, "0", ".");
    EXPECT_EQ(a->GetNummerierung(effDaten), QString()) << "the top level has no number";
    EXPECT_EQ(b2->GetNummerierung(effDaten), QStringLiteral("2."));
    EXPECT_EQ(c2->GetNummerierung(effDaten), QStringLiteral("1.2."));
    nummerierung(1, "0", ".");
    EXPECT_EQ(c2->GetNummerierung(effDaten), QStringLiteral("2."));
    nummerierung(2, "1", ")");
    EXPECT_EQ(c2->GetNummerierung(effDaten), QStringLiteral("a)b)"));
    nummerierung(0, "0", ".");
    EXPECT_EQ(c2->GetNummerierung(effDaten), QString());

    // The zero filter's marks count only in the filtered form.
    nummerierung(-1, "0", ".");
    // B1 stands before B2, so leaving it out moves B2 from 2 to 1. `GetNummerierungLautAusgabe`
    // chooses between the two forms by the manager's flag.
    b1->Filtered = true;
    EXPECT_EQ(b2->GetNummerierung(effDaten), QStringLiteral("2."));
    EXPECT_EQ(b2->GetNummerierungFiltered(effDaten), QStringLiteral("1."));
    EXPECT_EQ(b2->GetNummerierungLautAusgabe(effDaten), QStringLiteral("2."));
    mgr.AusgabeUsesFilter = true;
    EXPECT_EQ(b2->GetNummerierungLautAusgabe(effDaten), QStringLiteral("1."));
}

TEST_F(EAGldAuswBaum, AnIntermediateSumContinuesTheNumberingAndFixedNumbersWin)
{
    TEAGldAuswResultRow* x1 = zeile(&root, linie("X1"));
    TEAGldAuswResultRow* x2 = zeile(&root, linie("X2"));
    TEAGliederungEx* zs = linie("Zwischensumme");
    zs->Rec().fZwischensumme = true;
    TEAGldAuswResultRow* z = zeile(&root, zs);
    TEAGldAuswResultRow* s1 = zeile(z, linie("S1"));
    TEAGldAuswResultRow* s2 = zeile(z, linie("S2"));
    TEAGldAuswResultRow* x3 = zeile(&root, linie("X3"));
    // The rows under the intermediate sum count on in the list of their parent: after X1 and X2
    // come S1 with 3 and S2 with 4, then the sum itself with 5, and X3 goes on with 6.
    const std::pair<TEAGldAuswResultRow*, int> erwartet[] = {{x1, 1}, {x2, 2}, {s1, 3}, {s2, 4}, {z, 5}, {x3, 6}};
    for (const auto& [r, n] : erwartet)
        EXPECT_EQ(r->EigeneNummer(false), n) << r->gld()->Rec().LBezeichnung().toStdString();
    // A fixed number also restarts the count for what follows: S1 is the next row after X2 and
    // gets 11 instead of 3.
    x2->gld()->Rec().fFixeNummer = 10;
    EXPECT_EQ(x2->EigeneNummer(false), 10);
    EXPECT_EQ(s1->EigeneNummer(false), 11);
    nummerierung(-1, "0", ".");
    EXPECT_EQ(z->GetNummerierung(effUeberschrift), QString()) << "headings leave intermediate sums unnumbered";
}

TEST_F(EAGldAuswBaum, DavonRowsAndTheVisibleLookUps)
{
    TEAGliederungEx* summe = linie("Summe");
    TEAGldAuswResultRow* s = zeile(&root, summe);
    TEAGldAuswResultRow* gruppe = zeile(s, linie("Gruppe"));
    TEAGliederungEx* davon = linie("davon");
    davon->Rec().fDavonVonGld_ID = summe->Rec().fID;
    // The davon row lies two levels below the sum, so the search has to go down through the group
    // row, which is no davon row itself.
    TEAGldAuswResultRow* d = zeile(gruppe, davon);
    // This row names the same sum and would match too. It stays out of the list because the search
    // stops at the davon row above it.
    zeile(d, linie("unter davon"))->gld()->Rec().fDavonVonGld_ID = summe->Rec().fID;
    const auto liste = s->CreateDavonList();
    ASSERT_EQ(liste.size(), 1u) << "a davon row is collected and not searched further";
    EXPECT_EQ(liste[0], d);
    EXPECT_TRUE(TEAGldAuswResultRow(nullptr, &mgr).CreateDavonList().empty());

    TEAGldAuswResultRow* r2 = zeile(&root, linie("zwei"));
    TEAGldAuswResultRow* r3 = zeile(&root, linie("drei"));
    // Visible positions skip the marked row: the sum is 0 and the third row 1, although it is at 2
    // in the full list. A position past the last visible row gives null, and a marked row has the
    // position -1.
    r2->Filtered = true;
    EXPECT_EQ(root.SubRows().GetVisibleCount(), 2);
    EXPECT_EQ(root.SubRows().GetItemVisible(1), r3);
    EXPECT_EQ(root.SubRows().GetItemVisible(2), nullptr);
    EXPECT_EQ(root.SubRows().IndexOfVisible(r2), -1);
    EXPECT_EQ(root.SubRows().IndexOfVisible(r3), 1);
}

} // namespace
