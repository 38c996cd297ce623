// BMD's fixed-asset list without a client database (only the fiscal year's end is set): each
// asset line's fields by the table of the opening-value and the closing-value variant, values
// without grouping points, the account padded to four digits, the investment allowance only with
// its rate, the closing variant leaving out assets without a closing value, the DOS code page,
// and an amount that is no number stopping the run with file and line and no importer.

#include "app/converters/Konverter.h"
#include "app/converters/framework/VtlImportConverter.h"

#include "base/utils/NumberSeparators.h"
#include "base/utils/PelkitStrUtils.h"
#include "datamodel/records/DMandantKlBuchungsjahr.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QFile>

#include <gtest/gtest.h>

namespace {

// Runs the two BMD asset converters on small semicolon files and checks the TAB-separated
// Journal.txt they write. SetUp brings the number separators, the converter registry and the
// current fiscal year, all of them global, into a known state before a test, and TearDown undoes
// that. schreiben makes the input, lauf drives one converter and returns either an empty string
// with the lines split into fields or the error text. The tests then compare fields by their
// index, counted from 0, with the input columns they come from.
class BmdAfaKonverter : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetNumberSeparators(u',', u'.');
        // Emptied first so that the registration starts from nothing, whatever an earlier test in
        // the same process left behind.
        VtlImpCreatorMgr::Leeren();
        Konverter::AlleRegistrieren();
        // This one date shows up in two forms in the output: 202612 in field 1 of an asset line
        // and 20261231 as the date of a disposal.
        jahr.SBis_Datum(TDateTime::FromDate(QDate(2026, 12, 31)));
        // The global pointer is kept because it is about to point into this fixture, whose jahr
        // ends with the test.
        vorher = AktBuchungsJahr;
        AktBuchungsJahr = &jahr;
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown before it destroys the fixture, so the global never points at
        // a jahr that is gone.
        AktBuchungsJahr = vorher;
        VtlImpCreatorMgr::Leeren();
        FollowLocaleNumberSeparators();
    }

    // Writes the lines in the ANSI code page with CR LF, after the last line too, and returns the
    // full path.
    QString schreiben(const QString& name, const QStringList& zeilen)
    {
        const QString d = tmp.file(name);
        qktest::writeAll(d, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
        return d;
    }

    // The asset lines as fields, or the error.
    QString lauf(const char* konverter, const QString& datei, std::vector<QStringList>& zeilen)
    {
        auto k = VtlImpCreatorMgr::CreateVtlImportConverterByName(QString::fromLatin1(konverter));
        EXPECT_NE(k, nullptr);
        k->SetInputFileName(0, datei);
        const QString aus = tmp.file(QStringLiteral("aus")) + u'/';
        k->SetTmpOutputDir(aus);
        k->SetDeleteFiles(true);
        // A failed run must leave no importer behind. The message goes back to the caller, and
        // zeilen stays as it was.
        try {
            k->ConvertFiles();
        } catch (const Exception& e) {
            EXPECT_TRUE(k->GetVtlImportList().empty());
            return e.Message();
        }
        // GoogleTest's ASSERT macros need a function returning void, so the count is checked with
        // EXPECT and the access below has its own guard.
        EXPECT_EQ(k->GetVtlImportList().size(), 1u);
        if (!k->GetVtlImportList().empty()) {
            EXPECT_EQ(k->GetVtlImportList()[0]->GetFriendlyName(), QStringLiteral("VTL_AFA"));
            EXPECT_EQ(k->GetVtlImportList()[0]->DeleteFileName, datei);
        }
        QFile f(aus + QStringLiteral("Journal.txt"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        // The raw bytes are kept in the fixture, since the code page can no longer be seen once
        // the text is decoded.
        roh = f.readAll();
        for (const QString& z : AnsiToStr(OemToAnsiStr(roh)).split(QStringLiteral("\r\n")))
            if (!z.isEmpty()) {
                // A TAB ends a field rather than separating two, so the last one is cut off before
                // splitting. Otherwise a line of 41 fields would split into 42.
                EXPECT_TRUE(z.endsWith(u'\t')) << z.toStdString();
                zeilen.push_back(z.chopped(1).split(u'\t'));
            }
        return {};
    }

    TBuchungsjahr jahr;
    TBuchungsjahr* vorher = nullptr;
    qktest::TempFolder tmp;
    QByteArray roh;
};

// Several values come as a pair of columns, one ending in Anf and one in Ende; which of the two is
// read is what separates the two converters.
const QString kKopf = QStringLiteral(
    "Kto-Nr;Inv-Nr1;Nr;1. Bezeichnung;2. Bezeichnung;Ansch-Dat;Inb-Dat;AW-Anf;Zugang;BWAnf;AW-Ende;BW-Ende;AW-Abgang;NDauer;AfAProz;AfAkumAnf;AfAkumEnde;"
    "IFBProz;IFBAnf;AIFBAnf;IFBZugang;IFBEnde;Versichwert;Lieferant;Ort;Strasse;BRGWGAnf;BRGWGEnde;BRGesAnf;BRGesEnde");

TEST_F(BmdAfaKonverter, OpeningValuesFillTheAssetLineByTheTable)
{
    // The first asset has opening values and no allowance rate. The second has an opening value of
    // 0, an addition, a disposal with a trailing minus and a rate of 10, so it takes the other
    // branch of those rules. The line of blanks between them must give no asset.
    const QString datei = schreiben(QStringLiteral("anlagen.csv"), {
        kKopf,
        QStringLiteral("5;A1;7;Stapler;\"gelb; groß\";01.03.2020;15.03.2020;1.234,56;0;1.000,00;1.500,00;900,00;0;10;10;234,56;600,00;;;;;;2.000,00;Müller;Wien;Ring 1;0;0;0;0"),
        QStringLiteral("  "),
        QStringLiteral("480;;2;PC;;01.01.2025;01.01.2025;0;5.000,00;4.000,00;0;0;300,00-;3;33,33;0;0;10;100,00;0;50,00;90,00;0;;;;1,00;2,00;3,00;4,00"),
    });
    std::vector<QStringList> z;
    ASSERT_EQ(lauf("BMD AFA-Import", datei, z), QString());
    ASSERT_EQ(z.size(), 2u);
    for (const QStringList& f : z)
        EXPECT_EQ(f.size(), 41);
    const QStringList& a = z[0];
    EXPECT_EQ(a[0], QStringLiteral("Anlagegut"));
    EXPECT_EQ(a[1], QStringLiteral("202612")) << "the fiscal year's end";
    EXPECT_EQ(a[2], QStringLiteral("0005"));
    EXPECT_EQ(a[3], QStringLiteral("A1"));
    EXPECT_EQ(a[4], QStringLiteral("7"));
    // Built from the padded account, a hyphen and the two inventory columns without a gap: 0005,
    // A1 and 7. The two descriptions below are joined without a gap as well, while place and
    // street get a blank between them.
    EXPECT_EQ(a[7], QStringLiteral("0005-A17"));
    EXPECT_EQ(a[8], QStringLiteral("Stapler") + QStringLiteral("gelb; groß")) << "the enclosed separator is text";
    EXPECT_EQ(a[10], QStringLiteral("01.03.2020"));
    EXPECT_EQ(a[11], QStringLiteral("15.03.2020"));
    EXPECT_EQ(a[12], QStringLiteral("1234,56")) << "points removed, the decimal comma kept";
    EXPECT_EQ(a[13], QStringLiteral("1000,00"));
    EXPECT_EQ(a[15], QString());
    EXPECT_EQ(a[16], QStringLiteral("0")) << "no disposal";
    EXPECT_EQ(a[17], QStringLiteral("10"));
    EXPECT_EQ(a[20], QStringLiteral("234,56"));
    EXPECT_EQ(a[21], QString()) << "no investment allowance rate: nothing of it";
    EXPECT_EQ(a[23], QString());
    EXPECT_EQ(a[39], QString());
    EXPECT_EQ(a[25], QStringLiteral("2000,00"));
    EXPECT_EQ(a[31], QStringLiteral("Müller"));
    EXPECT_EQ(a[32], QStringLiteral("Wien Ring 1"));
    const QStringList& b = z[1];
    EXPECT_EQ(b[2], QStringLiteral("0480"));
    EXPECT_EQ(b[12], QStringLiteral("5000,00")) << "no opening value: the addition";
    EXPECT_EQ(b[15], QStringLiteral("20261231")) << "a disposal of 300,00- at the year's end";
    EXPECT_EQ(b[16], QStringLiteral("1"));
    EXPECT_EQ(b[21], QStringLiteral("IFB"));
    EXPECT_EQ(b[22], QStringLiteral("10"));
    EXPECT_EQ(b[23], QStringLiteral("50,00")) << "no opening allowance: the allowance's addition";
    EXPECT_EQ(b[38], QStringLiteral("1,00"));
    EXPECT_EQ(b[39], QStringLiteral("3,00"));
    // These positions stay empty but still count, because a reader finds the later fields by
    // position. The failure message numbers them from 1.
    for (qsizetype i : {5, 6, 9, 14, 19, 24, 26, 27, 28, 29, 30, 33, 34, 35, 36, 37, 40})
        EXPECT_EQ(b[i], QString()) << "field " << i + 1;
    // In ANSI the letter would be the byte 0xFC, so this fails if the file is written without the
    // code page conversion.
    EXPECT_TRUE(roh.contains(char(0x81))) << "ü in the DOS code page";
}

TEST_F(BmdAfaKonverter, ClosingValuesTakeTheEndColumnsAndLeaveOutAssetsWithoutAClosingValue)
{
    // The opening cells differ from the closing ones, and the other allowance columns hold 1, so a
    // value from the wrong column shows at once. The second asset has opening values of 100,00 and
    // 50,00 but 0 in both closing columns, and that alone must leave it out.
    const QString datei = schreiben(QStringLiteral("ende.csv"), {
        kKopf,
        QStringLiteral("5;A1;7;Stapler;;01.03.2020;15.03.2020;1.234,56;0;1.000,00;1.500,00;900,00;0;10;10;234,56;600,00;5;1;1;1;7,50;0;;;;0;8,00;0;9,00"),
        QStringLiteral("6;A2;8;Weg;;01.03.2020;15.03.2020;100,00;0;50,00;0;0;100,00;10;10;50,00;0;;;;;;0;;;;0;0;0;0"),
    });
    std::vector<QStringList> z;
    ASSERT_EQ(lauf("BMD AFA-Import (Endwerte)", datei, z), QString());
    ASSERT_EQ(z.size(), 1u) << "the asset without a closing value";
    EXPECT_EQ(z[0][12], QStringLiteral("1500,00"));
    EXPECT_EQ(z[0][13], QStringLiteral("900,00"));
    EXPECT_EQ(z[0][20], QStringLiteral("600,00"));
    EXPECT_EQ(z[0][23], QStringLiteral("7,50"));
    EXPECT_EQ(z[0][38], QStringLiteral("8,00"));
    EXPECT_EQ(z[0][39], QStringLiteral("9,00"));
}

TEST_F(BmdAfaKonverter, AnAmountThatIsNoNumberStopsTheRunWithFileAndLine)
{
    const QString datei = schreiben(QStringLiteral("kaputt.csv"), {kKopf, QStringLiteral("5;A1;7;X;;;;12x;0;0;0;0;0;;;;;;;;;;;;;;;;;")});
    std::vector<QStringList> z;
    const QString fehler = lauf("BMD AFA-Import", datei, z);
    EXPECT_TRUE(fehler.startsWith(QStringLiteral("kaputt.csv Zeile 2: "))) << fehler.toStdString();
}

} // namespace
