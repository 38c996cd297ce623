// The client-free parts of the IGEL takeover: the exports derived from the chosen booking export
// (only its file name changes), the lookup of "IGEL.cfg", the caret-enclosed lines, hundredths
// and dates read alike in every locale, account numbers and document types normalised, texts
// cleaned, and the tax codes with code 81 decided by its amounts.

#include "app/converters/IgelKonverter.h"

#include "base/utils/PelkitStrUtils.h"
#include "tests/TestSupport.h"

#include <QtCore/QDate>
#include <QtCore/QDir>
#include <QtCore/QFileInfo>

#include <gtest/gtest.h>

namespace igeltest {

Currency geld(const char* t) { return Currency::FromString(QLatin1String(t)); }

// Each entry becomes one line ending in CR LF, the last included, and the text is stored through
// StrToAnsi, so umlauts lie in the file as ANSI bytes and not as UTF-8.
void schreiben(const QString& datei, const QStringList& zeilen)
{
    // The tests write into nested folders such as "mandant/2023" that a new temporary folder does
    // not have yet.
    QDir().mkpath(QFileInfo(datei).absolutePath());
    qktest::writeAll(datei, StrToAnsi(zeilen.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")));
}

TEST(IgelDateien, TheExportsBesideTheBookingExportChangeOnlyTheFileName)
{
    // The folder name holds "Journal.txt" on purpose: a replacement run over the whole path
    // instead of the file name would change the folder as well and fail here.
    const Igel::TDateien d = Igel::Dateien(QStringLiteral("/daten/Journal.txt-Ablage/Journal_2023.txt"));
    EXPECT_EQ(d.alle, QStringLiteral("/daten/Journal.txt-Ablage/Journal_2023_All.txt"));
    EXPECT_EQ(d.konto, QStringLiteral("/daten/Journal.txt-Ablage/Konto_2023.txt"));
    // The balance export breaks the pattern of the others: lower case, no underscore before the
    // year, extension ".dat".
    EXPECT_EQ(d.saldo, QStringLiteral("/daten/Journal.txt-Ablage/saldo2023.dat"));
}

TEST(IgelDateien, TheOwnCfgComesFirstThenTheParentFoldersThenTheProgramFolders)
{
    qktest::TempFolder tmp;
    const QString journal = tmp.file(QStringLiteral("mandant/2023/Journal_2023.txt"));
    schreiben(journal, {QStringLiteral("x")});
    // No cfg exists near the journal yet, so the lookup falls through to the program folders.
    // Where those lie depends on the installation, hence the checks on the ending and on the path
    // being outside the temporary folder.
    const QString programm = Igel::KonfigDatei(journal);
    EXPECT_TRUE(programm.endsWith(QStringLiteral("IGEL.cfg"))) << programm.toStdString();
    EXPECT_FALSE(programm.startsWith(tmp.path())) << programm.toStdString();
    schreiben(tmp.file(QStringLiteral("mandant/IGEL.cfg")), {QStringLiteral("[Skonto_Konv]")});
    // Canonical paths make two spellings of one file compare equal. The expected file exists, so
    // its canonical path is not empty and a result naming a missing file cannot match.
    EXPECT_EQ(QFileInfo(Igel::KonfigDatei(journal)).canonicalFilePath(), QFileInfo(tmp.file(QStringLiteral("mandant/IGEL.cfg"))).canonicalFilePath());
    // The "IGEL.cfg" of the parent folder is still there, so this shows that the export's own cfg
    // wins over it.
    schreiben(tmp.file(QStringLiteral("mandant/2023/Journal_2023.cfg")), {QStringLiteral("[Skonto_Konv]")});
    EXPECT_EQ(Igel::KonfigDatei(journal), tmp.file(QStringLiteral("mandant/2023/Journal_2023.cfg")));
}

TEST(IgelLeser, CaretsEncloseCommasTabsAreDroppedEmptyLinesSkipped)
{
    qktest::TempFolder tmp;
    const QString d = tmp.file(QStringLiteral("a.txt"));
    schreiben(d, {QStringLiteral("^6^,^Miete, Büro^,^12\t34^"), QString(), QStringLiteral("  "), QStringLiteral("^7^,^^,^5^")});
    // The column names come from this argument in the same caret form; the file has no header and
    // its first line is already data.
    Igel::TLeser r(d, QStringLiteral("^Firma^,^Text^,^Betrag^"));
    ASSERT_TRUE(r.vorhanden());
    ASSERT_TRUE(r.Naechste());
    EXPECT_EQ(r.F("Firma"), QStringLiteral("6"));
    EXPECT_EQ(r.F("text"), QStringLiteral("Miete, Büro")) << "names are matched regardless of case";
    EXPECT_EQ(r.F("Betrag"), QStringLiteral("1234"));
    ASSERT_TRUE(r.Naechste());
    EXPECT_EQ(r.F("Firma"), QStringLiteral("7"));
    EXPECT_EQ(r.F("Text"), QString());
    EXPECT_FALSE(r.Naechste());
    // A missing file does not throw: the reader reports it through vorhanden() and simply has no
    // lines.
    Igel::TLeser fehlt(tmp.file(QStringLiteral("fehlt.txt")), QStringLiteral("^Firma^"));
    EXPECT_FALSE(fehlt.vorhanden());
    EXPECT_FALSE(fehlt.Naechste());
}

TEST(IgelWerte, HundredthsDatesAccountsAndDocumentTypes)
{
    // The text counts hundredths, so "1" is 0.01 and "12000" is 120.00. An empty text is zero, and
    // the last case is larger than a 32-bit integer holds.
    const struct {
        const char* text;
        const char* erwartet;
    } betraege[] = {{"12000", "120.00"}, {"-12000", "-120.00"}, {"1", "0.01"}, {"", "0"}, {"  50 ", "0.50"}, {"99999999999", "999999999.99"}};
    for (const auto& b : betraege)
        EXPECT_EQ(Igel::Betrag(QLatin1String(b.text), QStringLiteral("Betrag")), geld(b.erwartet)) << b.text;
    // Separators are refused instead of interpreted, and so is a trailing minus, which
    // BetragMinusHinten takes.
    for (const char* falsch : {"12,50", "1.5", "abc", "12-"})
        EXPECT_THROW(Igel::Betrag(QLatin1String(falsch), QStringLiteral("Betrag")), EConvertError) << falsch;
    EXPECT_EQ(Igel::BetragMinusHinten(QStringLiteral("150000-")), geld("-1500.00"));
    EXPECT_EQ(Igel::BetragMinusHinten(QStringLiteral("-150000")), geld("-1500.00"));
    // Unlike Betrag, this one gives zero for an unreadable text and does not throw.
    EXPECT_EQ(Igel::BetragMinusHinten(QStringLiteral("x")), Currency());

    EXPECT_EQ(Igel::DatumJJJJMMTT(QStringLiteral("20230131"), QStringLiteral("BelegDatum")).ToDate(), QDate(2023, 1, 31));
    EXPECT_EQ(Igel::DatumTTMMJJJJ(QStringLiteral("31012023"), QStringLiteral("BelegDatum")).ToDate(), QDate(2023, 1, 31));
    // An empty date is allowed and gives the default TDateTime; month 13 or a text of seven digits
    // throws.
    EXPECT_EQ(Igel::DatumJJJJMMTT(QString(), QStringLiteral("BelegDatum")), TDateTime());
    EXPECT_THROW(Igel::DatumJJJJMMTT(QStringLiteral("20231301"), QStringLiteral("BelegDatum")), EConvertError);
    EXPECT_THROW(Igel::DatumTTMMJJJJ(QStringLiteral("3101202"), QStringLiteral("BelegDatum")), EConvertError);

    // Numbers are filled with zeros to four digits and longer ones stay as they are. An empty
    // number stays empty and does not become "0000".
    EXPECT_EQ(Igel::NormKtonr(QStringLiteral("7")), QStringLiteral("0007"));
    EXPECT_EQ(Igel::NormKtonr(QStringLiteral("12")), QStringLiteral("0012"));
    EXPECT_EQ(Igel::NormKtonr(QStringLiteral("12345")), QStringLiteral("12345"));
    EXPECT_EQ(Igel::NormKtonr(QString()), QString());
    EXPECT_EQ(Igel::NormBelegart(QStringLiteral("AR01")).left(2), QStringLiteral("AR"));
    EXPECT_EQ(Igel::NormBelegart(QStringLiteral("AR0X")), QStringLiteral("ARX"));
    EXPECT_EQ(Igel::NormBelegart(QStringLiteral("ARX1")), QStringLiteral("ARX1"));

    EXPECT_EQ(Igel::CleanText(QStringLiteral("\"Er sagte \"\"Ja\"\"\"")), QStringLiteral("Er sagte 'Ja'"));
}

TEST(IgelSteuer, TaxCodesAndCode81)
{
    const Igel::TSteuerCode c61 = Igel::SteuerCode(QStringLiteral("61"));
    EXPECT_TRUE(c61.bekannt);
    EXPECT_EQ(c61.prozent, 0);
    EXPECT_EQ(c61.nation, QStringLiteral("DE"));
    EXPECT_EQ(c61.kuLief, QStringLiteral("W"));
    EXPECT_EQ(c61.liLief, QStringLiteral("E"));
    EXPECT_TRUE(Igel::SteuerCode(QStringLiteral("20")).nationA);
    EXPECT_EQ(Igel::SteuerCode(QStringLiteral("10")).prozent, 10);
    EXPECT_FALSE(Igel::SteuerCode(QStringLiteral("99")).bekannt);

    // Read as gross and tax: 119.00 holds 19.00 at 19 percent, 116.00 holds 16.00 at 16 percent.
    EXPECT_EQ(Igel::Satz81(geld("119.00"), geld("19.00")), 19);
    EXPECT_EQ(Igel::Satz81(geld("116.00"), geld("16.00")), 16);
    // 19 percent in 119.00 would be 19.00, which is 0.49 away from 18.51; 16 percent would be
    // about 16.41, which is 2.10 away.
    EXPECT_EQ(Igel::Satz81(geld("119.00"), geld("18.51")), 19) << "within 0.50";
    // In 100.00 the two rates would give about 15.97 and 13.79, both far from 40.00, so the code
    // itself comes back as the rate.
    EXPECT_EQ(Igel::Satz81(geld("100.00"), geld("40.00")), 81) << "neither rate fits";
}

} // namespace igeltest
