// The ini text descriptions read and written as line lists, and the rewriting of identifier
// fields before an export.

#include "app/initext/IniTextBeschreibung.h"
#include "app/initext/IniTextExport.h"

#include <QtCore/QFile>
#include <QtCore/QTemporaryDir>

#include <gtest/gtest.h>

using namespace IniText;

namespace {

// Splitting keeps empty parts, so the blank lines that end a section reach the readers as empty
// strings.
QStringList Zeilen(const char* text) { return QString::fromUtf8(text).split(u'\n'); }

} // namespace

// IstWahr judges the whole text and not its first letter: "J" and "j" are true while "ja" is
// false, and the empty text counts as false like "n".
TEST(IniTextCommon, TruthLettersAndSeparatorWords)
{
    struct Fall {
        const char* wert;
        bool wahr;
    };
    for (const Fall& f : {Fall{"J", true}, Fall{"j", true}, Fall{"1", true}, Fall{"Y", true}, Fall{"T", true}, Fall{"W", true},
                          Fall{"L", true}, Fall{"ja", false}, Fall{"n", false}, Fall{"N", false}, Fall{"0", false}, Fall{"", false}})
        EXPECT_EQ(IstWahr(QString::fromUtf8(f.wert)), f.wahr) << f.wert;
    // The known words are matched before a single character is taken: "tab" gives the tabulator
    // and not "t", whereas ";x" is no such word and gives its first character. QChar(0) means no
    // separator, and "CRLF" yields just the CR.
    EXPECT_EQ(Trennzeichen(QStringLiteral("Tabulator")), QChar(u'\t'));
    EXPECT_EQ(Trennzeichen(QStringLiteral("tab")), QChar(u'\t'));
    EXPECT_EQ(Trennzeichen(QStringLiteral(";x")), QChar(u';'));
    EXPECT_EQ(Trennzeichen(QStringLiteral("Kein")), QChar(0));
    EXPECT_EQ(Trennzeichen(QStringLiteral("N")), QChar(0));
    EXPECT_EQ(Trennzeichen(QStringLiteral("CRLF")), QChar(u'\r'));
    EXPECT_EQ(Trennzeichen(QStringLiteral("LF")), QChar(u'\n'));
}

TEST(IniTextCommon, KeysWithDefaultsCaseInsensitive)
{
    TIECommon c;
    // Section and key names differ in case from the written form and are still found.
    // DezimalZeichen is present but empty and TausenderTrennZeichen is absent; both cases end in
    // the default, "," and "." respectively.
    CommonLesen(Zeilen("[Common]\noem2ansi=J\nMitKopfZeile=ja\nFeldTrennZeichen=;\nDezimalZeichen=\n\n[Bank]\nDateiName=Bank\nFelder=Code:1"), c);
    EXPECT_TRUE(c.OEM2Ansi);
    EXPECT_FALSE(c.MitKopfzeile);
    EXPECT_EQ(c.Del, QChar(u';'));
    EXPECT_EQ(c.DPCh, QStringLiteral(","));
    EXPECT_EQ(c.TTCh, QStringLiteral("."));
    // A key after the section's empty line belongs to no [common].
    CommonLesen(Zeilen("[common]\nOEM2Ansi=n\n\nMitKopfZeile=j"), c);
    EXPECT_FALSE(c.MitKopfzeile);
    // Written and read back the same.
    TIECommon w;
    w.OEM2Ansi = true;
    w.Del = QChar(0);
    w.DPCh = QStringLiteral(".");
    w.TTCh = QString();
    QStringList lines{QStringLiteral("[common]")};
    lines << CommonZeilen(w) << QString() << QStringLiteral("[Bank]");
    // Index 3 is the third key after the header, since CommonZeilen writes OEM2Ansi, MitKopfZeile
    // and FeldTrennZeichen in that order. QChar(0) has to be written as a word that Trennzeichen
    // turns back into QChar(0).
    EXPECT_EQ(lines.at(3), QStringLiteral("FeldTrennZeichen=Kein"));
    TIECommon r;
    CommonLesen(lines, r);
    EXPECT_TRUE(r.OEM2Ansi);
    EXPECT_EQ(r.Del, QChar(0));
    EXPECT_EQ(r.DPCh, QStringLiteral("."));
    EXPECT_EQ(r.TTCh, QStringLiteral(".")); // empty takes the default
}

