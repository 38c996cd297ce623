// The pieces of the ini text import that need no client: account-number patterns of the
// structure assignments, the error list of a run and the table files found by their names.

#include "app/initext/IniGliederungImport.h"
#include "app/initext/IniTextImport.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace IniText;

TEST(IniTextImportMuster, AccountNumbersAgainstPatterns)
{
    struct Fall {
        const char* nummer;
        const char* muster;
        bool passt;
    };
    // "*" stands for a run of characters that may be empty, so "4" fits "4*", and "?" for exactly
    // one, so "4?*" needs at least two. The pattern must cover the whole number, and letters are
    // compared with their case.
    for (const Fall& f : {Fall{"4000", "4*", true}, Fall{"4", "4*", true}, Fall{"5000", "4*", false}, Fall{"4000", "4???", true},
                          Fall{"400", "4???", false}, Fall{"40000", "4???", false}, Fall{"4500", "45*", true}, Fall{"4000", "4000", true},
                          Fall{"4000", "400", false}, Fall{"4a00", "4A??", false}, Fall{"4A00", "4A??", true}, Fall{"40", "4?*", true},
                          Fall{"4", "4?*", false}, Fall{"", "*", true}})
        EXPECT_EQ(PasstZuMuster(QString::fromLatin1(f.nummer), QString::fromLatin1(f.muster)), f.passt) << f.nummer << " " << f.muster;
}

TEST(IniTextImportMuster, KindSuffixSelectsBalanceSheetOrProfitAndLossAccounts)
{
    struct Fall {
        const char* text;
        const char* muster;
        int maske;
    };
    // The mask has one bit for each kind: "@B" gives 1, "@g" gives 2. No suffix, an unknown letter
    // or a bare "@" gives 3, which is both kinds. The pattern comes back without the suffix in
    // each of these cases.
    for (const Fall& f : {Fall{"4*@B", "4*", 1}, Fall{"4*@g", "4*", 2}, Fall{"4*", "4*", 3}, Fall{"4*@X", "4*", 3}, Fall{"45??@", "45??", 3}}) {
        // -1 is no expected mask, so a call that left the value unset would fail the comparison.
        int maske = -1;
        QString muster;
        MusterArtTrennen(QString::fromLatin1(f.text), maske, muster);
        EXPECT_EQ(muster, QString::fromLatin1(f.muster)) << f.text;
        EXPECT_EQ(maske, f.maske) << f.text;
    }
}

TEST(IniTextImportProtokoll, KindsDecideListAndDisplayAndCorrectionsMarkTheLastEntry)
{
    TImportProtokoll p;
    QStringList angezeigt;
    int korrigiert = 0;
    p.anzeigen = [&](const QString& t) { angezeigt << t; };
    p.korrigiertAnzeigen = [&] { ++korrigiert; };
    p.mandant = 7;
    // Without a kind the text goes to both the list and the display. Kind 1 goes to the list alone
    // and kind 2 to the display alone.
    p.Protokollieren(QStringLiteral("eins"));
    p.Protokollieren(QStringLiteral("zwei"), 1);
    p.Protokollieren(QStringLiteral("drei"), 2);
    // Kind 3 carries no text of its own. It marks the last entry of the list, which is "zwei",
    // because "drei" was displayed but not listed.
    p.Protokollieren(QString(), 3);
    EXPECT_EQ(p.eintraege, (QStringList{QStringLiteral("eins"), QStringLiteral("zwei ==> korrigiert")}));
    EXPECT_EQ(angezeigt, (QStringList{QStringLiteral("Mandant \"7\": eins"), QStringLiteral("Mandant \"7\": drei")}));
    EXPECT_EQ(korrigiert, 1);
    // The client prefix belongs to the display and not to the list, and client 0 has none.
    p.mandant = 0;
    p.Protokollieren(QStringLiteral("vier"), 0);
    EXPECT_EQ(angezeigt.last(), QStringLiteral("vier"));
}

TEST(IniTextImportDateien, NamesOfTheDescriptionFindFilesOfAnyCaseWithTheirDefaultExtension)
{
    QTemporaryDir d;
    ASSERT_TRUE(d.isValid());
    // The folder is passed with its closing slash, because the expected results are folder and
    // name simply joined.
    const QString ordner = d.path() + u'/';
    QFile f(ordner + QStringLiteral("SACHKONT.TXT"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    EXPECT_EQ(TabellenDatei(ordner, QStringLiteral("Sachkont.txt")), ordner + QStringLiteral("SACHKONT.TXT"));
    // A name without an extension is searched as ".txt", and the spelling found on disk is
    // returned.
    EXPECT_EQ(TabellenDatei(ordner, QStringLiteral("Sachkont")), ordner + QStringLiteral("SACHKONT.TXT"));
    // A missing file keeps the description's name; names with a folder stay where they point.
    EXPECT_EQ(TabellenDatei(ordner, QStringLiteral("Bank")), ordner + QStringLiteral("Bank.txt"));
    EXPECT_EQ(TabellenDatei(ordner, QStringLiteral("/andere/Bank.dat")), QStringLiteral("/andere/Bank.dat"));
}
