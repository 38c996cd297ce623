// The CREMUL reader on the public sample credit advices, read in place: each line's credits add up
// to the line's control amount, with the payer, reference and own account.

#include "app/statements/CremulLeser.h"
#include "app/statements/tests/LeserTestHilfen.h"

#include <QtCore/QBuffer>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Runs one sample through the parser and hands back the result list by value, so it outlives the
// local file and parser. A file that can't be opened marks the test as failed but doesn't stop it
// here; the parser still runs.
std::vector<TEdifactUmsatz> cremulLesen(const char* name)
{
    QFile f(Testdatei("cremul/perspilling-cremul-parser", name));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << name;
    TCremulParser p;
    p.SetSource(&f);
    p.StartParser();
    return p.GetResultList();
}

TEST(CremulLeser, CreditsOfTheSamplesAddUpToTheirLinesTotals)
{
    // The account and the sum cover the whole list, while the day is compared with the first
    // credit only.
    struct Fall {
        const char* datei;
        int anzahl;
        const char* summe;
        const char* eigenesKonto;
        TDateTime ersterTag;
    };
    const Fall faelle[] = {
        {"CREMUL0001.DAT", 1, "1394", "12121212121", TDateTime::EncodeDate(2014, 3, 12)},
        // Four lines of 3000, 1000, 1894 and 3095,61.
        {"CREMUL0003.DAT", 29, "8989.61", "70380518552", TDateTime::EncodeDate(2013, 4, 10)},
        // 14637 + 15000 + 6740,40, the last line's date only on the line.
        {"cremul_multi_lines.txt", 4, "36377.40", "70580500043", TDateTime::EncodeDate(2011, 1, 11)},
    };
    for (const Fall& f : faelle) {
        SCOPED_TRACE(f.datei);
        const auto liste = cremulLesen(f.datei);
        // Ends the whole test on a wrong count, which also keeps front() below from being called
        // on an empty list.
        ASSERT_EQ(int(liste.size()), f.anzahl);
        Currency summe;
        for (const auto& u : liste) {
            // With each amount above zero, a wrong negative credit can't be cancelled out by
            // another one in the sum.
            EXPECT_GT(u.Betrag, Currency());
            EXPECT_EQ(u.Eigene_BankKtonr, QString::fromLatin1(f.eigenesKonto));
            EXPECT_EQ(u.Waehrung_Bez, QStringLiteral("NOK"));
            // A default TDateTime stands for a missing date, so a credit dated only by its line
            // must have taken the line's date.
            EXPECT_NE(u.LIN_Datum, TDateTime());
            summe += u.Betrag;
        }
        EXPECT_EQ(summe, C(f.summe));
        EXPECT_EQ(liste.front().LIN_Datum, f.ersterTag);
    }
}

TEST(CremulLeser, PayerReferenceAndDetailsOfACredit)
{
    const auto eins = cremulLesen("CREMUL0001.DAT");
    ASSERT_EQ(eins.size(), 1u);
    EXPECT_EQ(eins[0].BankKtonr, QStringLiteral("12312312312"));
    EXPECT_TRUE(eins[0].Adresse.startsWith(QStringLiteral("Tømrer Morten Rognebær AS Skjerpåkeren 17 STANGE"))) << eins[0].Adresse.toStdString();
    EXPECT_EQ(eins[0].Verwendungszweck, QStringLiteral("Tømrer Morten Rognebær AS"));
    const auto drei = cremulLesen("CREMUL0003.DAT");
    ASSERT_FALSE(drei.empty());
    EXPECT_EQ(drei[0].Kundendaten, QStringLiteral("20132065978"));
    const auto multi = cremulLesen("cremul_multi_lines.txt");
    ASSERT_EQ(multi.size(), 4u);
    EXPECT_EQ(multi[1].Kundendaten, QStringLiteral("6128793"));
    EXPECT_EQ(multi[2].Betrag, C("4126.65"));
}

TEST(CremulLeser, ReleaseCharactersAndOtherTextsAreHandled)
{
    // UNA declares the separators and gives no segment itself. Splitting at plus signs puts FTX at
    // 0, PMD at 1, two empty elements at 2 and 3, and the text at 4, where ?' and ?+ become
    // literal characters and the bare colon still splits.
    const auto segmente = TCremulParser::Segmente(QStringLiteral("UNA:+,? 'FTX+PMD+++A?'B?+C:D'"));
    ASSERT_EQ(segmente.size(), 1u);
    EXPECT_EQ(segmente[0][4], (QStringList {QStringLiteral("A'B+C"), QStringLiteral("D")}));

    for (const QByteArray& fremd : {QByteArray("junk without segments"), QByteArray(":20:MT940\r\n:25:1/2\r\n")}) {
        QBuffer b;
        // The data has to be set before open, as QBuffer ignores setData on an open buffer.
        b.setData(fremd);
        b.open(QIODevice::ReadOnly);
        TCremulParser p;
        p.SetSource(&b);
        p.StartParser();
        EXPECT_TRUE(p.GetResultList().empty());
    }
    QBuffer kaputt;
    // 12x in the MOA segment is no number, so the parser must raise rather than return a credit.
    kaputt.setData("UNH+1+CREMUL:D:96A:UN'LIN+1'SEQ++1'MOA+143:12x'UNT+3+1'");
    kaputt.open(QIODevice::ReadOnly);
    TCremulParser p;
    p.SetSource(&kaputt);
    EXPECT_THROW(p.StartParser(), EConvertError);
}

} // namespace