TEST(IniTextSektionen, LongFieldListsWrapAndJoinBack)
{
    QStringList entries;
    // Entries 1 to 9 have 13 characters and later ones 14, so with the commas the loop stops at 14
    // entries and exactly 200 characters, enough for FelderZeile to need three lines.
    for (int i = 1; entries.join(u',').size() < 200; ++i)
        entries << QStringLiteral("Feldname_%1=%2").arg(i, 2, 10, QLatin1Char('0')).arg(i);
    const QString zeile = FelderZeile(entries);
    const QStringList teile = zeile.split(QStringLiteral("\r\n"));
    ASSERT_EQ(teile.size(), 3) << zeile.toStdString();
    // Continuation lines are indented under the value.
    EXPECT_TRUE(teile.at(1).startsWith(QString(7, u' ')));
    // The prefix "Felder=" is seven characters long, so seven blanks and no more put a
    // continuation under the first entry.
    EXPECT_FALSE(teile.at(1).startsWith(QString(8, u' ')));
    QStringList lines{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=n"), QString(), QStringLiteral("[Bank]"), QStringLiteral("DateiName=Bank")};
    // The wrapped pieces go in as separate lines, the way a file would deliver them, and the
    // section after them shows that joining stops at the empty line.
    lines << teile << QString() << QStringLiteral("[Nation]") << QStringLiteral("DateiName=Nation") << QStringLiteral("Felder=Code:1");
    const QList<TSektion> s = Sektionen(lines);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.at(1).name, QStringLiteral("Bank"));
    EXPECT_EQ(s.at(1).dateiName, QStringLiteral("Bank"));
    EXPECT_EQ(FelderZerlegen(s.at(1).felder), entries);
    // The written form separates name and column by ":", and Sektionen hands them out with "=".
    EXPECT_EQ(s.at(2).felder, QStringLiteral("Code=1"));
}

TEST(IniTextSektionen, SecondSectionOfANameIsTheOneWithHash)
{
    const QStringList lines = Zeilen("[common]\n\n[Mahnart]\nDateiName=Mahnart#\nFelder=Code:1\n\n[Mahnart]\nDateiName=Mahnart\nFelder=Code:2");
    const QList<TSektion> s = Sektionen(lines);
    ASSERT_EQ(s.size(), 3);
    // The "#" at the end of DateiName decides, not the position: here the marked section comes
    // first and is still the second one.
    EXPECT_TRUE(s.at(1).zweite());
    EXPECT_FALSE(s.at(2).zweite());
}

TEST(IniTextSektionen, QuotedEntriesKeepCommasAndBlanks)
{
    // Quotes protect the comma and the blank inside "Text=a, b" and are removed afterwards, while
    // the blank before the opening quote is dropped.
    EXPECT_EQ(FelderZerlegen(QStringLiteral("Code=1, \"Text=a, b\",Bezeichnung=2")),
              (QStringList{QStringLiteral("Code=1"), QStringLiteral("Text=a, b"), QStringLiteral("Bezeichnung=2")}));
    EXPECT_EQ(FelderZeile({QStringLiteral("Code=1"), QStringLiteral("\"Bez=2\"")}), QStringLiteral("Felder=Code:1,Bez:2"));
}

TEST(IniTextDateien, SecondMatchAndFilesWithCrLf)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    EXPECT_EQ(IniDateiSuchen(dir.path(), QStringLiteral("export*.ini")), QString());
    // The two empty strings at the end are given on purpose, so that the bytes read below show
    // them being cut off.
    DateiSchreiben(dir.filePath(QStringLiteral("export.ini")), {QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=n"), QString(), QString()});
    EXPECT_EQ(IniDateiSuchen(dir.path(), QStringLiteral("export*.ini")), QStringLiteral("export.ini"));
    DateiSchreiben(dir.filePath(QStringLiteral("Export01.INI")), {QStringLiteral("[common]")});
    // With two matches the second one wins. The pattern ignores case, and the result is the bare
    // name in lower case, although the file was created as "Export01.INI".
    EXPECT_EQ(IniDateiSuchen(dir.path(), QStringLiteral("export*.ini")), QStringLiteral("export01.ini"));
    QFile f(dir.filePath(QStringLiteral("export.ini")));
    // Opened without the text flag, so that CR LF is compared as stored and not translated on
    // reading.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // CR LF between lines and no empty line at the end.
    EXPECT_EQ(f.readAll(), QByteArray("[common]\r\nOEM2Ansi=n"));
    EXPECT_EQ(DateiLesen(dir.filePath(QStringLiteral("export.ini"))), (QStringList{QStringLiteral("[common]"), QStringLiteral("OEM2Ansi=n")}));
}

TEST(IniTextIDFelder, BankAndAccountIdentifiers)
{
    // The bank as the last four columns: Blz 8, Nation_Code 9, Plz 10, Ort 11.
    const QString liste = QStringLiteral("Code=1,Kontonummer=2,Bank.Blz=3,IBAN=4,BIC=5,Text=6,Art=7,Adresse_ID=8,Bank_ID=9/3/10/11");
    // Bank.Blz=3 is taken out, so columns 4 to 8 move down to 3 to 7 and the freed column 8 goes
    // to the bank code. The parts of Bank_ID stand in the order nation, bank code, postcode,
    // place: 9/3/10/11 becomes 9, 8, 10, 11.
    EXPECT_EQ(ErsetzeIDFelder(liste, false),
              QStringLiteral("Code=1,Kontonummer=2,IBAN=3,BIC=4,Text=5,Art=6,Adresse_ID=7,Bank.Nation_Code=9,Bank.Blz=8,Bank.Plz=10,Bank.Ort=11"));
    // For re-import the bank code keeps its own column and the three others follow the list.
    EXPECT_EQ(ErsetzeIDFelder(liste, true),
              QStringLiteral("Code=1,Kontonummer=2,Bank.Blz=3,IBAN=4,BIC=5,Text=6,Art=7,Adresse_ID=8,Bank.Nation_Code=9,Bank.Blz=3,Bank.Plz=10,Bank.Ort=11"));
    // An account identifier becomes the account number in the same column; a name that already has
    // the dotted form is left alone.
    EXPECT_EQ(ErsetzeIDFelder(QStringLiteral("Kostenstelle.Code=1,Sachkonto_ID=2"), false), QStringLiteral("Kostenstelle.Code=1,Sachkonto.Ktonr=2"));
    EXPECT_EQ(ErsetzeIDFelder(QStringLiteral("Code=1"), true), QStringLiteral("Code=1"));
}

TEST(IniTextRegistry, FortyNineTablesInSectionOrder)
{
    const auto& t = Tabellen();
    EXPECT_STREQ(t.front().TN, "Buchungsjahr");
    // These checks go by position, so a table inserted further up shifts the expected indexes.
    EXPECT_STREQ(t.at(22).TN, "Sachkonto");
    EXPECT_EQ(t.at(22).TT, ttSachkonto2);
    EXPECT_EQ(t.at(37).TT, ttMahnart2);
    EXPECT_EQ(t.back().TT, ttFirma2);
    // Structure assignments refer to keys written before them.
    int schluessel = -1, zuordnung = -1;
    for (int i = 0; i < int(t.size()); ++i) {
        // TN is a C string, so it is wrapped for a comparison of the text; a plain == would
        // compare addresses.
        if (QLatin1String(t[size_t(i)].TN) == QLatin1String("Gliederschluessel"))
            schluessel = i;
        if (QLatin1String(t[size_t(i)].TN) == QLatin1String("Sachkonto_Gliederung"))
            zuordnung = i;
    }
    EXPECT_LT(schluessel, zuordnung);
}
